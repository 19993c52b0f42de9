// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene_panel.h"

#include "app/simulator/scene_view.h"
#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace kelvor {

namespace {

// The picker's first entry, at index 0, stands for no scene; the built-in names follow from index
// 1.
const QString kNone = QStringLiteral("(keins)");
// Number of event lines kept, and the height of the event label in lines of the current font.
constexpr int kRecentEvents = 3;

}  // namespace

// Builds the picker row, the scene view and the three labels, then chooses no scene, which hides
// every scene-only part until one is picked.
ScenePanel::ScenePanel(simulation::SimulatedBox& box, QWidget* parent)
    : QGroupBox(QStringLiteral("Modell"), parent)
    , m_box(box)
{
    setObjectName(QStringLiteral("groupModel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);

    auto* row = new QHBoxLayout;
    // The ampersand gives the caption an Alt+M shortcut; as the picker's buddy the caption passes
    // the focus on to it.
    auto* caption = new QLabel(QStringLiteral("&Modell:"), this);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("comboModel"));
    m_picker->setFocusPolicy(Qt::StrongFocus);
    m_picker->setAccessibleName(QStringLiteral("Modell"));
    m_picker->addItem(kNone);
    m_picker->addItems(simulation::builtInModelNames());
    caption->setBuddy(m_picker);
    m_reset = new QPushButton(QStringLiteral("&Zurücksetzen"), this);
    m_reset->setObjectName(QStringLiteral("buttonReset"));
    m_reset->setFocusPolicy(Qt::StrongFocus);
    m_reset->setAutoDefault(false);
    m_reset->setToolTip(QStringLiteral("Stellt das Modell wieder auf den Anfang"));
    m_faultButton = new QToolButton(this);
    m_faultButton->setObjectName(QStringLiteral("buttonFaults"));
    m_faultButton->setText(QStringLiteral("&Fehler"));
    // InstantPopup opens the fault menu on a plain click, with no separate arrow to hit.
    m_faultButton->setPopupMode(QToolButton::InstantPopup);
    m_faultButton->setFocusPolicy(Qt::StrongFocus);
    m_faultButton->setAccessibleName(QStringLiteral("Fehler"));
    m_faultButton->setToolTip(QStringLiteral("Baut einen Fehler in das Modell ein (Alt+F)"));
    // Parented to its button, so the menu is deleted together with it.
    m_faultMenu = new QMenu(m_faultButton);
    m_faultMenu->setObjectName(QStringLiteral("menuFaults"));
    m_faultButton->setMenu(m_faultMenu);
    row->addWidget(caption);
    row->addWidget(m_picker, 1);
    row->addWidget(m_reset);
    row->addWidget(m_faultButton);
    column->addLayout(row);

    m_view = new SceneView(this);
    m_view->setObjectName(QStringLiteral("sceneView"));
    column->addWidget(m_view);
    m_faults = new QLabel(this);
    m_faults->setObjectName(QStringLiteral("labelFaults"));
    QPalette orange = m_faults->palette();
    orange.setColor(QPalette::WindowText, QColor(0xC0, 0x50, 0x00));
    m_faults->setPalette(orange);
    column->addWidget(m_faults);
    m_events = new QLabel(this);
    m_events->setObjectName(QStringLiteral("labelEvents"));
    // A fixed size keeps the panel's layout still while event lines come and go.
    m_events->setFixedSize(SceneView::kWidth, kRecentEvents * fontMetrics().height());
    m_events->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_events);
    m_task = new QLabel(this);
    m_task->setObjectName(QStringLiteral("labelTask"));
    m_task->setWordWrap(true);
    m_task->setFixedWidth(SceneView::kWidth);
    column->addWidget(m_task);

    // activated is emitted only for a user's choice, so the setCurrentIndex call in chooseModel
    // does not call back into onPicked.
    connect(m_picker, &QComboBox::activated, this, &ScenePanel::onPicked);
    // After a reset the old events no longer apply; tick() draws the scene in its starting state
    // and starts the frames if something moves at once.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_box.resetModel();
        m_recent.clear();
        m_events->clear();
        tick();
    });
    // 33 ms gives about 30 frames a second.
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, &ScenePanel::onFrame);
    chooseModel(QString());
}

