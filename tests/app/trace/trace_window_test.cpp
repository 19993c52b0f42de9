// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Verlauf" window: its menu entry, what a run and the manual buttons leave in
// it, the way from an edge to its program line, halting, zooming, cursors, the
// readout, the remembered choice of signals and the export.

#include "app/trace/trace_display.h"
#include "app/trace/trace_view.h"
#include "app/trace/trace_window.h"
#include "app/window/debug_controller.h"
#include "interpreter/run_world.h"
#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "tests/interpreter/interpreter_world.h"
#include "tests/support/window_fixture.h"

#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

namespace kelvor::test {
namespace {

using trace::Cause;
using trace::Record;
using trace::Signal;

// The mouse moves to [at] over [view] (as the platform would tell it).
void hover(QWidget& view, QPoint at)
{
    // The event carries the point both in view and screen coordinates with no button held, so the
    // view gets a plain hover and not a drag or click.
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
}

// Each test gets a fresh main window with no remembered hidden signals, and the export's file
// question and error boxes are answered by the two seams set below.
class TraceWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Removing the stored hidden-signal list before the window is built means every test
        // starts with all signal boxes checked, whatever an earlier test such as
        // TheChoiceOfSignalsIsRemembered left behind.
        QSettings().remove(TraceWindow::kHiddenKey);
        makeWindow();
        // The first seam answers the export's file question with exportPath, which stays empty
        // until a test sets it; the second collects each error text in errors instead of showing a
        // box, so a test can count them.
        display().setSeams({[this](QWidget*) { return exportPath; },
                            [this](QWidget*, const QString& text) { errors << text; }});
    }

    // The display belongs to the window's debug controller and records whether or not its window
    // is open, which is why a run before open() still leaves records to look at.
    TraceDisplay& display() { return window->debug().trace(); }
    const trace::Recorder& recorder() { return display().recorder(); }
    TraceWindow& open()
    {
        // Triggering the menu action takes the same way as the user and F7; the window is then
        // owned by the display and is waited for until it is exposed.
        window->findChild<QAction*>(QStringLiteral("Verlauf1"))->trigger();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(display().window()));
        return *display().window();
    }
    // The records of [signal], oldest first.
    std::vector<Record> of(Signal signal)
    {
        // A plain filter over the recorder's records, keeping their order.
        std::vector<Record> found;
        for (const Record& r : recorder().records()) {
            if (r.signal == signal)
                found.push_back(r);
        }
        return found;
    }
    // The tests read the recorder right after this returns.
    void runProgram(const QString& text)
    {
        setProgram(text);
        click("BStart");
    }

    QString exportPath;
    QStringList errors;
};

// The entry sits in the Programm1 menu right after Ablauf1 with F7, and opens a separate non-modal
// top-level window titled Verlauf.
TEST_F(TraceWindowTest, TheMenuEntryShowsTheWindowBesideTheOthersNonModal)
{
    auto* menu = find<QMenu>("Programm1");
    ASSERT_NE(menu, nullptr);
    QAction* entry = window->findChild<QAction*>(QStringLiteral("Verlauf1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(menu->actions().contains(entry));
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F7));
    const qsizetype ablauf = menu->actions().indexOf(window->findChild<QAction*>(QStringLiteral("Ablauf1")));
    // Placement is checked by index: the entry must follow Ablauf1 directly.
    EXPECT_EQ(menu->actions().indexOf(entry), ablauf + 1);

    TraceWindow& trace = open();
    EXPECT_TRUE(trace.isVisible());
    EXPECT_EQ(trace.windowTitle(), QStringLiteral("Verlauf"));
    EXPECT_EQ(trace.windowModality(), Qt::NonModal);
    EXPECT_TRUE(trace.isWindow());
    // The main window stays usable: a second trigger shows the same window.
    entry->trigger();
    // The display keeps one window: triggering again returns the same object.
    EXPECT_EQ(display().window(), &trace);
}

