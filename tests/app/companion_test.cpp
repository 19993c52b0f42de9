// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The companion "Werkbank" with the main window: the panes open from the "Programm"
// entries and keys, the companion is a window of its own, the presets and the default
// layout, "Großer Editor", the remembered port and files, and every caption whole.

#include "app/companion.h"
#include "app/simulator/simulated_box_window.h"
#include "app/window/debug_controller.h"
#include "app/window/file_commands.h"
#include "app/window/run_display.h"
#include "app/workbench/caption_fit.h"
#include "app/workbench/large_editor.h"
#include "app/workbench/recent_files.h"
#include "app/workbench/workbench.h"
#include "tests/support/qt_print.h"
#include "tests/support/window_fixture.h"

#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>

#include <memory>

namespace kelvor::test {
namespace {

// Builds a companion on the file window fixture, with settings kept in an INI file under the
// fixture's path(), starts it at once and keeps its workbench at hand.
class CompanionTest : public FileWindowTest {
protected:
    void SetUp() override
    {
        FileWindowTest::SetUp();
        settings = std::make_unique<QSettings>(path(QStringLiteral("kelvor.ini")), QSettings::IniFormat);
        companion = std::make_unique<Companion>(*window, box, true, *settings);
        companion->start(true);
        bench = &companion->bench();
    }
    void TearDown() override
    {
        // The companion goes first, as it was built from *settings and the fixture's window; both
        // go before the fixture tears down.
        companion.reset();
        settings.reset();
        FileWindowTest::TearDown();
    }
    QAction* action(const QObject* owner, const char* name)
    {
        return child<QAction>(owner, QLatin1String(name));
    }
    QDockWidget* pane(const char* name) { return bench->pane(QLatin1String(name)); }
    // True for a widget anywhere inside the workbench window; false for null.
    bool inBench(const QWidget* widget) { return widget && bench->isAncestorOf(widget); }

    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Companion> companion;
    Workbench* bench = nullptr;
};

TEST_F(CompanionTest, ProgrammEntriesAndKeysShowThePanesOfAWindowOfItsOwn)
{
    // The workbench must be shown before its window handle and transient parent can be checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench));
    // Not a transient of the main window: the window manager keeps nothing above it.
    EXPECT_EQ(bench->parentWidget(), nullptr);
    EXPECT_EQ(bench->windowType(), Qt::Window);
    EXPECT_EQ(bench->windowHandle()->transientParent(), nullptr);
    // At the start the simulated interface sits in the bench and its pane shows, while the Ablauf
    // pane waits to be asked for.
    EXPECT_TRUE(inBench(companion->simulated()));
    EXPECT_TRUE(pane("SimuliertesInterfaceFenster")->isVisible());
    EXPECT_FALSE(pane("AblaufFenster")->isVisible());

    const struct {
        const char* entry;
        QKeySequence keys;
        const char* pane;
        const char* content;
    } cases[] = {
        {"Ablauf1", QKeySequence(Qt::Key_F6), "AblaufFenster", "Ablauf"},
        {"Verlauf1", QKeySequence(Qt::Key_F7), "VerlaufFenster", "Verlauf"},
        {"SimuliertesInterface1", QKeySequence(), "SimuliertesInterfaceFenster", "SimuliertesInterface"},
    };
    // Each entry is tried with its pane hidden first, so the trigger itself must show it and its
    // content widget must lie in the bench; SimuliertesInterface1 has no key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QAction* entry = action(window.get(), c.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->shortcut(), c.keys);
        pane(c.pane)->hide();
        entry->trigger();
        EXPECT_TRUE(pane(c.pane)->isVisible());
        EXPECT_TRUE(inBench(bench->findChild<QWidget*>(QLatin1String(c.content))));
    }
    // The run display's window is the bench, not the main window.
    EXPECT_EQ(window->debug().runs().runWindow()->window(), bench);
    // The panes' entries in "Ansicht" show and hide them.
    QAction* toggle = action(bench, "AblaufFensterZeigen1");
    toggle->trigger();
    EXPECT_FALSE(pane("AblaufFenster")->isVisible());
    toggle->trigger();
    EXPECT_TRUE(pane("AblaufFenster")->isVisible());
}

TEST_F(CompanionTest, PresetsAndTheDefaultLayout)
{
    // Testen1 shows the simulated interface and Verlauf side by side, not stacked as tabs.
    action(bench, "Testen1")->trigger();
    EXPECT_TRUE(pane("SimuliertesInterfaceFenster")->isVisible());
    EXPECT_TRUE(pane("VerlaufFenster")->isVisible());
    EXPECT_TRUE(inBench(bench->findChild<QWidget*>(QStringLiteral("Verlauf"))));
    EXPECT_FALSE(bench->tabifiedDockWidgets(pane("SimuliertesInterfaceFenster")).contains(pane("VerlaufFenster")));

    // Schreiben1 leaves only the simulated interface showing among these panes.
    action(bench, "Schreiben1")->trigger();
    EXPECT_TRUE(pane("SimuliertesInterfaceFenster")->isVisible());
    EXPECT_FALSE(pane("VerlaufFenster")->isVisible());
    EXPECT_FALSE(pane("AblaufFenster")->isVisible());

    // The layout is disturbed first, so the reset must dock the floating pane again and hide
    // Ablauf.
    pane("SimuliertesInterfaceFenster")->setFloating(true);
    pane("AblaufFenster")->show();
    action(bench, "AnsichtZuruecksetzen1")->trigger();
    EXPECT_FALSE(pane("SimuliertesInterfaceFenster")->isFloating());
    EXPECT_TRUE(pane("SimuliertesInterfaceFenster")->isVisible());
    EXPECT_FALSE(pane("AblaufFenster")->isVisible());
}

TEST_F(CompanionTest, LargeEditorGivesTheExtraRoomToEditorAndProtocolOnly)
{
    QWidget* panel1 = find<QWidget>("Panel1");
    QWidget* editor = find<QWidget>("MemoEingabe");
    QWidget* protocol = find<QWidget>("MemoFehler");
    // The window starts at a fixed size (minimum equals maximum), so it cannot grow until the
    // entry is checked.
    const QSize fixed = window->size();
    const QRect panel = panel1->geometry(), edit = editor->geometry(), log = protocol->geometry();
    EXPECT_FALSE(companion->largeEditorEntry().isChecked());
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    companion->largeEditorEntry().trigger();
    // Of 300 more width, each of the three takes all 300 (panel moved right, editor and protocol
    // widened); of 150 more height, the editor grows by 100 while the protocol moves down 100 and
    // grows by 50, its bottom going down 150.
    window->resize(fixed + QSize(300, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel1->geometry(), panel.translated(300, 0));
    EXPECT_EQ(editor->geometry(), edit.adjusted(0, 0, 300, 100));
    EXPECT_EQ(protocol->geometry(), log.adjusted(0, 100, 300, 150));
    // A second QSettings on the same file sees the choice, so it is there for the next start.
    EXPECT_TRUE(QSettings(settings->fileName(), QSettings::IniFormat).value("GrosserEditor").toBool());

    // Unchecking puts back the fixed size and every geometry exactly.
    companion->largeEditorEntry().trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), fixed);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(panel1->geometry(), panel);
    EXPECT_EQ(editor->geometry(), edit);
    EXPECT_EQ(protocol->geometry(), log);
}

