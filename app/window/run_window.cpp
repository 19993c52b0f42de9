// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_window.h"

#include "device/interface_layer.h"
#include "device/io_tables.h"
#include "interpreter/run_control.h"
#include "interpreter/run_state.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace kelvor {

namespace {

// Yes/no in German, like the window's other texts.
QString yesNo(bool flag)
{
    return flag ? QStringLiteral("ja") : QStringLiteral("nein");
}

// Codes 0, 1 and 2 have names; any other code is shown as its number, so 7 reads "7".
QString motorText(uint32_t code)
{
    switch (code) {
    case 0:
        return QStringLiteral("AUS");
    case 1:
        return QStringLiteral("LINKS");
    case 2:
        return QStringLiteral("RECHTS");
    default:
        return QString::number(code);
    }
}

// Sets [label]'s text only when it changes, so a refresh repaints only what moved.
template <class Widget>
void setText(Widget* label, const QString& text)
{
    // Works for labels and buttons alike. At about thirty refreshes a second, comparing first
    // spares a repaint for every value that has not changed.
    if (label->text() != text)
        label->setText(text);
}

// What the labels mean, for pupils.
const struct {
    // The counter, motor and analog tips contain %1, which the constructor fills with the counter
    // number, motor number or analog letter.
    QString counter = QStringLiteral("Zähler Z%1: die Zahl, die SETZE, INC und DEC in Z%1 ablegen");
    QString loop = QStringLiteral("Merkt sich, in welcher Zeile eine offene WIEDERHOLE-Schleife beginnt; "
                                  "„frei“: keine Schleife benutzt diesen Platz");
    QString inLoop = QStringLiteral("„ja“, solange das Programm in einer WIEDERHOLE-Schleife ist");
    QString depth = QStringLiteral("Wie viele Programme gerade laufen: 1 normal, 2 wenn während eines DELAY noch "
                                   "einmal „Start“ gedrückt wurde");
    QString infos = QStringLiteral("„ja“: das Protokoll zeigt mehr (INFOS schaltet es um)");
    QString abbruch = QStringLiteral("„ja“, nachdem der Knopf „Abbruch“ gedrückt wurde (ein zweiter Druck schaltet "
                                     "zurück): BIS ABBRUCH beendet dann die Schleife");
    QString motor = QStringLiteral("Was Motor M%1 zuletzt befohlen wurde, vom Programm oder mit den Motorknöpfen: "
                                   "AUS, LINKS oder RECHTS");
    QString inputs = QStringLiteral("Die Eingänge bei der letzten Abfrage, wie im Hauptfenster von E8 links bis E1 "
                                    "rechts; 1: Eingang geschlossen (Taster gedrückt)");
    QString analog = QStringLiteral("Der Wert, den das Interface zuletzt für den Analogeingang %1 gemeldet hat");
} kTips;

// Every group gets a grid layout; value() relies on this when it casts box->layout().
QGroupBox* group(const QString& title, QVBoxLayout* into)
{
    auto* box = new QGroupBox(title);
    box->setLayout(new QGridLayout);
    into->addWidget(box);
    return box;
}

}  // namespace

// WorldHold::None gives an empty text, which refresh takes as the sign to hide the hold label.
QString RunWindow::holdText(WorldHold hold)
{
    switch (hold) {
    case WorldHold::Time:
        return QStringLiteral("Das Modell steht still, bis das Programm weiterläuft.");
    case WorldHold::Motors:
        return QStringLiteral("Die Motoren des Interfaces sind aus, bis das Programm weiterläuft: ein angehaltenes "
                              "Programm kann nicht auf Endschalter achten.");
    case WorldHold::None:
        break;
    }
    return {};
}