// What was recorded before the window opened is there; a motor edge's label leads
// to its program line in the editor.
TEST_F(TraceWindowTest, AProgramsMotorEdgesCarryTheirLinesAndLeadToThem)
{
    runProgram(QStringLiteral("# Band\nINFOS\nMOTOR 1 LINKS\nDELAY 20\nMOTOR 1 AUS"));
    const std::vector<Record> m1 = of(Signal::M1);
    ASSERT_EQ(m1.size(), 2u);
    EXPECT_EQ(m1[0].cause, Cause::Line);
    EXPECT_EQ(m1[0].line, 2);
    // The record holds a text handle that the recorder resolves to the source text of its line.
    EXPECT_EQ(recorder().text(m1[0].text), QStringLiteral("MOTOR 1 LINKS"));
    EXPECT_EQ(m1[1].line, 4);
    EXPECT_GE(m1[1].ms - m1[0].ms, 20u);

    TraceWindow& trace = open();
    // Labels that would overlap are left out: the two edges are 20 ms apart.
    trace.view().setSpan(double(m1[0].ms) - 10, 60);
    // repaint() paints at once instead of scheduling a paint, so labels() already holds the labels
    // of this span when read.
    trace.view().repaint();
    const std::vector<TraceView::Label>& labels = trace.view().labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].line, 2);
    QTest::mouseClick(&trace.view(), Qt::LeftButton, {}, labels[1].rect.center().toPoint());
    EXPECT_EQ(find<QPlainTextEdit>("MemoEingabe")->textCursor().blockNumber(), 4);
    // A click on a label sets no cursor.
    EXPECT_FALSE(trace.view().cursorA());
}

TEST_F(TraceWindowTest, ManualButtonsAllOffAndEmergencyOffAreCauses)
{
    // ComboBox2 picks the motor the manual buttons act on: first motor 2, later motor 3.
    find<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("2"));
    click("BMotorrechts");
    click("BalleMaus");
    window->Timer1Timer();  // the refresh sends the stored commands
    find<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("3"));
    click("BMotorlinks");
    click("BMotoraus");
    // Each motor gets exactly two edges: switched on by a button, then off by the all-off button
    // for M2 and by BMotoraus for M3, the latter recorded as an emergency off.
    const std::vector<Record> m2 = of(Signal::M2);
    const std::vector<Record> m3 = of(Signal::M3);
    ASSERT_EQ(m2.size(), 2u);
    ASSERT_EQ(m3.size(), 2u);
    EXPECT_EQ(m2[0].cause, Cause::Button);
    EXPECT_EQ(m2[0].value, 2);
    EXPECT_EQ(m2[1].cause, Cause::AllOff);
    EXPECT_EQ(m3[0].cause, Cause::Button);
    EXPECT_EQ(m3[1].cause, Cause::EmergencyOff);
}

