// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window and the simulated interface window side by side on one simulated
// box, with modal boxes, file dialogs and sound answered by the main window tests'
// fakes, and a hand-driven clock for the box (its watchdog).

#include "app/simulator/scene_panel.h"
#include "app/simulator/simulated_box_window.h"
#include "app/window/editor_source.h"
#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "tests/support/window_fixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvor::test {

inline const QString kInterpretStopp = QStringLiteral("# Interpret Stopp");

class BothWindowsTest : public WindowTest {
protected:
    BothWindowsTest()
        : WindowTest([this] { return now; })
    {
    }

    void TearDown() override
    {
        simulated.reset();
        WindowTest::TearDown();
    }

    // Makes both windows; [clock] replaces the desktop's clock of the main window
    // (waits), while the box keeps its own hand-driven clock (watchdog).
    void makeWindows(Clock* clock = nullptr)
    {
        makeWindow(clock);
        if (HasFatalFailure())
            return;
        simulated = std::make_unique<SimulatedBoxWindow>(box, window.get());
        // As the program joins them: the scene's clock starts with the run.
        QObject::connect(window.get(), &TFischerMain::runStarting, simulated->scenePanel(), &ScenePanel::runStarting);
        simulated->showBeside(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(simulated.get()));
    }

    template <typename T = QWidget>
    T* mainChild(const char* name)
    {
        return find<T>(name);
    }
    template <typename T = QWidget>
    T* simChild(const QString& name)
    {
        return child<T>(simulated.get(), name);
    }

    void run(const QString& program)
    {
        setProgram(program);
        click("BStart");
    }
    QString motorText(int m) { return simChild<QLabel>(QStringLiteral("motorState%1").arg(m))->text(); }
    int motorOutput(int m) { return simChild(QStringLiteral("motor%1").arg(m))->property("output").toInt(); }

    // Waits (serving events) until [done] holds; false after [ms] milliseconds.
    static bool waitFor(const std::function<bool()>& done, int ms = 3000) { return QTest::qWaitFor(done, ms); }

    // The box's clock in milliseconds; tests move it by hand.
    uint64_t now = 1000;
    std::unique_ptr<SimulatedBoxWindow> simulated;
};

}  // namespace kelvor::test