// Builds one column from top to bottom: the status, the hold note, four groups and the buttons. It
// then refreshes once, so the window opens with current values.
RunWindow::RunWindow(RunControl& control, RunState& state, InterfaceLayer& layer, Actions actions, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_control(control)
    , m_state(state)
    , m_layer(layer)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("Ablauf"));
    setWindowTitle(QStringLiteral("Ablauf"));
    auto* column = new QVBoxLayout(this);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("Status"));
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    column->addWidget(m_status);
    m_hold = new QLabel;
    m_hold->setObjectName(QStringLiteral("Halt"));
    m_hold->setWordWrap(true);
    // Named for screen readers while it is empty; its text then says how the world is held.
    m_hold->setAccessibleName(QStringLiteral("Halt"));
    // Hidden until a pause gives it a text.
    m_hold->hide();
    column->addWidget(m_hold);

    QGroupBox* counters = group(QStringLiteral("Zähler"), column);
    // Nine counters in three rows of three, indexed from 1 as in RunState. For k=5 the row is
    // (5−1)/3=1 and the column (5−1)%3=1.
    for (int k = 1; k <= 9; ++k)
        m_counters[size_t(k)] = value(QStringLiteral("Z%1").arg(k), QStringLiteral("Z%1").arg(k), counters, (k - 1) / 3,
                                      (k - 1) % 3, kTips.counter.arg(k));

    QGroupBox* loops = group(QStringLiteral("Schleifen"), column);
    // Ten loop slots in five rows of two; k=7 goes to row 3, column 0. Row 5 below them holds
    // inSchleife and the run depth.
    for (int k = 1; k <= 10; ++k)
        m_slots[size_t(k)] = value(QStringLiteral("Schleife%1").arg(k), QStringLiteral("Schleife[%1]").arg(k), loops,
                                   (k - 1) / 2, (k - 1) % 2, kTips.loop);
    m_inSchleife = value(QStringLiteral("inSchleife"), QStringLiteral("inSchleife"), loops, 5, 0, kTips.inLoop);
    m_depth = value(QStringLiteral("Tiefe"), QStringLiteral("Tiefe der Läufe"), loops, 5, 1, kTips.depth);

    QGroupBox* flags = group(QStringLiteral("Schalter und Motoren"), column);
    m_infosFlag = value(QStringLiteral("InfosFlag"), QStringLiteral("InfosFlag"), flags, 0, 0, kTips.infos);
    m_abbruchFlag = value(QStringLiteral("AbbruchFlag"), QStringLiteral("AbbruchFlag"), flags, 0, 1, kTips.abbruch);
    // The two flags take row 0. The motors fill rows 1 and 2, two to a row: n=3 goes to row
    // 1+(3−1)/2=2, column 0.
    for (int n = 1; n <= 4; ++n)
        m_motors[size_t(n)] = value(QStringLiteral("MotorZustand%1").arg(n), QStringLiteral("MotorZustand[%1]").arg(n),
                                    flags, 1 + (n - 1) / 2, (n - 1) % 2, kTips.motor.arg(n));

    QGroupBox* readings = group(QStringLiteral("Zuletzt gelesen"), column);
    // In the main window's order: E1 on the right.
    m_inputs = value(QStringLiteral("Eingaenge"), QStringLiteral("E8–E1"), readings, 0, 0, kTips.inputs);
    // Index 0 is X and index 1 is Y, as in refresh's calls to lastAnalog.
    m_analogX = value(QStringLiteral("AnalogX"), QStringLiteral("Analog X"), readings, 1, 0, kTips.analog.arg(u'X'));
    m_analogY = value(QStringLiteral("AnalogY"), QStringLiteral("Analog Y"), readings, 1, 1, kTips.analog.arg(u'Y'));

    auto* buttons = new QHBoxLayout;
    m_pause = new QPushButton(QStringLiteral("Pause"));
    m_pause->setObjectName(QStringLiteral("BPause"));
    m_step = new QPushButton(QStringLiteral("Einzelschritt"));
    m_step->setObjectName(QStringLiteral("BEinzelschritt"));
    m_stop = new QPushButton(QStringLiteral("Stopp"));
    m_stop->setObjectName(QStringLiteral("BStopp"));
    for (QPushButton* b : {m_pause, m_step, m_stop}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    // The buttons call the display's commands, not the control, so a click does exactly what the
    // matching menu entry does.
    connect(m_pause, &QPushButton::clicked, this, [this] { m_actions.pauseOrResume(); });
    connect(m_step, &QPushButton::clicked, this, [this] { m_actions.step(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_actions.stop(); });

    refresh();
}

// Puts a caption and a value into one pair of grid cells: the caption at grid column 2×column and
// the value just right of it. So column 1 uses grid columns 2 and 3. Both carry the same tip.
QLabel* RunWindow::value(const QString& name, const QString& caption, QWidget* box, int row, int column,
                         const QString& tip)
{
    auto* grid = static_cast<QGridLayout*>(box->layout());
    auto* captionLabel = new QLabel(caption + QStringLiteral(":"));
    captionLabel->setToolTip(tip);
    grid->addWidget(captionLabel, row, column * 2);
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setToolTip(tip);
    // Wide enough for the longest 32-bit number, so the layout does not jump as values grow.
    label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, column * 2 + 1);
    return label;
}

