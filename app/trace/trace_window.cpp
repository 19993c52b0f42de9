// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_window.h"

#include "trace_view.h"

#include "files/file_error.h"
#include "files/safe_save.h"
#include "trace/trace_export.h"

#include <QtCore/QBuffer>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace kelvor {

using trace::Signal;

namespace {

QString msText(double ms)
{
    return QLocale(QLocale::German).toString(ms, 'f', 0) + QStringLiteral(" ms");
}

// A level for the readout: 0/1, "aus"/"links"/"rechts", the reading.
QString levelText(Signal s, int32_t value)
{
    if (trace::isMotor(s))
        return trace::motorLevelLabel(value);
    return QString::number(value);
}

}  // namespace

TraceWindow::TraceWindow(const trace::Recorder& recorder, Seams seams, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_recorder(recorder)
    , m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("Verlauf"));
    setWindowTitle(QStringLiteral("Verlauf"));
    // Each seam is filled in only when the caller left it empty, so a test can replace one of them
    // and still get the real file dialog or message box for the other.
    if (!m_seams.exportPath) {
        m_seams.exportPath = [](QWidget* owner) {
            return QFileDialog::getSaveFileName(owner, QStringLiteral("Verlauf exportieren"), QString(),
                                                QStringLiteral("CSV (*.csv);;VCD (*.vcd);;PNG-Bild (*.png)"));
        };
    }
    if (!m_seams.showError) {
        m_seams.showError = [](QWidget* owner, const QString& text) {
            QMessageBox::warning(owner, QStringLiteral("Verlauf"), text);
        };
    }

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_halt = new QPushButton(QStringLiteral("&Anhalten"), this);
    m_halt->setObjectName(QStringLiteral("Anhalten"));
    m_halt->setCheckable(true);
    m_all = new QPushButton(QStringLiteral("Alles &zeigen"), this);
    m_all->setObjectName(QStringLiteral("AllesZeigen"));
    m_export = new QPushButton(QStringLiteral("&Exportieren …"), this);
    m_export->setObjectName(QStringLiteral("Exportieren"));
    m_base = new QLabel(this);
    buttons->addWidget(m_halt);
    buttons->addWidget(m_all);
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(m_base);
    layout->addLayout(buttons);

    // The signals shown, remembered by name.
    auto* choices = new QHBoxLayout;
    // The hidden names are read once here. The view is made before the boxes so that each box's
    // saved state can be passed to it with setShown as soon as the box exists.
    const QStringList hidden = QSettings().value(kHiddenKey).toStringList();
    m_view = new TraceView(recorder, this);
    m_view->setObjectName(QStringLiteral("VerlaufAnsicht"));
    // Only the signals numbered below Signal::Line get a box. The slots of m_choices from
    // Signal::Line up stay nullptr.
    for (int s = 0; s < int(Signal::Line); ++s) {
        const QString name = trace::signalName(Signal(s));
        auto* box = new QCheckBox(name, this);
        box->setObjectName(QStringLiteral("Zeige") + name);
        box->setChecked(!hidden.contains(name));
        m_view->setShown(Signal(s), box->isChecked());
        // Each toggle reads the settings list again, drops the name and adds it back only when
        // hidden. The stored list then holds the name at most once, however often the box is
        // toggled.
        connect(box, &QCheckBox::toggled, this, [this, s, name](bool on) {
            m_view->setShown(Signal(s), on);
            QStringList now = QSettings().value(kHiddenKey).toStringList();
            now.removeAll(name);
            if (!on)
                now.append(name);
            QSettings().setValue(kHiddenKey, now);
        });
        m_choices[size_t(s)] = box;
        choices->addWidget(box);
    }
    choices->addStretch();
    layout->addLayout(choices);
    // Stretch factor 1 gives the view all the height the button rows, readout and cursor labels
    // leave over.
    layout->addWidget(m_view, 1);
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("Ablesung"));
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cursors = new QLabel(this);
    m_cursors->setObjectName(QStringLiteral("Cursor"));
    layout->addWidget(m_readout);
    layout->addWidget(m_cursors);

    // Qt emits toggled only when the checked state changes. So the setChecked inside setHalted
    // does not call this slot again.
    connect(m_halt, &QPushButton::toggled, this, [this](bool on) { setHalted(on); });
    // "Alles zeigen" also ends a halt, so the whole trace keeps being followed as new records come
    // in.
    connect(m_all, &QPushButton::clicked, this, [this] {
        m_view->showAll();
        setHalted(false);
    });
    connect(m_export, &QPushButton::clicked, this, &TraceWindow::exportAsked);
    connect(m_view, &TraceView::lineClicked, this, &TraceWindow::lineClicked);
    connect(m_view, &TraceView::hovered, this, &TraceWindow::showReadout);
    connect(m_view, &TraceView::viewChanged, this, &TraceWindow::showCursors);

    // The timer only starts in showEvent; a window that was never shown does no refreshing.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TraceWindow::tick);
    resize(980, 620);
    // Fills the cursor label with "–" for both cursors before any cursor is set.
    showCursors();
}

