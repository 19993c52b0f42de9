// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A main window on the offscreen platform with every modal box, file dialog and sound
// answered by fakes, and helpers to find its components by object name.

#include "app/window/editor_source.h"
#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "device/interface_layer.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/fake_platform.h"
#include "tests/support/widget_finder.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelvor::test {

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
    void TearDown() override;

    // Makes and shows the window; [clock] replaces the desktop's clock.
    void makeWindow(Clock* clock = nullptr);

    template <class T>
    T* find(const char* name)
    {
        return child<T>(window.get(), QLatin1String(name));
    }

    void click(const char* name);
    // Clicks [name] as soon as events are next served (inside a running program).
    void clickSoon(const char* name, int ms = 0);
    // Types [lines] into the editor, a Return after each but the last.
    void typeProgram(const QStringList& lines);
    void setProgram(const QString& text) { find<QPlainTextEdit>("MemoEingabe")->setPlainText(text); }
    QStringList protocol();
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
    void SetUp() override;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    // The file's bytes, or "<missing>".
    QByteArray bytes(const QString& name) const;
    void writeBytes(const QString& name, const QByteArray& content) const;

    QPlainTextEdit* editor() { return find<QPlainTextEdit>("MemoEingabe"); }
    QString editorText() { return editor()->toPlainText(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace kelvor::test
