#pragma once

// The main window and the simulated interface window side by side on one simulated
// box, with modal boxes, file dialogs and sound answered by the main window tests'
// fakes, and a hand-driven clock for the box (its watchdog).

#include "app/simulator/simulated_box_window.h"
#include "app/window/editor_source.h"
#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "driver/driver.h"
#include "driver/simulated_box.h"
#include "tests/app/simulator/qt_app.h"
#include "tests/app/window/window_fixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvor::test {

inline const QString kInterpretStopp = QStringLiteral("# Interpret Stopp");

class BothWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override { driver.ports().simulateAll(); }

    void TearDown() override
    {
        m_safety.reset();
        simulated.reset();
        if (window)
            window->layer().setObserver(nullptr);
        window.reset();
    }

    // Makes both windows; [clock] replaces the desktop's clock of the main window
    // (waits), while the box keeps its own hand-driven clock (watchdog).
    void makeWindows(Clock* clock = nullptr)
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
        simulated = std::make_unique<SimulatedBoxWindow>(box, window.get());
        simulated->showBeside(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(simulated.get()));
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

    template <typename T = QWidget>
    T* mainChild(const char* name)
    {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    template <typename T = QWidget>
    T* simChild(const QString& name)
    {
        T* widget = simulated->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    void click(const char* button) { QTest::mouseClick(mainChild<QPushButton>(button), Qt::LeftButton); }
    void run(const QString& program)
    {
        mainChild<QPlainTextEdit>("MemoEingabe")->setPlainText(program);
        click("BStart");
    }
    // The protocol pane's lines, with the reports it still collects put in first.
    QStringList protocol()
    {
        window->protocol().flush();
        return mainChild<QPlainTextEdit>("MemoFehler")->toPlainText().split(u'\n');
    }
    QColor colour(const char* name) { return mainChild(name)->palette().color(QPalette::Window); }
    QString motorText(int m) { return simChild<QLabel>(QStringLiteral("motorState%1").arg(m))->text(); }
    int motorOutput(int m) { return simChild(QStringLiteral("motor%1").arg(m))->property("output").toInt(); }

    // Waits (serving events) until [done] holds; false after [ms] milliseconds.
    static bool waitFor(const std::function<bool()>& done, int ms = 3000) { return QTest::qWaitFor(done, ms); }

    uint64_t now = 1000;
    driver::SimulatedBox box{[this] { return now; }};
    driver::Driver driver{box};
    FakeBoxes boxes;
    FakeFiles files;
    FakeSound sound;
    LayerSpy spy;
    std::unique_ptr<TFischerMain> window;
    std::unique_ptr<SimulatedBoxWindow> simulated;

private:
    std::unique_ptr<QTimer> m_safety;
};

}  // namespace kelvor::test