bool TraceWindow::halted() const
{
    return m_halt->isChecked();
}

void TraceWindow::setHalted(bool halted)
{
    // When halting, only the button changes. tick() then stops refreshing the view while the
    // recorder goes on recording.
    m_halt->setChecked(halted);
    m_halt->setText(halted ? QStringLiteral("&Weiter") : QStringLiteral("&Anhalten"));
    // Going on follows the newest records again.
    if (!halted) {
        // Going on turns following back on and refreshes at once, so the view jumps to the newest
        // record without waiting for the next timer tick.
        m_view->setFollowing(true);
        tick();
    }
}

void TraceWindow::tick()
{
    // The time base and the dropped-records note are updated on every tick, even while halted or
    // when nothing new was recorded.
    m_base->setText(QStringLiteral("Zeitbasis: ") + trace::timeBaseLabel(m_recorder.timeBase())
                    + (m_recorder.dropped() > 0 ? QStringLiteral(", %1 ältere Einträge verworfen").arg(m_recorder.dropped())
                                                : QString()));
    // m_seen is the recorder's count of records at the last refresh. An equal count means there is
    // nothing new to draw.
    if (halted() || m_recorder.recorded() == m_seen)
        return;
    // This keeps drawing to about kMaxLiveShare of the time. For example, a paint of 10 ms with a
    // share of 0.05 means no refresh sooner than 200 ms after the last one. m_seen is left
    // unchanged here, so a later tick still picks up the new records. Before the first refresh
    // m_sinceDrawn is invalid and nothing is held back.
    if (m_sinceDrawn.isValid() && double(m_sinceDrawn.elapsed()) < m_view->lastPaintMs() / kMaxLiveShare)
        return;
    m_seen = m_recorder.recorded();
    m_view->refresh();
    m_sinceDrawn.start();
}

void TraceWindow::showEvent(QShowEvent* event)
{
    // Resetting m_seen makes the next tick see a change, so a newly shown window is drawn even
    // when nothing was recorded while it was hidden.
    m_seen = ~0ull;
    tick();
    m_refresh.start();
    QWidget::showEvent(event);
}

void TraceWindow::hideEvent(QHideEvent* event)
{
    // While hidden, no timer runs and the view is not refreshed.
    m_refresh.stop();
    QWidget::hideEvent(event);
}

void TraceWindow::showReadout(std::optional<double> ms)
{
    // An empty value means the mouse left the view.
    if (!ms) {
        m_readout->clear();
        return;
    }
    // Only the shown signals are listed, in signal order. The program line is added only when
    // levelsAt gives a value of 0 or more.
    const trace::Levels levels = m_view->levelsAt(*ms);
    QStringList parts{msText(*ms)};
    for (int s = 0; s < int(Signal::Line); ++s) {
        if (m_view->shown(Signal(s)))
            parts << trace::signalName(Signal(s)) + QStringLiteral("=") + levelText(Signal(s), levels.values[size_t(s)]);
    }
    if (levels[Signal::Line] >= 0)
        parts << QStringLiteral("Z. %1").arg(levels[Signal::Line]);
    m_readout->setText(parts.join(QStringLiteral("  ")));
}

void TraceWindow::showCursors()
{
    const auto a = m_view->cursorA();
    const auto b = m_view->cursorB();
    QString text = QStringLiteral("Cursor A (linke Maustaste): ") + (a ? msText(*a) : QStringLiteral("–"))
                   + QStringLiteral("   Cursor B (rechte Maustaste): ") + (b ? msText(*b) : QStringLiteral("–"));
    // The difference is signed. With A at 1500 and B at 1000 the label shows "B − A = -500 ms".
    if (a && b)
        text += QStringLiteral("   B − A = ") + msText(*b - *a);
    m_cursors->setText(text);
}

QString TraceWindow::readout() const
{
    return m_readout->text();
}

QString TraceWindow::cursorText() const
{
    return m_cursors->text();
}

void TraceWindow::exportAsked()
{
    QString path = m_seams.exportPath(this);
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // A path whose ending formatForPath does not know and that does not end in .png is saved as
    // CSV. For example, "lauf" becomes "lauf.csv" and "Bild.PNG" stays as it is.
    if (!trace::formatForPath(path) && !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    exportTo(path);
}

bool TraceWindow::exportTo(const QString& path)
{
    QByteArray bytes;
    // The view is grabbed into a pixmap and encoded into a memory buffer. The PNG then goes
    // through the same saveFileSafely call as the text formats.
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_view->grab().save(&buffer, "PNG");
    } else {
        // When exportTo is called directly with an unknown ending, CSV is written under that name
        // unchanged.
        bytes = trace::exportTrace(m_recorder, trace::formatForPath(path).value_or(trace::Format::Csv));
    }
    try {
        saveFileSafely(path, bytes);
    } catch (const FileError& e) {
        m_seams.showError(this, QStringLiteral("Der Verlauf wurde nicht gespeichert:\n%1\n\n%2").arg(path, e.message()));
        return false;
    }
    return true;
}

}  // namespace kelvor