// The listener captures this panel, while the model belongs to the box; clearing it keeps the
// model from calling into a destroyed panel.
ScenePanel::~ScenePanel()
{
    if (simulation::SceneModel* model = m_box.model())
        model->setEventListener({});
}

bool ScenePanel::chooseModel(const QString& name, QString* error)
{
    // The old scene's listener is cleared before the scene is replaced, so it cannot add events to
    // the new scene's list.
    if (simulation::SceneModel* old = m_box.model())
        old->setEventListener({});
    // The view is switched before the box gets its new model; the pointer taken with get() stays
    // valid after the move, because moving a unique_ptr leaves the object where it is.
    if (name.isEmpty()) {
        m_view->setModel(nullptr);
        m_box.setModel(nullptr);
    } else {
        QString why;
        const auto description = simulation::loadModel(name, &why);
        // On failure the function returns at once, before the picker, labels or menu change; the
        // reason is copied only when the caller passed a string for it.
        if (!description) {
            if (error)
                *error = why;
            return false;
        }
        auto model = std::make_unique<simulation::SceneModel>(*description);
        model->setEventListener([this](uint64_t ms, const QString& text) { addEvent(ms, text); });
        m_view->setModel(model.get());
        m_box.setModel(std::move(model));
    }
    // findText gives -1 for a name that is not in the list; std::max turns that into 0, so the
    // picker then shows "(keins)".
    const bool any = m_box.model() != nullptr;
    const int index = any ? m_picker->findText(m_box.model()->description().name) : 0;
    m_picker->setCurrentIndex(std::max(index, 0));
    m_view->setVisible(any);
    m_task->setVisible(any);
    m_events->setVisible(any);
    m_reset->setVisible(any);
    m_faultButton->setVisible(any);
    m_task->setText(any ? m_box.model()->description().task : QString());
    // Events of the previous scene are dropped, and the fault menu is rebuilt from the new scene's
    // sensors and motors.
    m_recent.clear();
    m_events->clear();
    buildFaultMenu();
    showFaults();
    emit modelChanged();
    // Draws the new scene once and starts the frames if it already moves.
    tick();
    return true;
}

// Index 0 is "(keins)" and becomes the empty name; a load error is shown in the event label, since
// that label has room for it.
void ScenePanel::onPicked(int index)
{
    QString error;
    if (!chooseModel(index <= 0 ? QString() : m_picker->itemText(index), &error))
        m_events->setText(error);
}

// The poll steps the scene only while the frames are idle; once a step leaves the scene moving,
// the frames take over until it is still, and the next poll steps it again.
void ScenePanel::tick()
{
    simulation::SceneModel* model = m_box.model();
    if (!model) {
        m_frames.stop();
        return;
    }
    if (m_frames.isActive())
        return;  // the frames move the scene on and draw it
    m_box.stepModel();
    m_view->update();
    if (model->moving())
        m_frames.start();
}

// Each frame steps the scene and redraws it; when nothing moves any more the frames stop and
// stepping falls back to tick().
void ScenePanel::onFrame()
{
    simulation::SceneModel* model = m_box.model();
    if (!model) {
        m_frames.stop();
        return;
    }
    m_box.stepModel();
    m_view->update();
    if (!model->moving())
        m_frames.stop();
}

