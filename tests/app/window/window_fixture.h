// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A main window on the offscreen platform with every modal box, file dialog and sound
// answered by fakes, and helpers to find its components by object name.

#include "app/window/dialogs.h"
#include "app/window/editor_source.h"
#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "device/interface_layer.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelvor::test {

// Records every box instead of showing it; [whileOpen] runs as if the user did
// something while the box was open.
class FakeBoxes final : public MessageBoxes {
public:
    struct Box {
        BoxIcon icon;
        QString title;
        QString text;
        bool centred;
    };
    std::vector<Box> shown;
    QStringList dialogs;  // object names of the modal windows shown
    std::function<void()> whileOpen;

    void show(QWidget*, BoxIcon icon, const QString& title, const QString& text, bool centreOnScreen) override
    {
        shown.push_back({icon, title, text, centreOnScreen});
        if (whileOpen)
            whileOpen();
    }
    void exec(QDialog& dialog) override { dialogs.append(dialog.objectName()); }
    int closeAlls = 0;  // how often every open box was to be closed
    void closeAll() override { ++closeAlls; }

    // The questions asked, and the answers to give in turn; with none left, a question
    // is answered as a box that does not ask would (Discard, yes).
    QStringList questions;
    std::vector<UnsavedAnswer> unsavedAnswers;
    std::vector<bool> replaceAnswers;
    UnsavedAnswer askUnsaved(QWidget* parent, const QString& title, const QString& text) override
    {
        questions.append(text);
        if (unsavedAnswers.empty())
            return MessageBoxes::askUnsaved(parent, title, text);
        const UnsavedAnswer answer = unsavedAnswers.front();
        unsavedAnswers.erase(unsavedAnswers.begin());
        return answer;
    }
    bool askReplace(QWidget* parent, const QString& title, const QString& text) override
    {
        questions.append(text);
        if (replaceAnswers.empty())
            return MessageBoxes::askReplace(parent, title, text);
        const bool answer = replaceAnswers.front();
        replaceAnswers.erase(replaceAnswers.begin());
        return answer;
    }
};

// Answers the file dialogs from lists; an empty list answers as a cancelled dialog.
class FakeFiles final : public FileDialogs {
public:
    QStringList openAnswers;
    QStringList saveAnswers;
    QStringList openStarts;  // the name each open dialog started with
    QStringList saveStarts;

    QString openFileName(QWidget*, const QString& start) override
    {
        openStarts.append(start);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& start) override
    {
        saveStarts.append(start);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
};

class FakeSound final : public SoundOutput {
public:
    int beeps = 0;
    std::vector<uint16_t> tones;
    void setTone(uint16_t divisor) override { tones.push_back(divisor); }
    void beep() override { ++beeps; }
};

// A clock that moves on by [step] milliseconds at every reading, so long waits pass
// in a few passes.
class StepClock final : public Clock {
public:
    explicit StepClock(uint32_t step)
        : m_step(step)
    {
    }
    uint32_t tickCount() override { return m_now += m_step; }

private:
    uint32_t m_step;
    uint32_t m_now = 0;
};

// Records the layer's effects.
class LayerSpy final : public LayerObserver {
public:
    struct Motor {
        uint32_t motor;
        uint32_t code;
        bool operator==(const Motor&) const = default;
    };
    std::vector<Motor> motors;
    QStringList opened;
    int closes = 0;
    int clears = 0;

    void interfaceOpened(const QString& port, bool ok) override
    {
        opened.append(port + (ok ? QStringLiteral(" ok") : QStringLiteral(" failed")));
    }
    void interfaceClosed() override { ++closes; }
    void motorsCleared() override { ++clears; }
    void motorSet(uint32_t motor, uint32_t code) override { motors.push_back({motor, code}); }
    void waitStarted(uint32_t) override {}
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() = default;
    // [boxClock] replaces the simulated box's own clock (its watchdog).
    explicit WindowTest(simulation::SimulatedBox::Clock boxClock)
        : box(std::move(boxClock))
    {
    }

    void SetUp() override { driver.ports().simulateAll(); }

    void TearDown() override
    {
        if (window)
            window->layer().setObserver(nullptr);
        window.reset();
    }

    // Makes and shows the window; [clock] replaces the desktop's clock.
    void makeWindow(Clock* clock = nullptr)
    {
        WindowSeams seams;
        seams.boxes = &boxes;
        seams.files = &files;
        seams.sound = &sound;
        seams.clock = clock;
        window = std::make_unique<TFischerMain>(driver, seams);
        window->layer().setObserver(&spy);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A run that never ends would hang the test: stop it after a while.
        m_safety = std::make_unique<QTimer>();
        m_safety->setSingleShot(true);
        QObject::connect(m_safety.get(), &QTimer::timeout, [this] {
            ADD_FAILURE() << "a run had to be stopped by the test's safety timer";
            window->interpreter().requestStop();
            window->layer().cancelWaits(true);
        });
        m_safety->start(15000);
    }

    template <class T>
    T* find(const char* name)
    {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(const char* name)
    {
        auto* button = find<QPushButton>(name);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks [name] as soon as events are next served (inside a running program).
    void clickSoon(const char* name, int ms = 0)
    {
        QTimer::singleShot(ms, window.get(), [this, name] { click(name); });
    }

    // Types [lines] into the editor, a Return after each but the last.
    void typeProgram(const QStringList& lines)
    {
        auto* editor = find<QPlainTextEdit>("MemoEingabe");
        editor->setFocus();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QTest::keyClicks(editor, lines[i]);
            if (i + 1 < lines.size())
                QTest::keyClick(editor, Qt::Key_Return);
        }
    }

    void setProgram(const QString& text) { find<QPlainTextEdit>("MemoEingabe")->setPlainText(text); }

    QStringList protocol()
    {
        window->protocol().flush();
        return find<QPlainTextEdit>("MemoFehler")->toPlainText().split(u'\n');
    }

    QColor colour(const char* name) { return find<QWidget>(name)->palette().color(QPalette::Window); }

    QTimer* timer(const char* name) { return window->findChild<QTimer*>(QLatin1String(name)); }

    simulation::SimulatedBox box;
    driver::Driver driver{box};
    FakeBoxes boxes;
    FakeFiles files;
    FakeSound sound;
    LayerSpy spy;
    std::unique_ptr<TFischerMain> window;

private:
    std::unique_ptr<QTimer> m_safety;
};

// A window made at the start, with a scratch folder for program files.
class FileWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        makeWindow();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

    // The file's bytes, or "<missing>".
    QByteArray bytes(const QString& name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

    void writeBytes(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QPlainTextEdit* editor() { return find<QPlainTextEdit>("MemoEingabe"); }
    QString editorText() { return editor()->toPlainText(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace kelvor::test
