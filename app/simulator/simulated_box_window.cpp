// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_box_window.h"

#include "app/simulator/input_switch.h"
#include "app/simulator/motor_view.h"
#include "app/simulator/scene_panel.h"
#include "app/simulator/window_placement.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace kelvor {

namespace {

// The four colours are fixed rather than taken from the palette, so the open mark and a
// watchdog-stopped motor look the same under any desktop theme.
const QColor kLime(0x00, 0xFF, 0x00);    // clLime: interface answers
const QColor kRed(0xFF, 0x00, 0x00);     // clRed
const QColor kPanel(0xE0, 0xE0, 0xE0);   // the light grey of the main window's panels
const QColor kStoppedText(0xB0, 0x00, 0x00);  // a motor the watchdog has stopped

// Status texts of a motor by its real state; a motor told to run that does not run has
// been stopped by the box's watchdog.
const std::array<QString, 3> kMotorTexts = {
    QStringLiteral("aus"),
    QStringLiteral("links"),
    QStringLiteral("rechts"),
};
// Shown instead of a kMotorTexts entry when a motor has a command but no output; kMotorTexts is
// indexed by a motor state, so output and command must each be 0, 1 or 2.
const QString kWatchdogText = QStringLiteral("gestoppt (Watchdog)");

QFont arial(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Leaves the widget alone when it already fills with this colour, so the refresh on every poll
// tick does not set a new palette each time.
void setBackground(QWidget* widget, const QColor& colour)
{
    if (widget->autoFillBackground() && widget->palette().color(QPalette::Window) == colour)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Maps an input number 1–8 to its bit in the input word: bit(1) is 0x01 and bit(3) is 0x04.
uint8_t bit(int input)
{
    return uint8_t(1u << (input - 1));
}

}  // namespace

// A Qt::Tool window, so it sits as a tool window beside the main window rather than as a second
// main window.
SimulatedBoxWindow::SimulatedBoxWindow(simulation::SimulatedBox& box, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_box(box)
{
    setObjectName(QStringLiteral("SimuliertesInterface"));
    setWindowTitle(QStringLiteral("Simuliertes Interface"));
    // The main window's font: the desktop's sans serif at 11 pixels.
    QFont base = QApplication::font();
    base.setPixelSize(11);
    setFont(base);
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(8);
    // SetFixedSize makes the window follow the layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    outer->addLayout(layout);

    auto* openRow = new QHBoxLayout;
    m_openMark = new QLabel(this);
    m_openMark->setObjectName(QStringLiteral("markOpen"));
    m_openMark->setFixedSize(10, 13);
    m_openMark->setAccessibleName(QStringLiteral("Interface-Marke"));
    m_openMark->setAccessibleDescription(QStringLiteral("grün: geöffnet, rot: geschlossen"));
    m_openLabel = new QLabel(this);
    m_openLabel->setObjectName(QStringLiteral("labelOpen"));
    openRow->addWidget(m_openMark);
    openRow->addWidget(m_openLabel);
    openRow->addStretch();
    layout->addLayout(openRow);

    auto* motors = new QGroupBox(QStringLiteral("Motoren"), this);
    buildMotors(motors);
    layout->addWidget(motors);
    auto* inputs = new QGroupBox(QStringLiteral("Eingänge"), this);
    buildInputs(inputs);
    layout->addWidget(inputs);
    auto* analog = new QGroupBox(QStringLiteral("Analog"), this);
    buildAnalog(analog);
    layout->addWidget(analog);

    layout->addStretch();
    // The scene panel changes the model on its own; modelChanged triggers a refresh so the input
    // tooltips, the lamp motors and the slider states follow the new model.
    m_scene = new ScenePanel(m_box, this);
    outer->addWidget(m_scene, 0, Qt::AlignTop);
    connect(m_scene, &ScenePanel::modelChanged, this, &SimulatedBoxWindow::refresh);

    m_poll.setInterval(kPollMs);
    // Each poll first advances the scene and then refreshes, so the refresh shows the state the
    // scene has just produced.
    connect(&m_poll, &QTimer::timeout, this, [this] {
        m_scene->tick();
        refresh();
    });
    m_poll.start();
    // The frame timer is only set up here; refresh starts it while a motor runs and stops it
    // again.
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, &SimulatedBoxWindow::animate);

    // Filled once before the listener is set, so the labels and marks hold the box's state before
    // the first change arrives.
    refresh();
    m_box.setChangeListener([this] { refresh(); });

    // The keys 1 to 8 reach the inputs whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Only children that exist at this point and can take the focus get the filter, so digit
        // keys reach the inputs through eventFilter even when a slider or the checkbox has the
        // focus.
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
    }
}

SimulatedBoxWindow::~SimulatedBoxWindow()
{
    // Drops the listener so the box no longer calls refresh on a window that is being destroyed.
    m_box.setChangeListener({});
}

void SimulatedBoxWindow::buildMotors(QWidget* box)
{
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    for (int m = 1; m <= 4; ++m) {
        auto* caption = new QLabel(QStringLiteral("M%1").arg(m), box);
        caption->setFont(arial(16));
        caption->setAlignment(Qt::AlignCenter);
        auto* view = new MotorView(box);
        view->setObjectName(QStringLiteral("motor%1").arg(m));
        auto* state = new QLabel(box);
        state->setObjectName(QStringLiteral("motorState%1").arg(m));
        state->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        state->setWordWrap(true);
        // A fixed size of two text lines holds the word-wrapped watchdog text, so changing state
        // texts do not resize the fixed-size window.
        state->setFixedSize(76, 2 * fontMetrics().height());
        grid->addWidget(caption, 0, m - 1, Qt::AlignHCenter);
        grid->addWidget(view, 1, m - 1, Qt::AlignHCenter);
        grid->addWidget(state, 2, m - 1, Qt::AlignHCenter);
        // m_motors and m_motorStates are indexed 0–3 for motors M1–M4.
        m_motors[m - 1] = view;
        m_motorStates[m - 1] = state;
    }
}

void SimulatedBoxWindow::buildInputs(QWidget* box)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);

    auto* panel = new QWidget(box);
    panel->setObjectName(QStringLiteral("panInputs"));
    setBackground(panel, kPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 5, 6, 5);
    row->setSpacing(5);
    for (int n = 1; n <= 8; ++n) {
        auto* input = new InputSwitch(n, panel);
        input->setObjectName(QStringLiteral("inputE%1").arg(n));
        input->setToolTip(QStringLiteral("Eingang E%1 (Taste %1)").arg(n));
        // Each switch reports its own input number, so one pair of slots serves all eight
        // switches.
        connect(input, &InputSwitch::pushed, this, &SimulatedBoxWindow::onSwitchPushed);
        connect(input, &InputSwitch::released, this, &SimulatedBoxWindow::onSwitchReleased);
        row->addWidget(input);
        m_inputs[n - 1] = input;
    }
    column->addWidget(panel);

    auto* options = new QHBoxLayout;
    m_latch = new QCheckBox(QStringLiteral("r&asten"), box);
    m_latch->setObjectName(QStringLiteral("checkLatch"));
    // TabFocus lets the checkbox take the focus only by Tab, not when clicked.
    m_latch->setFocusPolicy(Qt::TabFocus);
    m_latch->setToolTip(QStringLiteral("Angekreuzt: jeder Klick und jede Taste schaltet den Eingang um"));
    auto* hint = new QLabel(QStringLiteral("Klick oder Taste 1–8: Taster\nRechts- oder Umschalt+Klick: rastet"), box);
    hint->setObjectName(QStringLiteral("labelHint"));
    QPalette grey = hint->palette();
    // The hint takes the palette's placeholder colour so it reads as secondary text.
    grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
    hint->setPalette(grey);
    options->addWidget(m_latch);
    options->addStretch();
    options->addWidget(hint);
    column->addLayout(options);
}