TEST_F(TraceWindowTest, HaltingZoomingCursorsAndTheReadout)
{
    runProgram(QStringLiteral("MOTOR 1 LINKS\nDELAY 50\nMOTOR 1 RECHTS\nDELAY 50\nMOTOR 1 AUS"));
    TraceWindow& trace = open();
    TraceView& view = trace.view();
    view.resize(800, 400);
    // AllesZeigen fits the whole recording into the view and turns following back on.
    find<QPushButton>("AllesZeigen")->click();
    EXPECT_TRUE(view.following());
    EXPECT_LE(view.start(), double(recorder().at(0).ms));
    EXPECT_GE(view.end(), double(recorder().lastMs()));

    // Ctrl+wheel zooms around the mouse, the wheel scrolls; both stop following.
    const double span = view.span();
    // 372 pixels right of the names column: the zoom must keep the time under this x unchanged.
    const QPoint middle(TraceView::kNamesWidth + 372, 100);
    const double atMiddle = view.timeAt(middle.x());
    // One wheel notch of 120 with Ctrl held zooms in by a factor of 1.25 around the mouse's time,
    // as the two checks below show.
    QWheelEvent in(middle, view.mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &in);
    EXPECT_NEAR(view.span(), span / 1.25, 1e-6);
    EXPECT_NEAR(view.timeAt(middle.x()), atMiddle, 1e-6);
    EXPECT_FALSE(view.following());
    const double before = view.start();
    // A notch down without a modifier scrolls later by a tenth of the span, so start grows by 0.1
    // times span and the span stays.
    QWheelEvent down(middle, view.mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    EXPECT_NEAR(view.start(), before + 0.1 * view.span(), 1e-6);

    // Halted, the view stands still while recording goes on.
    find<QPushButton>("AllesZeigen")->click();
    // Anhalten freezes start and end while the recorder goes on counting the new run's records.
    find<QPushButton>("Anhalten")->click();
    EXPECT_TRUE(trace.halted());
    const double start = view.start();
    const double end = view.end();
    const uint64_t records = recorder().recorded();
    runProgram(QStringLiteral("MOTOR 4 LINKS\nDELAY 300\nMOTOR 4 AUS"));
    EXPECT_GT(recorder().recorded(), records);
    // Three refresh periods give the window's timer several chances to move the span if halting
    // did not hold it.
    QTest::qWait(3 * TraceWindow::kRefreshMs);
    EXPECT_EQ(view.start(), start);
    EXPECT_EQ(view.end(), end);

    // Two cursors and the time between them; the readout names every level at the mouse.
    find<QPushButton>("AllesZeigen")->click();
    const Record rechts = of(Signal::M1)[1];
    // Rounding up and one pixel more puts x1 just right of the edge, so the level read there is
    // already the one after the edge.
    const int x1 = int(std::ceil(view.xAt(double(rechts.ms)))) + 1;
    const int x2 = x1 + 100;
    // A left click sets cursor A, a right click sets cursor B.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(x1, 300));
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(x2, 300));
    ASSERT_TRUE(view.cursorA() && view.cursorB());
    // The difference equals the time between the two clicked pixels, so the cursors keep the
    // clicked time and don't move onto edges.
    EXPECT_NEAR(*view.cursorB() - *view.cursorA(), view.timeAt(x2) - view.timeAt(x1), 1e-6);
    EXPECT_TRUE(trace.cursorText().contains(QStringLiteral("B − A = "))) << trace.cursorText().toStdString();
    // The readout at x1 must give M1's level there and the line that caused it.
    hover(view, QPoint(x1, 200));
    EXPECT_TRUE(trace.readout().contains(QStringLiteral("M1=rechts"))) << trace.readout().toStdString();
    EXPECT_TRUE(trace.readout().contains(QStringLiteral("Z. 2"))) << trace.readout().toStdString();
}

// Unchecking ZeigeE3 hides E3 at once and stores the hidden names under kHiddenKey; a second
// window on the same recorder reads them back.
TEST_F(TraceWindowTest, TheChoiceOfSignalsIsRemembered)
{
    TraceWindow& trace = open();
    auto* e3 = child<QCheckBox>(&trace, QStringLiteral("ZeigeE3"));
    ASSERT_NE(e3, nullptr);
    EXPECT_TRUE(trace.view().shown(Signal::E3));
    e3->setChecked(false);
    EXPECT_FALSE(trace.view().shown(Signal::E3));
    // Only hidden signals are stored, by name, so with one box unchecked the list is just E3.
    EXPECT_EQ(QSettings().value(TraceWindow::kHiddenKey).toStringList(), QStringList{"E3"});

    // A window built directly on the recorder reads the stored choice when it is made, without the
    // menu.
    TraceWindow again(recorder());
    EXPECT_FALSE(again.view().shown(Signal::E3));
    EXPECT_TRUE(again.view().shown(Signal::E4));
    EXPECT_FALSE(child<QCheckBox>(&again, QStringLiteral("ZeigeE3"))->isChecked());
}

