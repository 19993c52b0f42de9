// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fischer_main.h"

#include "files/file_error.h"
#include "app/window/debug_controller.h"
#include "app/window/editor_source.h"
#include "app/window/file_commands.h"
#include "app/window/port_combo_box.h"
#include "app/window/program_editor.h"
#include "app/window/protocol_pane.h"
#include "app/window/qt_platform.h"
#include "app/sound/system_sound.h"
#include "device/io_tables.h"
#include "driver/driver.h"
#include "interpreter/number.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace kelvor {

namespace {

// Sets [label]'s caption and lets it grow or shrink to it, as a label that sizes
// itself does.
void setCaption(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->adjustSize();
}

// Puts [pane]'s caret at the start of its text.
void caretToStart(QPlainTextEdit* pane)
{
    QTextCursor caret = pane->textCursor();
    caret.setPosition(0);
    pane->setTextCursor(caret);
}

// Switches [timer] on when it is off and off when it is on.
void toggle(QTimer* timer)
{
    if (timer->isActive())
        timer->stop();
    else
        timer->start();
}

}  // namespace

QColor colourFromBgr(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    if (widget->autoFillBackground() && palette.color(QPalette::Window) == colour)
        return;
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

TFischerMain::TFischerMain(driver::Driver& driver, const Seams& seams, QWidget* parent)
    : QMainWindow(parent)
    , m_driver(driver)
    , m_seams(seams)
{
    if (!m_seams.boxes)
        m_seams.boxes = (m_ownBoxes = std::make_unique<QtMessageBoxes>()).get();
    if (!m_seams.files)
        m_seams.files = (m_ownFiles = std::make_unique<QtFileDialogs>()).get();
    if (!m_seams.sound)
        m_seams.sound = (m_ownSound = createSystemSound()).get();
    if (!m_seams.clock)
        m_seams.clock = (m_ownClock = std::make_unique<QtClock>()).get();
    if (!m_seams.escape)
        m_seams.escape = (m_ownEscape = std::make_unique<QtEscapeKey>()).get();
    if (!m_seams.pump)
        m_seams.pump = (m_ownPump = std::make_unique<QtEventPump>()).get();

    buildLayout();
    buildMenus();
    buildTimers();

    m_program = std::make_unique<EditorSource>(*MemoEingabe);
    m_files = std::make_unique<FileCommands>(*this, *MemoEingabe, *m_program, *m_seams.boxes, *m_seams.files,
                                             [this](const QString& message) { showError(message); });
    m_protocol = std::make_unique<ProtocolPane>(*MemoFehler);
    m_world = std::make_unique<RunWorld>(
        InterfaceBlock{&driver},
        InterfaceLayer::Platform{m_seams.clock, m_seams.escape, m_seams.pump, m_seams.sound}, *m_program,
        *m_protocol, static_cast<InterpreterHost&>(*this));
    layer().addLossListener([this] { boxLost(); });
    m_debug = std::make_unique<DebugController>(*this, *MemoEingabe, *m_program, *MemoFehler, *m_protocol,
                                                *findChild<QMenu*>(QStringLiteral("Programm1")), *m_world);
    startProtocol();
    connect(MemoFehler, &QPlainTextEdit::textChanged, this, &TFischerMain::MemoFehlerChange);
    MemoEingabe->installEventFilter(this);
    MemoFehler->installEventFilter(this);

    FormCreate();
}

TFischerMain::~TFischerMain()
{
    // The panes go with the window's children; nothing may watch them by then.
    m_debug.reset();
    m_world.reset();
    m_files.reset();
    m_protocol.reset();
    m_program.reset();
}

void TFischerMain::startProtocol()
{
    m_protocol->append(QStringLiteral("Fehlermeldungen:"), ProtocolSink::kNoLine);
    m_protocol->flush();
}

// --- Handlers that reach the outside world through the seams. ---

void TFischerMain::guarded(Handler handler)
{
    try {
        (this->*handler)();
    } catch (const ConversionError& error) {
        showError(error.message());
    } catch (const FileError& error) {
        showError(error.message());
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showError(QStringLiteral("Unbekannter Fehler"));
    }
}

void TFischerMain::showError(const QString& message)
{
    m_seams.boxes->show(this, BoxIcon::Critical, kApplicationTitle, errorBoxText(message), false);
}

void TFischerMain::showMessage(const QString& text)
{
    m_seams.boxes->show(this, BoxIcon::None, kApplicationTitle, text, false);
}

void TFischerMain::closeMessage()
{
    m_seams.boxes->closeAll();
}

void TFischerMain::beep()
{
    m_seams.sound->beep();
}

void TFischerMain::setMotorRefreshInterval(uint32_t ms)
{
    m_timer1Interval = ms;
    applyTimer1();
}

// A Qt timer with period 0 would tick without pause; here 0 means no ticks at all.
void TFischerMain::applyTimer1()
{
    const int ms = int(std::min<uint32_t>(m_timer1Interval, INT_MAX));
    if (m_timer1Enabled && m_timer1Interval != 0) {
        if (Timer1->interval() != ms || !Timer1->isActive())
            Timer1->start(ms);
    } else {
        // Stopped first: a running timer would restart at once with the new period.
        Timer1->stop();
        Timer1->setInterval(ms);
    }
}

// --- Start-up, running and closing. ---

void TFischerMain::FormCreate()
{
    setCaption(LabelX, QStringLiteral("Analog X ="));
    setCaption(LabelY, QStringLiteral("Analog Y ="));
    for (int n = 1; n <= 4; ++n)
        state().MotorZustand[n] = 0;
}

void TFischerMain::FormShow()
{
    for (int k = 1; k <= 16; ++k)
        EingangLabels[k] = findChild<QLabel*>(QStringLiteral("lblEingabe%1").arg(k, 2, 10, QLatin1Char('0')));
}

void TFischerMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shown) {
        m_shown = true;
        centreOnScreen();
    }
    FormShow();
}

