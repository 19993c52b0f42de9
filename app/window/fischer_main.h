// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/dialogs.h"
#include "app/window/titles.h"
#include "device/interface_layer.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpreter_host.h"
#include "interpreter/run_state.h"
#include "interpreter/run_world.h"

#include <QtGui/QColor>
#include <QtWidgets/QMainWindow>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kelvor {

namespace driver {
class Driver;
}

class DebugController;
class EditorSource;
class ProgramEditor;
class FileCommands;
class ProtocolPane;
class QtEscapeKey;


// Colours of the window, from their 0x00BBGGRR values.
QColor colourFromBgr(uint32_t bgr);
inline constexpr uint32_t clLime = 0x00FF00;
inline constexpr uint32_t clRed = 0x0000FF;
inline constexpr uint32_t clGreen = 0x008000;
inline constexpr uint32_t kNoAnswerColour = 0x000FF8;  // the interface did not answer
inline constexpr uint32_t kPanelColour = 0xE0E0E0;
// The desktop's button face (clBtnFace).
QColor buttonFace();
// Gives [widget] an opaque ground of [colour]; a widget that has it already is left
// alone, so the display timers cause no palette churn.
void setBackground(QWidget* widget, const QColor& colour);

// What the main window uses of the outside world. Null entries get the desktop's own.
struct WindowSeams {
    MessageBoxes* boxes = nullptr;
    FileDialogs* files = nullptr;
    SoundOutput* sound = nullptr;
    Clock* clock = nullptr;
    EscapeKey* escape = nullptr;
    EventPump* pump = nullptr;
};

// The main window "FischerMain": editor and protocol pane, the panel of buttons and
// indicators, the menu bar and three timers. It runs the program in the editor, keeps
// the motors refreshed, shows the inputs and analog values, and opens, closes, loads
// and saves.
//
// Everything runs on the one GUI thread. A running program serves window events inside
// its waits and reads, so every handler here may run nested inside a run, a second
// "&Start" included. No exception reaches the event loop: an error that ends a handler
// run by a click, menu item or timer is shown in the error box and the application
// goes on. Called directly, a handler throws like the code it runs.
class TFischerMain : public QMainWindow, private InterpreterHost {
    Q_OBJECT
public:
    using Seams = WindowSeams;

    // The window talks to the interface through [driver], which must outlive it.
    explicit TFischerMain(driver::Driver& driver, const Seams& seams = {}, QWidget* parent = nullptr);
    ~TFischerMain() override;

    // The shared run state, the device layer, the interpreter, the control that pauses,
    // steps and stops runs, the editor as program and the protocol pane, for the
    // start-up code, the debugger's windows, tests and benchmarks.
    RunState& state() { return m_world->state(); }
    InterfaceLayer& layer() { return m_world->layer(); }
    Interpreter& interpreter() { return m_world->interpreter(); }
    RunControl& control() { return m_world->control(); }
    EditorSource& program() { return *m_program; }
    ProtocolPane& protocol() { return *m_protocol; }
    // Line numbers, checking while typing, the run's current line and the "Ablauf" window.
    DebugController& debug() { return *m_debug; }
    // True while at least one run is in progress.
    bool running() const { return m_runDepth > 0; }

    // The help window that the help commands show; none: they only set the page.
    void setHelpWindow(QDialog* info) { m_info = info; }

    // Loads the program file [path] (as given, without the name rule) into the editor;
    // a failure goes to the error box and leaves the editor as it was.
    void loadFile(const QString& path);
    // Neu, Laden, Speichern and the question about unsaved edits.
    FileCommands& files() { return *m_files; }
    // The editor pane, and the boxes the window shows its messages and questions in.
    ProgramEditor& editor() { return *MemoEingabe; }
    MessageBoxes& boxes() { return *m_seams.boxes; }