void SimulatedBoxWindow::buildAnalog(QWidget* box)
{
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const std::array<QString, 2> names = {QStringLiteral("X"), QStringLiteral("Y")};
    for (int channel = 0; channel < 2; ++channel) {
        // The ampersand makes Alt+X or Alt+Y a mnemonic; with the buddy set below, it moves the
        // focus to that slider.
        auto* caption = new QLabel(u'&' + names[channel], box);
        caption->setFont(arial(16));
        auto* slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(QStringLiteral("slider%1").arg(names[channel]));
        // The box sends 0 to 1024.
        slider->setRange(0, 1024);
        slider->setSingleStep(1);
        slider->setPageStep(64);
        slider->setFocusPolicy(Qt::StrongFocus);
        slider->setAccessibleName(QStringLiteral("Analog ") + names[channel]);
        caption->setBuddy(slider);
        auto* value = new QLabel(box);
        value->setObjectName(QStringLiteral("value%1").arg(names[channel]));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for a sign and five digits, so a changing value does not change the column
        // width.
        value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00000")));
        // Only the user's moves reach the box; refresh blocks the slider's signals while it shows
        // the box's value.
        connect(slider, &QSlider::valueChanged, this, [this, channel](int v) { m_box.setAnalog(channel, v); });
        grid->addWidget(caption, channel, 0);
        grid->addWidget(slider, channel, 1);
        grid->addWidget(value, channel, 2);
        m_sliders[channel] = slider;
        m_analogValues[channel] = value;
    }
}