void TFischerMain::centreOnScreen()
{
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    move(available.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void TFischerMain::interpret()
{
    ++m_runDepth;
    // However the run ends, its last reports reach the pane.
    struct Leave {
        TFischerMain& window;
        ~Leave()
        {
            --window.m_runDepth;
            window.m_protocol->flush();
        }
    } leave{*this};
    // An Escape pressed while nothing ran must not end the first wait of this run.
    if (m_ownEscape)
        m_ownEscape->forgetPresses();
    m_world->interpret();
}

void TFischerMain::schleifen_ende()
{
    m_world->interpreter().schleifen_ende();
}

void TFischerMain::BStartClick()
{
    emit runStarting();
    interpret();
}

void TFischerMain::Beenden1Click()
{
    close();
}

void TFischerMain::FormClose()
{
    layer().IfClearMotors();
    layer().IfClose();
    // A program still running would go on without a window and with no way to stop
    // it: every run ends at its next line, wait, pause or box instead.
    if (running())
        control().end(EndReason::Close);
}

void TFischerMain::closeEvent(QCloseEvent* event)
{
    // Cancelled: the window, a running program and the interface stay as they were.
    if (!m_files->mayDiscard()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    QMainWindow::closeEvent(event);
    emit closed();
}

// --- The interface. ---

void TFischerMain::init(const QString& port)
{
    const InterfaceLayer::OpenResult opened = layer().open(port);
    if (!opened.ok()) {
        // Why, and how to get access when the device is not ours to open.
        showInterfaceProblem(opened.reason);
        return;
    }
    m_timer1Enabled = true;
    applyTimer1();
}

void TFischerMain::showInterfaceProblem(const QString& reason)
{
    QString text = kInterfaceProblemText;
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    m_seams.boxes->show(this, BoxIcon::Information, kInterfaceProblemTitle, text, true);
}

void TFischerMain::boxLost()
{
    // The layer has set every motor command to off already. The box comes once the
    // call that noticed the loss is over.
    QTimer::singleShot(0, this, [this] { showInterfaceProblem(layer().lossReason()); });
}

void TFischerMain::BInitClick()
{
    // A listed port's entry stands for its device path.
    init(chosenPort(*ComboBox1));
}

// --- Help. ---

void TFischerMain::showHelp(uint8_t page)
{
    state().HilfeSeite = page;
    if (m_info)
        m_seams.boxes->exec(*m_info);
}

void TFischerMain::Befehle1Click()
{
    showHelp(1);
}

void TFischerMain::Programm2Click()
{
    showHelp(2);
}

void TFischerMain::Info1Click()
{
    showHelp(3);
}

// --- The panes' carets. ---

void TFischerMain::MemoFehlerChange()
{
    const QTextCursor caret = MemoFehler->textCursor();
    if (caret.position() != 0 || caret.hasSelection())
        caretToStart(MemoFehler);
}

void TFischerMain::MemoFehlerEnter()
{
    caretToStart(MemoFehler);
}

void TFischerMain::MemoEingabeEnter()
{
    caretToStart(MemoEingabe);
}

bool TFischerMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Coming back to the window is no entering of a pane.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == MemoEingabe)
                MemoEingabeEnter();
            else if (watched == MemoFehler)
                MemoFehlerEnter();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Live display and manual control. ---

void TFischerMain::Timer1Timer()
{
    for (uint32_t n = 1; n <= 4; ++n)
        layer().IfSetMotor(n, state().MotorZustand[n]);
}

void TFischerMain::Timer2Timer()
{
    const int32_t word = layer().IfGetInputs();
    if (word == IF_ERROR) {
        setBackground(LReady, colourFromBgr(kNoAnswerColour));
        return;
    }
    const QColor lit = colourFromBgr(clLime);
    setBackground(LReady, lit);
    const uint32_t low = uint32_t(word) & 0xFFu;
    const QColor open = buttonFace();
    for (int k = 1; k <= 16; ++k) {
        if (EingangLabels[k])
            setBackground(EingangLabels[k], (low & EingangMaske[k]) != 0 ? lit : open);
    }
}

void TFischerMain::Timer3Timer()
{
    const QString blank(27, u' ');
    setCaption(LabelX, blank);
    setCaption(LabelY, blank);
    const int32_t x = layer().IfGetAnalog(0);
    setCaption(LabelX, QStringLiteral("AnalogX = %1").arg(x));
    const int32_t y = layer().IfGetAnalog(1);
    setCaption(LabelY, QStringLiteral("AnalogY = %1").arg(y));
}

void TFischerMain::motorButton(uint8_t code)
{
    const int32_t n = toInt(ComboBox2->currentText());
    if (n >= 1 && n <= 4) {
        layer().explainMotor(n, trace::Cause::Button);
        layer().motor_setzen(uint8_t(n), code);
    }
}

void TFischerMain::BMotorlinksClick()
{
    motorButton(1);
}

void TFischerMain::BMotorrechtsClick()
{
    motorButton(2);
}

void TFischerMain::BMotorStoppClick()
{
    motorButton(0);
}

void TFischerMain::BalleMausClick()
{
    layer().explainMotor(0, trace::Cause::AllOff);
    for (int n = 1; n <= 4; ++n)
        state().MotorZustand[n] = 0;
}

void TFischerMain::BMotorausClick()
{
    m_seams.sound->beep();
    layer().explainMotor(0, trace::Cause::EmergencyOff);
    layer().IfClearMotors();
    layer().IfClose();
}

void TFischerMain::BTimer2Click()
{
    toggle(Timer2);
    toggle(Timer3);
    setBackground(Label4, colourFromBgr(Timer2->isActive() ? clGreen : clRed));
}

void TFischerMain::BBreakClick()
{
    state().AbbruchFlag = !state().AbbruchFlag;
    setBackground(Label2, colourFromBgr(state().AbbruchFlag ? clRed : clGreen));
}

void TFischerMain::BtestClick()
{
    state().InfosFlag = !state().InfosFlag;
    setBackground(Label3, colourFromBgr(state().InfosFlag ? clRed : clGreen));
}

// --- Program files. ---

void TFischerMain::Neu1Click()
{
    if (!m_files->clearEditor())
        return;
    m_protocol->clear();
    startProtocol();
}

void TFischerMain::Laden1Click()
{
    m_files->load();
}

void TFischerMain::Speichern1Click()
{
    m_files->save();
}

void TFischerMain::SofortSpeichern1Click()
{
    m_files->saveInPlace();
}

void TFischerMain::loadFile(const QString& path)
{
    try {
        m_files->loadPath(path);
    } catch (const FileError& error) {
        showError(error.message());
    }
}

}  // namespace kelvor
