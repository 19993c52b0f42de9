// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window program: kelvor [--simulate] [--port COMn=DEVICE]... [FILE.ffl]

#include "app/command_line.h"
#include "app/companion.h"
#include "app/data_paths.h"
#include "app/german.h"
#include "app/help/additions_window.h"
#include "app/help/info_window.h"
#include "app/session_guard.h"
#include "app/simulator/window_placement.h"
#include "app/trace/trace_display.h"
#include "app/window/debug_controller.h"
#include "app/window/file_commands.h"
#include "app/window/fischer_main.h"
#include "app/window/recovery_keeper.h"
#include "driver/driver.h"
#include "files/safe_save.h"
#include "kelvor_version.h"
#include "simulation/simulated_box.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// With KELVOR_REPORT_SHOWN set, writes "shown" to standard output when the main
// window paints for the first time (for the start-up benchmark).
class ShownReporter final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// Calls its action once, as soon as events are served after the watched window's
// first paint.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(std::function<void()> action)
        : m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, m_action);
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

// Prints what --help, --version or a faulty command line asks for; false when the
// program is to run.
bool answerCommandLine(const kelvor::CommandLine& command, int* status)
{
    switch (command.action) {
    case kelvor::CommandLine::Action::Help:
    case kelvor::CommandLine::Action::Version:
        std::fputs(qPrintable(command.text + u'\n'), stdout);
        *status = 0;
        return true;
    case kelvor::CommandLine::Action::Error:
        std::fprintf(stderr, "kelvor: %s\n", qPrintable(command.text));
        std::fputs("Aufruf: kelvor [--simulate] [--port COMn=GERÄT]... [DATEI.ffl]  (kelvor --help)\n", stderr);
        *status = 2;
        return true;
    case kelvor::CommandLine::Action::Run:
        break;
    }
    return false;
}

// Whether a command line the early parse finds faulty must wait for QApplication:
// only if it may hold options of Qt itself (single-dash ones such as -platform or
// -style, which only QApplication takes) and a display is configured. Without a display
// QApplication would abort before reading them, so the fault is answered at once.
bool leaveToApplication(const QStringList& arguments)
{
    bool qtOptions = false;
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != u"--"; ++i) {
        const QString& argument = arguments[i];
        if (argument.size() > 2 && argument.startsWith(u'-') && !argument.startsWith(QStringLiteral("--")))
            qtOptions = true;
    }
    if (!qtOptions)
        return false;
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return arguments.contains(QStringLiteral("-platform"));
}

}  // namespace

int main(int argc, char* argv[])
{
    kelvor::ignoreFileSizeSignal();
    QCoreApplication::setApplicationName(kelvor::kApplicationTitle);
    // Where QSettings keeps the window's choices (line numbers on or off).
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Kelvor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVOR_VERSION));
    // --help, --version and a faulty command line are answered before the application
    // object connects to a display (see leaveToApplication).
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    const kelvor::CommandLine early = kelvor::parseCommandLine(raw);
    int status = 0;
    if ((early.action != kelvor::CommandLine::Action::Error || !leaveToApplication(raw))
        && answerCommandLine(early, &status))
        return status;

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvor"));
    kelvor::installGermanTranslations(app);
    const kelvor::CommandLine command = kelvor::parseCommandLine(QCoreApplication::arguments());
    if (answerCommandLine(command, &status))
        return status;

    kelvor::simulation::SimulatedBox box;
    kelvor::driver::Driver driver(box);
    if (command.simulate)
        driver.ports().simulateAll();
    for (const QString& mapping : command.portMappings)
        driver.ports().parseMapping(mapping);

    kelvor::TFischerMain window(driver);
    // The simulated box tells the trace why its inputs change, and its scene's time.
    window.debug().trace().attachBox(box);
    window.files().setFirstFolder(kelvor::examplesFolder());
    // The help window comes after the main window and stays hidden until a help
    // command shows it.
    auto* info = new kelvor::Tinfo(window.state().HilfeSeite, &window);
    window.setHelpWindow(info);
    // Beside the described pages: what Kelvor added.
    if (auto* hilfe = window.findChild<QMenu*>(QStringLiteral("Hilfe1")))
        kelvor::addAdditionsEntry(*hilfe, window);
    QObject::connect(&window, &kelvor::TFischerMain::closed, &app, &QCoreApplication::quit);
    // Unsaved edits are kept in a recovery file while the program runs. SIGINT, SIGTERM,
    // SIGHUP and the session's end write it and end the program at once: motors off,
    // the interface closed, a running program stopped, no question. Should the display
    // go away instead (Qt's X11 connection then calls exit()), the driver's exit
    // handler switches the motors off.
    kelvor::RecoveryKeeper recovery(window.editor(), window.files(), kelvor::RecoveryKeeper::defaultFolder());
    kelvor::SessionGuard session(window, recovery, {SIGINT, SIGTERM, SIGHUP});

    ShownReporter reporter;
    if (qEnvironmentVariableIsSet("KELVOR_REPORT_SHOWN"))
        window.installEventFilter(&reporter);
    window.show();

    // The companion window "Werkbank": the simulated box's window and the tasks of its
    // scenes (whenever a port leads to the simulated box), "Ablauf" and "Verlauf" as its
    // panes. It is shown with --simulate or when it was open last time. The main window
    // takes its place in the pair at once (in the middle of the screen where the pair
    // fits so); the companion is made once the main window has been painted, so that
    // it costs the start-up nothing.
    QSettings settings;
    kelvor::Companion::placeMainWindow(window);
    std::unique_ptr<kelvor::Companion> companion;
    FirstPaint firstPaint([&] {
        companion = std::make_unique<kelvor::Companion>(window, box, kelvor::hasSimulatedPort(driver.ports()),
                                                        settings);
        companion->start(command.simulate);
    });
    window.installEventFilter(&firstPaint);
    if (!command.file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file = command.file] { window.loadFile(file); });
    // After the file: a program that an earlier run did not save may take its place.
    QTimer::singleShot(0, &window, [&window, &recovery] { recovery.offerRestore(&window, window.boxes()); });

    const int result = app.exec();
    // The status of a process that a signal ended, as a shell shows it.
    return session.endingSignal() != 0 ? 128 + session.endingSignal() : result;
}