// The menu is cleared first so that a rebuild does not add a second set of entries behind the
// first.
void ScenePanel::buildFaultMenu()
{
    m_faultMenu->clear();
    simulation::SceneModel* model = m_box.model();
    if (!model)
        return;
    using Kind = simulation::ModelFault::Kind;
    // Each kind becomes a checkable entry, checked when the scene already has that fault; its
    // object name is "fault_" followed by the fault's text.
    auto addChoices = [this, model](QMenu* menu, int port, std::initializer_list<Kind> kinds) {
        for (Kind kind : kinds) {
            const simulation::ModelFault fault{kind, port};
            QAction* action = menu->addAction(simulation::ModelFault::label(kind));
            action->setObjectName(QStringLiteral("fault_") + fault.text());
            action->setCheckable(true);
            const auto& active = model->faults();
            action->setChecked(std::find(active.begin(), active.end(), fault) != active.end());
            // The fault is captured by value, and the model is looked up again when toggled, so
            // the entry acts on whatever scene is current by then.
            connect(action, &QAction::toggled, this, [this, fault](bool on) {
                if (simulation::SceneModel* m = m_box.model()) {
                    if (on)
                        m->addFault(fault);
                    else
                        m->removeFault(fault);
                }
                showFaults();
                emit modelChanged();
                tick();
            });
        }
    };
    const auto& d = model->description();
    // Light barriers offer "blind" where other sensors offer "stuck open".
    for (const simulation::ModelSensor& s : d.sensors) {
        QMenu* sub = m_faultMenu->addMenu(QStringLiteral("E%1 %2").arg(s.input).arg(s.name));
        if (s.kind == simulation::ModelSensor::Kind::LightBarrier)
            addChoices(sub, s.input, {Kind::Blind, Kind::StuckClosed, Kind::Bounce});
        else
            addChoices(sub, s.input, {Kind::StuckOpen, Kind::StuckClosed, Kind::Bounce});
    }
    m_faultMenu->addSeparator();
    for (const simulation::ModelActuator& a : d.actuators) {
        // Lamps get no entry; only motors are offered "jam" and "slow".
        if (a.kind == simulation::ModelActuator::Kind::Lamp)
            continue;
        QMenu* sub = m_faultMenu->addMenu(QStringLiteral("M%1 %2").arg(a.motor).arg(a.name));
        addChoices(sub, a.motor, {Kind::Jam, Kind::Slow});
    }
    m_faultMenu->addSeparator();
    QAction* none = m_faultMenu->addAction(QStringLiteral("Alle Fehler beheben"));
    none->setObjectName(QStringLiteral("faultsNone"));
    // The menu is rebuilt rather than each entry unchecked, because unchecking would emit toggled
    // and run removeFault once for every entry.
    connect(none, &QAction::triggered, this, [this] {
        if (simulation::SceneModel* m = m_box.model())
            m->clearFaults();
        buildFaultMenu();
        showFaults();
        emit modelChanged();
        tick();
    });
}

// Worked case: a jam on motor 2 whose first non-lamp actuator is named "Tor" gives "M2 Tor "
// followed by the kind's label; a port with no matching sensor or actuator gives just "M2 " and
// the label.
QString ScenePanel::faultWords(const simulation::ModelFault& fault, const simulation::ModelDescription& scene)
{
    QString part;
    if (fault.onInput()) {
        part = QStringLiteral("E%1").arg(fault.port);
        for (const simulation::ModelSensor& sensor : scene.sensors) {
            if (sensor.input == fault.port) {
                part += u' ' + sensor.name;
                break;
            }
        }
    } else {
        part = QStringLiteral("M%1").arg(fault.port);
        for (const simulation::ModelActuator& a : scene.actuators) {
            // The first non-lamp actuator on that motor names it, in step with the menu, which
            // lists no lamps.
            if (a.motor == fault.port && a.kind != simulation::ModelActuator::Kind::Lamp) {
                part += u' ' + a.name;
                break;
            }
        }
    }
    return part + u' ' + simulation::ModelFault::label(fault.kind);
}

void ScenePanel::showFaults()
{
    simulation::SceneModel* model = m_box.model();
    QStringList texts;
    if (model) {
        for (const simulation::ModelFault& f : model->faults())
            texts << faultWords(f, model->description());
    }
    // The label is hidden when there are no faults, so it takes no room in the column.
    m_faults->setText(texts.isEmpty() ? QString() : QStringLiteral("Fehler: ") + texts.join(QStringLiteral(", ")));
    m_faults->setVisible(!texts.isEmpty());
}

// A time of 12345 ms reads "12.3 s"; beyond kRecentEvents lines the oldest are dropped, so the
// label always shows the newest last.
void ScenePanel::addEvent(uint64_t ms, const QString& text)
{
    m_recent << QStringLiteral("%1 s  %2").arg(double(ms) / 1000.0, 0, 'f', 1).arg(text);
    while (m_recent.size() > kRecentEvents)
        m_recent.removeFirst();
    m_events->setText(m_recent.join(u'\n'));
}

}  // namespace kelvor