void SimulatedBoxWindow::refresh()
{
    const bool open = m_box.isOpen();
    m_openLabel->setText(open ? QStringLiteral("Interface geöffnet") : QStringLiteral("Interface geschlossen"));
    setBackground(m_openMark, open ? kLime : kRed);

    bool anyRunning = false;
    for (int m = 1; m <= 4; ++m) {
        const int output = m_box.motorOutput(m);
        const int command = m_box.motorCommand(m);
        m_motors[m - 1]->setLamp(drivesLamp(m));
        m_motors[m - 1]->setState(output, command);
        // A motor told to run whose output stays 0 counts as stopped; for example output 0 with
        // command 2 shows the watchdog text in dark red, and the tooltip still shows the command,
        // "rechts".
        const bool stopped = output == 0 && command != 0;
        QLabel* state = m_motorStates[m - 1];
        if (stopped)
            state->setText(kWatchdogText);
        else if (m_motors[m - 1]->lamp())
            state->setText(output != 0 ? QStringLiteral("Lampe an") : QStringLiteral("Lampe aus"));
        else
            state->setText(kMotorTexts[output]);
        const QColor textColour = stopped ? kStoppedText : palette().color(QPalette::WindowText);
        // The palette is set only when the colour differs, again so a refresh with nothing new
        // costs no palette change.
        if (state->palette().color(QPalette::WindowText) != textColour) {
            QPalette statePalette = state->palette();
            statePalette.setColor(QPalette::WindowText, textColour);
            state->setPalette(statePalette);
        }
        state->setToolTip(QStringLiteral("Befehl: %1").arg(kMotorTexts[command]));
        anyRunning = anyRunning || output != 0;
    }

    showInputs();

    for (int channel = 0; channel < 2; ++channel) {
        const int value = m_box.reportedAnalog(channel);
        QSlider* slider = m_sliders[channel];
        // Blocks valueChanged so showing the reported value does not send it back to the box
        // through setAnalog.
        const QSignalBlocker quiet(slider);
        // The slider is clamped to its range but the label below shows the raw value, so a
        // reported -5 puts the slider at 0 and the label at -5.
        slider->setValue(std::clamp(value, slider->minimum(), slider->maximum()));
        // A potentiometer of the scene sets the value; the slider then only shows it.
        bool followsScene = false;
        // If any analog entry of the model is a potentiometer on this channel, the slider is
        // disabled.
        if (const simulation::SceneModel* model = m_box.model()) {
            for (const simulation::ModelAnalog& a : model->description().analog)
                followsScene = followsScene || (a.channel == channel && a.kind == simulation::ModelAnalog::Kind::Potentiometer);
        }
        slider->setEnabled(!followsScene);
        m_analogValues[channel]->setText(QString::number(value));
    }

    // The frame clock restarts whenever the timer starts, so the first frame measures time from
    // this start and not from an earlier run.
    if (anyRunning && !m_frames.isActive()) {
        m_frameClock.start();
        m_frames.start();
    } else if (!anyRunning && m_frames.isActive()) {
        m_frames.stop();
    }
}