// Reads every value anew on each call. The status prefers paused over running, running over the
// end notice, and the notice over the idle text.
void RunWindow::refresh()
{
    if (m_control.paused())
        setText(m_status, QStringLiteral("angehalten in Zeile %1").arg(m_control.pausedAt().line));
    else if (m_control.running())
        setText(m_status, QStringLiteral("läuft in Zeile %1").arg(m_control.position().line));
    else if (m_endNotice)
        setText(m_status, kEndedText);
    else
        setText(m_status, QStringLiteral("kein Programm läuft"));
    // The hold note exists only during a pause. An empty text hides the label and also clears its
    // accessible description.
    const QString hold = m_control.paused() ? holdText(m_layer.worldHeld()) : QString();
    setText(m_hold, hold);
    m_hold->setAccessibleDescription(hold);
    m_hold->setVisible(!hold.isEmpty());
    // While paused the button reads "Weiter", matching the toggle in pauseOrResume.
    setText(m_pause, m_control.paused() ? QStringLiteral("Weiter") : QStringLiteral("Pause"));

    for (int k = 1; k <= 9; ++k)
        setText(m_counters[size_t(k)], QString::number(m_state.Zaehler[size_t(k)]));
    for (int k = 1; k <= 10; ++k) {
        const int32_t slot = m_state.Schleife[size_t(k)];
        // A slot that holds kFreeSlot reads "frei"; any other value is shown as the number it
        // keeps.
        setText(m_slots[size_t(k)], slot == RunState::kFreeSlot ? QStringLiteral("frei") : QString::number(slot));
    }
    setText(m_inSchleife, yesNo(m_state.inSchleife));
    // The depth comes from the control, not from RunState.
    setText(m_depth, QString::number(m_control.depth()));
    setText(m_infosFlag, yesNo(m_state.InfosFlag));
    setText(m_abbruchFlag, yesNo(m_state.AbbruchFlag));
    for (int n = 1; n <= 4; ++n)
        setText(m_motors[size_t(n)], motorText(m_state.MotorZustand[size_t(n)]));

    // IF_ERROR means the interface gave no answer. Otherwise each input's bit from EingangMaske is
    // written from E8 down to E1, so with E1 set the text ends in "1".
    const int32_t word = m_layer.lastInputs();
    QString bits;
    if (word == IF_ERROR) {
        bits = QStringLiteral("keine Antwort");
    } else {
        for (int k = 8; k >= 1; --k)
            bits += (uint32_t(word) & EingangMaske[size_t(k)]) != 0 ? u'1' : u'0';
    }
    setText(m_inputs, bits);
    setText(m_analogX, QString::number(m_layer.lastAnalog(0)));
    setText(m_analogY, QString::number(m_layer.lastAnalog(1)));
}

void RunWindow::closeEvent(QCloseEvent* event)
{
    // A paused run has no other window to go on from.
    if (m_control.paused())
        m_control.resume();
    // The base handler accepts the close, so the window is only hidden; RunDisplay keeps it and
    // can show it again.
    QWidget::closeEvent(event);
}

}  // namespace kelvor