TEST_F(TraceWindowTest, ExportWritesTheFileOrSaysWhyNot)
{
    runProgram(QStringLiteral("MOTOR 2 LINKS\nMOTOR 2 AUS"));
    QTemporaryDir dir;
    TraceWindow& trace = open();
    exportPath = dir.filePath(QStringLiteral("lauf"));  // no ending: CSV
    find<QPushButton>("Exportieren")->click();
    QFile csv(dir.filePath(QStringLiteral("lauf.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains(",M2,Z. 0: MOTOR 2 LINKS\n"));
    EXPECT_TRUE(trace.exportTo(dir.filePath(QStringLiteral("bild.png"))));
    QFile png(dir.filePath(QStringLiteral("bild.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The file starts with the PNG signature, so exportTo picked the picture format from the
    // ending.
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
    EXPECT_TRUE(errors.isEmpty());

    // The folder fehlt doesn't exist, so writing must fail: exactly one error naming the chosen
    // path, and the export creates no folder.
    exportPath = dir.filePath(QStringLiteral("fehlt/lauf.vcd"));
    find<QPushButton>("Exportieren")->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(exportPath)) << errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fehlt"))));
}

// The "Schranke" program against its scene in model time, shown in a window of its
// own with both cursors set. With KELVOR_TRACE_SHOT set to a file name, the window
// is saved there as a picture (for the documentation).
TEST(TraceWindowPicture, SchrankeWithCursorsAndEdgeLabels)
{
    FakePlatform fake;
    // Each time the fake platform's pump processes, the fake clock moves on by one, so the run
    // advances in time without real waiting.
    fake.pump.onProcess = [&fake] { ++fake.clock.now; };
    // The simulated box takes its time from that fake clock.
    simulation::SimulatedBox box([&fake] { return uint64_t(fake.clock.now); });
    driver::Driver drv(box);
    // Every port is routed to the simulated box.
    drv.ports().simulateAll();
    QString error;
    // The scene named Schranke is loaded from the model files and a SceneModel built from it is
    // handed to the box.
    box.setModel(std::make_unique<simulation::SceneModel>(*simulation::loadModel(QStringLiteral("Schranke"), &error)));
    FakeSource source;
    FakeProtocol protocol;
    FakeHost host;
    // The world joins driver, fake platform, source, protocol and host; the host then gets the
    // world's layer.
    RunWorld world(InterfaceBlock{&drv}, fake.platform(), source, protocol, host);
    host.layer = &world.layer();
    // Records are stamped with the scene model's time and marked with the Model time base, so edge
    // times follow the model and not the wall clock.
    trace::Recorder recorder([&box] { return box.model()->time(); }, trace::TimeBase::Model);
    // Labels and readout take each line's text from the fake source.
    recorder.setLineTexts([&source](int line) { return source.line(line); });
    // Both the command layer and the box report to the same recorder.
    world.layer().setTrace(&recorder);
    box.setTrace(&recorder);
    // The program waits for E3, runs M1 right until E2, stops, waits for E4 to come and go, runs
    // M1 left until E1 and stops: four M1 edges.
    source.setLines({"INIT COM1", "WIEDERHOLE SOLANGE", "BIS E 3", "MOTOR 1 RECHTS", "WIEDERHOLE SOLANGE",
                     "BIS E 2", "MOTOR 1 AUS", "WIEDERHOLE SOLANGE", "BIS E 4", "WIEDERHOLE SOLANGE",
                     "BIS NICHT E 4", "MOTOR 1 LINKS", "WIEDERHOLE SOLANGE", "BIS E 1", "MOTOR 1 AUS", "CLOSE"});
    // interpret() runs the whole program before returning.
    world.interpret();

    TraceWindow trace(recorder);
    // Seven signal rows are unchecked so the picture shows only the rows the program uses.
    for (const char* hidden : {"ZeigeE5", "ZeigeE6", "ZeigeE7", "ZeigeE8", "ZeigeM3", "ZeigeM4", "ZeigeY"})
        child<QCheckBox>(&trace, QLatin1String(hidden))->setChecked(false);
    trace.resize(1000, 560);
    trace.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trace));
    trace.view().showAll();
    const std::vector<Record> motor = [&] {
        std::vector<Record> m;
        for (const Record& r : recorder.records()) {
            if (r.signal == Signal::M1)
                m.push_back(r);
        }
        return m;
    }();
    // Four M1 edges: right, off, left, off.
    ASSERT_EQ(motor.size(), 4u);
    // The cursors sit on the first two edges, so B − A is how long the motor ran right, in whole
    // milliseconds.
    trace.view().setCursors(double(motor[0].ms), double(motor[1].ms));
    trace.view().repaint();
    // At this width all four edge labels fit without overlapping.
    EXPECT_EQ(trace.view().labels().size(), 4u);
    EXPECT_TRUE(trace.cursorText().contains(QStringLiteral("B − A = %1 ms").arg(motor[1].ms - motor[0].ms)))
        << trace.cursorText().toStdString();
    const QByteArray shot = qgetenv("KELVOR_TRACE_SHOT");
    if (!shot.isEmpty()) {
        // The mouse rests 400 ms after the second edge so the saved picture shows a readout there.
        hover(trace.view(), QPoint(int(trace.view().xAt(double(motor[1].ms) + 400)), 120));
        trace.grab().save(QString::fromLocal8Bit(shot));
    }
}

}  // namespace
}  // namespace kelvor::test