void SimulatedBoxWindow::showInputs()
{
    // Bit n-1 of the reported word is input En.
    const uint32_t word = m_box.reportedInputs();
    const simulation::SceneModel* model = m_box.model();
    for (int n = 1; n <= 8; ++n) {
        InputSwitch* input = m_inputs[n - 1];
        input->setClosed(word & bit(n));
        const bool driven = drivenByModel(n);
        input->setDriven(driven);
        QString tip = QStringLiteral("Eingang E%1 (Taste %1)").arg(n);
        if (model) {
            // Each sensor on this input replaces the tip, so when several share an input the last
            // one listed wins.
            for (const simulation::ModelSensor& s : model->description().sensors) {
                if (s.input == n)
                    tip = driven ? QStringLiteral("E%1 %2: vom Modell geschaltet").arg(n).arg(s.name)
                                 : QStringLiteral("E%1 %2: Taster im Modell (Taste %1)").arg(n).arg(s.name);
            }
            // An input the model drives with no sensor naming it still has the default tip; it is
            // marked as an error instead.
            if (driven && tip.startsWith(u"Eingang"))
                tip = QStringLiteral("E%1: vom Modell geschaltet (Fehler)").arg(n);
        }
        // Compared first so the tooltip is not set again on every refresh.
        if (input->toolTip() != tip)
            input->setToolTip(tip);
    }
}

bool SimulatedBoxWindow::drivenByModel(int input) const
{
    // True only while a model is loaded and its drivenInputs word has this input's bit set.
    return m_box.model() && (m_box.model()->drivenInputs() & bit(input));
}

// True only when the motor has at least one actuator and every actuator on it is a lamp; a motor
// with a lamp and any other kind returns false at that other entry.
bool SimulatedBoxWindow::drivesLamp(int motor) const
{
    const simulation::SceneModel* model = m_box.model();
    if (!model)
        return false;
    bool lamp = false;
    for (const simulation::ModelActuator& a : model->description().actuators) {
        if (a.motor != motor)
            continue;
        if (a.kind != simulation::ModelActuator::Kind::Lamp)
            return false;
        lamp = true;
    }
    return lamp;
}

void SimulatedBoxWindow::animate()
{
    // restart() gives the milliseconds since the last frame and restarts the clock; it runs before
    // the paused check so that, after a pause, the wheels do not jump by the paused time.
    const double seconds = m_frameClock.restart() / 1000.0;
    // A paused program holds the box's time: the wheels stand still with it.
    if (m_box.timeHeld())
        return;
    for (MotorView* view : m_motors)
        view->advance(seconds);
}

void SimulatedBoxWindow::showBeside(const QWidget* mainWindow)
{
    // Sizing first gives frameGeometry its final size for the first placement.
    adjustSize();
    // Placed before showing, so that it appears in its place, and once more when the
    // frame that the window system added is known.
    placeBesideMain(mainWindow);
    show();
    placeBesideMain(mainWindow);
}