TEST_F(CompanionTest, PortAndFilesAreRememberedForTheNextStart)
{
    find<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("Com2"));
    // Com2 is chosen and BInit clicked before saving, and the saved file must then appear in the
    // recent list.
    click("BInit");
    setProgram(QStringLiteral("MOTOR 1 L"));
    // The fixture answers the save dialog with the path appended here.
    files.saveAnswers.append(path(QStringLiteral("eins.ffl")));
    window->Speichern1Click();
    EXPECT_EQ(companion->recent().entries(), QStringList{path(QStringLiteral("eins.ffl"))});

    // The first companion goes, the combo box is set to Com4, and a new one on the same settings,
    // not started, must set Com2 back: the stored port wins over the window's current choice.
    companion.reset();
    window->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("Com4"));
    companion = std::make_unique<Companion>(*window, box, true, *settings);
    EXPECT_EQ(find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("Com2"));
    auto* recent = child<QMenu>(window.get(), QStringLiteral("ZuletztGeoeffnet1"));
    ASSERT_NE(recent, nullptr);
    // The menu's aboutToShow is sent by hand before its entries are read, as when the menu opens.
    emit recent->aboutToShow();
    EXPECT_EQ(recent->actions().first()->data().toString(), path(QStringLiteral("eins.ffl")));
}

TEST_F(CompanionTest, EveryCaptionOfEveryWindowShowsWholeInTheFontUsed)
{
    // Both panes are opened so that their captions exist and are laid out too.
    action(window.get(), "Ablauf1")->trigger();
    action(window.get(), "Verlauf1")->trigger();
    // The analog readings at their widest.
    box.setAnalog(0, 1024);
    box.setAnalog(1, 1024);
    // Opening COM1 and one tick of Timer3 bring the widest readings onto the labels.
    window->layer().IfOpen(QStringLiteral("COM1"));
    window->Timer3Timer();
    QCoreApplication::processEvents();
    for (QWidget* root : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(bench)}) {
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            // Only buttons and labels are checked; on a failure the width needed and the width
            // available are printed.
            if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLabel*>(widget))
                continue;
            SCOPED_TRACE(widget->objectName().toStdString());
            EXPECT_TRUE(captionFits(*widget)) << captionNeed(*widget) << " > " << captionRoom(*widget);
        }
    }
    const QWidget* x = find<QWidget>("LabelX");
    const QWidget* y = find<QWidget>("LabelY");
    // X's label must end left of where Y's begins, so the two readings never overlap.
    EXPECT_LT(x->geometry().right(), y->geometry().left());
    // The family stays; only the face is narrower or a little smaller.
    const QFont before = QFont(window->font());
    const QFont after = find<QWidget>("BalleMaus")->font();
    EXPECT_EQ(after.family(), before.family());
    // int() cuts the lower bound down, so a fraction of a pixel never fails the test.
    EXPECT_GE(after.pixelSize(), int(before.pixelSize() * CaptionFitter::kSmallestShare));
}

}  // namespace
}  // namespace kelvor::test