    // Runs the program in the editor once (see Interpreter::interpret()). Throws
    // ConversionError like the interpreter.
    void interpret();
    // Closes the innermost open loop of the running program.
    void schleifen_ende();
    // Opens the interface on [port]; on failure shows the interface problem box.
    void init(const QString& port) override;

public slots:
    // The window has been made: the analog captions and the motor table get their
    // first values.
    void FormCreate();
    // The window is shown: the input indicator table is filled.
    void FormShow();
    // The window closes: motors off, interface closed, and every running program ends
    // at its next line or wait.
    void FormClose();
    // "&Ende" and "&Beenden": closes the window as its close box does.
    void Beenden1Click();
    // "&Start" and "&Starten": runs the program; a second click inside a wait runs it
    // nested.
    void BStartClick();
    // The help commands: set the help page (1, 2, 3) and show the help window modally.
    void Befehle1Click();
    void Programm2Click();
    void Info1Click();
    // The protocol changed or the protocol pane got the focus: its caret goes to the start.
    void MemoFehlerChange();
    void MemoFehlerEnter();
    // The editor got the focus: its caret goes to the start of the program.
    void MemoEingabeEnter();
    // Motor refresh: motors 1 to 4 get their stored commands, open interface or not.
    void Timer1Timer();
    // Input display: "Ready" shows whether the interface answered, E1 to E8 which
    // inputs are closed.
    void Timer2Timer();
    // Analog display: "AnalogX = " and "AnalogY = " with the two readings.
    void Timer3Timer();
    // The motor buttons: the motor numbered in ComboBox2 turns left, right or stops.
    void BMotorlinksClick();
    void BMotorrechtsClick();
    void BMotorStoppClick();
    // "alle Motorn &aus": every stored motor command becomes 0; the next refresh sends it.
    void BalleMausClick();
    // "N&OT aus": beeps, switches every motor off and closes the interface.
    void BMotorausClick();
    // "Anzeige": switches the input and analog displays on or off.
    void BTimer2Click();
    // "Abbr&uch": toggles the abort flag that BIS ABBRUCH tests.
    void BBreakClick();
    // "test" (never enabled): toggles the trace flag.
    void BtestClick();
    // "Init": opens the interface on the port typed or chosen in ComboBox1.
    void BInitClick();
    // "&Neu": empties the editor and the protocol.
    void Neu1Click();
    // "&Laden": replaces the editor's text by a program file's lines; a failure keeps
    // the text.
    void Laden1Click();
    // "S&peichern": writes the editor's lines to a program file, all or nothing.
    void Speichern1Click();
    // "Sofort speichern" (Ctrl+S): writes the editor's lines straight to the program's
    // file; only a program without one gets the dialog.
    void SofortSpeichern1Click();

signals:
    // "&Start" begins a run now: a simulated scene starts afresh with it.
    void runStarting();
    // The window has been closed; the application ends once control is back in its
    // event loop.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TFischerMain::*)();

    // InterpreterHost
    void setMotorRefreshInterval(uint32_t ms) override;
    void showMessage(const QString& text) override;
    void closeMessage() override;
    void beep() override;

    void buildLayout();
    void buildMenus();
    void buildTimers();
    void connectHandler(QPushButton* button, Handler handler);
    void connectHandler(QAction* action, Handler handler);
    // Runs [handler]; an error that leaves it is shown in the error box.
    void guarded(Handler handler);
    void showError(const QString& message);
    // The interface problem box; [reason], when there is one, follows its text after
    // an empty line.
    void showInterfaceProblem(const QString& reason);
    // The open box was lost: says so in the interface problem box.
    void boxLost();
    void showHelp(uint8_t page);
    void motorButton(uint8_t code);
    void applyTimer1();
    void centreOnScreen();
    // Puts the protocol's title into the empty protocol pane.
    void startProtocol();

    driver::Driver& m_driver;

    // The desktop's implementations for the seams left empty.
    std::unique_ptr<MessageBoxes> m_ownBoxes;
    std::unique_ptr<FileDialogs> m_ownFiles;
    std::unique_ptr<SoundOutput> m_ownSound;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<QtEscapeKey> m_ownEscape;
    std::unique_ptr<EventPump> m_ownPump;
    Seams m_seams;

    std::unique_ptr<EditorSource> m_program;
    std::unique_ptr<ProtocolPane> m_protocol;
    std::unique_ptr<RunWorld> m_world;
    std::unique_ptr<DebugController> m_debug;

    QDialog* m_info = nullptr;
    int m_runDepth = 0;
    bool m_shown = false;
    // Timer1 as the program sees it: enabled from the start, with a period that
    // "INTERVAL" may set to 0, which stops its ticks without disabling it.
    bool m_timer1Enabled = true;
    uint32_t m_timer1Interval = 100;
    std::unique_ptr<FileCommands> m_files;

    // The components the handlers use, under the names they carry as object names too.
    ProgramEditor* MemoEingabe = nullptr;
    QPlainTextEdit* MemoFehler = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* LReady = nullptr;
    QLabel* LabelX = nullptr;
    QLabel* LabelY = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    // EingangLabels[k] is the indicator of input k (1–16), filled by FormShow.
    std::array<QLabel*, 17> EingangLabels{};
};

}  // namespace kelvor