void SimulatedBoxWindow::placeBesideMain(const QWidget* mainWindow)
{
    if (!mainWindow)
        return;
    const QScreen* screen = mainWindow->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect frame = frameGeometry();
    if (!available.isValid()) {
        // With no usable screen the window goes 9 pixels to the right of the main window's frame,
        // at the same top.
        move(mainWindow->frameGeometry().right() + 9, mainWindow->frameGeometry().top());
        return;
    }
    const QRect place = placeBeside(mainWindow->frameGeometry(), frame.size(), available);
    // Only a screen too small for the whole window shrinks it.
    if (place.size() != frame.size())
        resize(size() - (frame.size() - place.size()));
    move(place.topLeft());
}

bool SimulatedBoxWindow::latchMode() const
{
    return m_latch->isChecked();
}

void SimulatedBoxWindow::setLatchMode(bool latch)
{
    m_latch->setChecked(latch);
}

// [held] is the mask of the source pressing, the keys or the mouse; inputs the model drives ignore
// the user.
void SimulatedBoxWindow::press(uint8_t& held, int input, bool latch)
{
    if (drivenByModel(input))
        return;
    if (latch) {
        // A latched flip clears this source's held bit, so its later release does not open the
        // input again.
        held &= uint8_t(~bit(input));
        // Flips the input against the box's present state.
        m_box.setInput(input, !(m_box.inputs() & bit(input)));
        return;
    }
    held |= bit(input);
    m_box.setInput(input, true);
}

void SimulatedBoxWindow::release(uint8_t& held, int input)
{
    // Opens only inputs this source holds, so a key release does not open an input the mouse holds
    // or one that was latched.
    if (!(held & bit(input)))
        return;
    held &= uint8_t(~bit(input));
    m_box.setInput(input, false);
}

void SimulatedBoxWindow::onSwitchPushed(int input, bool latch)
{
    // A right click or Shift+click latches, and so does any click while the checkbox is ticked.
    press(m_heldByMouse, input, latch || latchMode());
}

void SimulatedBoxWindow::onSwitchReleased(int input)
{
    release(m_heldByMouse, input);
}

int SimulatedBoxWindow::inputForKey(const QKeyEvent* event)
{
    // Ctrl, Alt and Meta combinations pass through, so mnemonics such as Alt+A and Alt+X keep
    // working; Shift is not excluded.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const int key = event->key();
    // Key_1 to Key_8 map to inputs 1–8, so Key_3 gives 3; any other key gives 0.
    return key >= Qt::Key_1 && key <= Qt::Key_8 ? key - Qt::Key_0 : 0;
}

void SimulatedBoxWindow::keyPressEvent(QKeyEvent* event)
{
    const int input = inputForKey(event);
    if (input == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Auto-repeat is ignored, so a held key does not flip a latched input over and over, though
    // the event is still accepted.
    if (!event->isAutoRepeat())
        press(m_heldByKey, input, latchMode());
}

void SimulatedBoxWindow::keyReleaseEvent(QKeyEvent* event)
{
    const int input = inputForKey(event);
    if (input == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        release(m_heldByKey, input);
}

bool SimulatedBoxWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Digit keys are handled here and consumed by returning true, so the focused child never
        // sees them; all other events go on as usual.
        if (inputForKey(key) != 0) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool SimulatedBoxWindow::event(QEvent* event)
{
    // A key released in another window never reaches this one: let go of what the
    // keys hold when the window loses the keyboard.
    if (event->type() == QEvent::WindowDeactivate)
        releaseHeld();
    return QWidget::event(event);
}

void SimulatedBoxWindow::hideEvent(QHideEvent* event)
{
    // Hiding opens the held inputs too, since their release would not reach a hidden window.
    releaseHeld();
    QWidget::hideEvent(event);
}

void SimulatedBoxWindow::releaseHeld()
{
    // Both masks are cleared before any input is opened; latched inputs are in neither mask and
    // stay as they are.
    const uint8_t held = m_heldByKey | m_heldByMouse;
    m_heldByKey = 0;
    m_heldByMouse = 0;
    for (int n = 1; n <= 8; ++n) {
        if (held & bit(n))
            m_box.setInput(n, false);
    }
}

}  // namespace kelvor
