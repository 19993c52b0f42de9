// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without a running program: start-up state, layout, menus,
// keyboard, live display and manual control.

#include "tests/support/window_fixture.h"

#include "app/window/editor_source.h"
#include "app/window/protocol_pane.h"
#include "app/help/info_window.h"
#include "interpreter/run_state.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace kelvor::test {
namespace {

// Drives the main window through the shared window fixture with no interpreter program running,
// checking its start-up state, fixed widget layout, menus and help commands, tab and Alt-key
// handling, and the timer-driven motor, input and analog displays. Most tests call makeWindow
// first, then inspect widgets by object name through find, colour and timer, or read the window's
// state() table directly. Effects at the interface are observed through fixture members: box for
// the simulated interface, spy for recorded motor, clear, close and open calls, boxes for message
// boxes and dialogs, and sound for beeps. Several tests stop Timer1 and call its handler
// themselves, so motor commands go out only when the test chooses.
const QColor kRed = colourFromBgr(clRed);
const QColor kGreen = colourFromBgr(clGreen);
const QColor kLime = colourFromBgr(clLime);

TEST_F(WindowTest, StartsWithCaptionProtocolRedMarksAndTimers)
{
    makeWindow();
    EXPECT_EQ(window->objectName(), "FischerMain");
    EXPECT_EQ(window->windowTitle(), "Kelvor : Programmierumgebung für fischertechnik Interfaces");
    EXPECT_EQ(kApplicationTitle, "Programmierumgebung Kelvor");
    EXPECT_EQ(protocol(), QStringList{"Fehlermeldungen:"});
    EXPECT_EQ(find<QPlainTextEdit>("MemoEingabe")->toPlainText(), "");
    // An empty editor yields a program of zero lines, not one empty line.
    EXPECT_EQ(window->program().lineCount(), 0);
    // All three status marks start red before any flag or timer has been switched.
    for (const char* mark : {"Label2", "Label3", "Label4"})
        EXPECT_EQ(colour(mark), kRed) << mark;
    EXPECT_EQ(find<QLabel>("LabelX")->text(), "Analog X =");
    EXPECT_EQ(find<QLabel>("LabelY")->text(), "Analog Y =");
    EXPECT_EQ(find<QLabel>("LReady")->text(), "Ready");
    // Com4 is item 3 of the four ports, so the preselected port is the last one in the list.
    EXPECT_EQ(find<QComboBox>("ComboBox1")->currentText(), "Com4");
    EXPECT_EQ(find<QComboBox>("ComboBox1")->currentIndex(), 3);
    EXPECT_EQ(find<QComboBox>("ComboBox2")->currentText(), "1");
    const std::pair<const char*, QStringList> lists[] = {{"ComboBox1", {"Com1", "Com2", "Com3", "Com4"}},
                                                         {"ComboBox2", {"1", "2", "3", "4"}}};
    for (const auto& [name, expected] : lists) {
        QStringList items;
        for (int i = 0; i < find<QComboBox>(name)->count(); ++i)
            items.append(find<QComboBox>(name)->itemText(i));
        EXPECT_EQ(items, expected) << name;
    }
    EXPECT_FALSE(find<QPushButton>("Btest")->isEnabled());
    // MotorTable has five entries; the tests here index it by motor number 1 to 4.
    EXPECT_EQ(window->state().MotorZustand, (MotorTable{0, 0, 0, 0, 0}));

    struct Row {
        const char* name;
        int interval;
        bool active;
    };
    // Only Timer1, which refreshes the motors, runs from the start; Timer2 and Timer3 are switched
    // on by the Anzeige button in the input display test.
    for (const Row& row : {Row{"Timer1", 100, true}, Row{"Timer2", 300, false}, Row{"Timer3", 40, false}}) {
        QTimer* t = timer(row.name);
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_EQ(t->interval(), row.interval) << row.name;
        EXPECT_EQ(t->isActive(), row.active) << row.name;
    }
}

TEST_F(WindowTest, HasAFixedClientAreaAndItsOwnIcon)
{
    makeWindow();
    EXPECT_EQ(window->centralWidget()->size(), QSize(569, 363));
    // Equal minimum and maximum sizes, together with the absent maximize and minimize hints, keep
    // the frame at one size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The icon must supply a real 32 by 32 pixmap, not merely be non-null.
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
}

// Place within the parent, size, caption. Size -1: the label sizes itself.
struct Place {
    const char* name;
    const char* parent;
    // Only width is tested against -1, so a row with width -1 has its height left unchecked as
    // well.
    int x, y, width, height;
    // nullptr skips the caption check, while an empty string requires an empty caption, as for the
    // status marks Label2 to Label4.
    const char* caption;
};

// Panel2 (253 wide at x 0) and Panel1 (316 wide at x 253) together span the 569-pixel client width
// checked above.
const Place kPlaces[] = {
    {"Panel2", "ClientArea", 0, 0, 253, 363, nullptr},
    {"MemoEingabe", "Panel2", 16, 8, 217, 193, nullptr},
    {"MemoFehler", "Panel2", 16, 208, 217, 137, nullptr},
    {"Panel1", "ClientArea", 253, 0, 316, 363, nullptr},
    {"ComboBox1", "Panel1", 28, 24, 71, 21, nullptr},
    {"BInit", "Panel1", 112, 24, 75, 25, "Init"},
    {"Label4", "Panel1", 195, 26, 3, 13, ""},
    {"BTimer2", "Panel1", 217, 24, 75, 25, "Anzeige"},
    {"Label2", "Panel1", 88, 58, 3, 13, ""},
    {"BBreak", "Panel1", 113, 56, 75, 25, "Abbr&uch"},
    {"Label3", "Panel1", 195, 58, 3, 13, ""},
    {"Btest", "Panel1", 217, 56, 75, 25, "test"},
    {"Label1", "Panel1", 32, 92, -1, -1, "Motor Nr. "},
    {"ComboBox2", "Panel1", 81, 88, 33, 21, nullptr},
    {"BMotorlinks", "Panel1", 121, 88, 24, 25, "M-L"},
    {"BMotorrechts", "Panel1", 154, 88, 25, 25, "M-R"},
    {"BMotorStopp", "Panel1", 188, 88, 27, 25, "M-S"},
    {"BNeu", "ClientArea", 265, 136, 75, 25, "&Neu"},
    {"BLaden", "Panel1", 89, 136, 75, 25, "&Laden"},
    {"BEnde", "Panel1", 169, 136, 75, 25, "&Ende"},
    {"BMotoraus", "Panel1", 248, 136, 57, 57, "N&OT aus"},
    {"BStart", "Panel1", 10, 168, 75, 25, "&Start"},
    {"BSpeichern", "Panel1", 89, 168, 75, 25, "S&peichern"},
    {"BalleMaus", "Panel1", 169, 168, 75, 25, "alle Motorn &aus"},
    {"LReady", "Panel1", 14, 200, -1, -1, "Ready"},
    {"LabelX", "Panel1", 89, 200, -1, -1, "Analog X ="},
    {"LabelY", "Panel1", 167, 200, -1, -1, "Analog Y ="},
    {"panEingabe", "Panel1", 10, 220, 295, 36, nullptr},
    {"Label8", "Panel1", 16, 259, -1, -1, "E16"},
    {"Label9", "Panel1", 141, 259, -1, -1, "E9"},
    {"Label10", "Panel1", 165, 259, -1, -1, "E8"},
    {"Label11", "Panel1", 285, 259, -1, -1, "E1"},
    {"panAusgabe", "Panel1", 10, 278, 295, 36, nullptr},
    {"lblMotor8", "Panel1", 21, 320, 25, 18, "M8"},
    {"lblMotor7", "Panel1", 54, 320, 25, 18, "M7"},
    {"lblMotor6", "Panel1", 94, 320, 25, 18, "M6"},
    {"lblMotor5", "Panel1", 127, 320, 25, 18, "M5"},
    {"lblMotor4", "Panel1", 168, 320, 25, 18, "M4"},
    {"lblMotor3", "Panel1", 200, 320, 25, 18, "M3"},
    {"lblMotor2", "Panel1", 240, 320, 25, 18, "M2"},
    {"lblMotor1", "Panel1", 274, 320, 23, 18, "M1"},
};

// Returns the text of buttons and labels and an empty string for any other widget, so a caption
// row for a combo box or panel could only match an empty caption.
QString captionOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return {};
}

TEST_F(WindowTest, PlacesEveryComponentOfTheLayoutTable)
{
    makeWindow();
    for (const Place& row : kPlaces) {
        // The trace names the row in every failure, including an ASSERT that ends the test at the
        // first missing widget.
        SCOPED_TRACE(row.name);
        QWidget* widget = find<QWidget>(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), row.parent);
        EXPECT_EQ(widget->pos(), QPoint(row.x, row.y));
        if (row.width >= 0) {
            EXPECT_EQ(widget->size(), QSize(row.width, row.height));
        }
        if (row.caption) {
            EXPECT_EQ(captionOf(widget), QString::fromUtf8(row.caption));
        }
    }
}

TEST_F(WindowTest, PlacesTheInputAndOutputFamiliesWithTheirNumbers)
{
    makeWindow();
    // x positions per loop index, where index 0 is input 16 and index 15 is input 1; the wider
    // gaps after every fourth label split the row into groups of four.
    const int eingabeX[16] = {8, 24, 40, 56, 80, 96, 112, 128, 152, 166, 182, 198, 222, 238, 254, 270};
    // The output row follows the input row except in the last groups, e.g. 168 against 166 for
    // number 7 at index 9.
    const int drehX[16] = {8, 24, 40, 56, 80, 96, 112, 128, 152, 168, 184, 200, 224, 240, 256, 273};
    for (int i = 0; i < 16; ++i) {
        const int number = 16 - i;
        // Numbers are zero-padded to two digits, so number 7 gives lblEingabe07 and lblDreh07.
        const QString two = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        auto* input = window->findChild<QLabel*>("lblEingabe" + two);
        auto* output = window->findChild<QLabel*>("lblDreh" + two);
        ASSERT_TRUE(input && output) << number;
        EXPECT_EQ(input->parentWidget()->objectName(), "panEingabe");
        EXPECT_EQ(input->geometry(), QRect(eingabeX[i], 8, 14, 20)) << number;
        EXPECT_EQ(input->text(), "E");
        EXPECT_EQ(input->property("tag").toInt(), number);
        EXPECT_EQ(input->palette().color(QPalette::Window), buttonFace());
        EXPECT_EQ(output->parentWidget()->objectName(), "panAusgabe");
        EXPECT_EQ(output->geometry(), QRect(drehX[i], 8, 14, 20)) << number;
        // Even-numbered outputs read R and odd ones L, so lblDreh16 shows R and lblDreh01 shows L.
        EXPECT_EQ(output->text(), number % 2 == 0 ? "R" : "L");
        EXPECT_EQ(output->property("tag").toInt(), number);
        // FormShow filled the table with the label of the same number.
        EXPECT_EQ(window->findChild<QLabel*>("lblEingabe" + two), input);
    }
    // The output panel starts disabled, while the input panel gets its own background colour.
    EXPECT_FALSE(find<QWidget>("panAusgabe")->isEnabled());
    EXPECT_EQ(colour("panEingabe"), colourFromBgr(0xE0E0E0));
    EXPECT_EQ(find<QPushButton>("BMotoraus")->palette().color(QPalette::ButtonText), kRed);
}

TEST_F(WindowTest, MenusCarryTheirCaptions)
{
    makeWindow();
    EXPECT_EQ(window->menuBar()->objectName(), "MainMenu1");
    struct Row {
        const char* name;
        const char* caption;
    };
    // Captions are compared with their & mnemonic markers in place.
    for (const Row& row : {Row{"Neu1", "&Neu"}, Row{"Laden1", "&Laden"}, Row{"Speichern1", "S&peichern"},
                           Row{"Starten1", "&Starten"}, Row{"Beenden1", "&Beenden"}, Row{"Befehle1", "Befehle"},
                           Row{"Programm2", "Programm"}, Row{"Info1", "Info"}}) {
        auto* action = window->findChild<QAction*>(QLatin1String(row.name));
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption)) << row.name;
    }
    auto* programm = find<QMenu>("Programm1");
    auto* hilfe = find<QMenu>("Hilfe1");
    EXPECT_EQ(programm->title(), "Programm");
    EXPECT_EQ(hilfe->title(), "Hilfe");
    QStringList items;
    for (QAction* a : programm->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // Newer entries follow these.
    EXPECT_EQ(items.mid(0, 6), (QStringList{"Neu1", "Laden1", "Speichern1", "Starten1", "-", "Beenden1"}));
    // "Info" sits on the menu bar itself, after the two menus.
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[2]->objectName(), "Info1");
    // Info1 carries no submenu; triggering it selects help page 3 in the next test.
    EXPECT_EQ(bar[2]->menu(), nullptr);
}

TEST_F(WindowTest, HelpCommandsSetThePageAndShowTheHelpWindowModally)
{
    makeWindow();
    Tinfo info(window->state().HilfeSeite, window.get());
    // setHelpWindow hands this instance to the window, and the help commands below show it.
    window->setHelpWindow(&info);
    struct Row {
        const char* item;
        uint8_t page;
    };
    // Befehle1, Programm2 and Info1 select pages 1, 2 and 3; each trigger leaves its page in
    // HilfeSeite.
    for (const Row& row : {Row{"Befehle1", 1}, Row{"Programm2", 2}, Row{"Info1", 3}}) {
        window->findChild<QAction*>(QLatin1String(row.item))->trigger();
        EXPECT_EQ(window->state().HilfeSeite, row.page) << row.item;
    }
    // One modal info dialog is recorded per trigger, three in all.
    EXPECT_EQ(boxes.dialogs, (QStringList{"info", "info", "info"}));
}

TEST_F(WindowTest, OnlyThePanesAreInTheTabChain)
{
    makeWindow();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Any button, combo box or label with Tab focus fails here; other widget kinds are not
        // checked.
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << qPrintable(w->objectName());
        }
    }
    auto* editor = find<QPlainTextEdit>("MemoEingabe");
    auto* protocolPane = find<QPlainTextEdit>("MemoFehler");
    window->activateWindow();
    // Key clicks need the window to be active before they reach the focus widget, so the test
    // waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editor->setPlainText("BEEP\nMOTOR 1 LINKS");
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), protocolPane);
    // The caret is moved to the end so that the later check for position 0 shows that entering by
    // Tab reset it.
    editor->moveCursor(QTextCursor::End);
    // Entering the editor with Tab puts its caret at the start of the program.
    QTest::keyClick(protocolPane, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->textCursor().position(), 0);
    // The Tab presses changed focus only; no tab character entered the program text.
    EXPECT_EQ(editor->toPlainText(), "BEEP\nMOTOR 1 LINKS");
}

TEST_F(WindowTest, ProtocolCaretStaysAtTheStart)
{
    makeWindow();
    auto* pane = find<QPlainTextEdit>("MemoFehler");
    window->protocol().append("eins", ProtocolSink::kNoLine);
    // flush writes the pending line into the pane now, so the caret below moves inside actual
    // text.
    window->protocol().flush();
    pane->moveCursor(QTextCursor::End);
    window->protocol().append("zwei", ProtocolSink::kNoLine);
    // Serving events delivers the second line, after which the caret must be back at the start
    // with nothing selected.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->textCursor().position(), 0);
    EXPECT_FALSE(pane->textCursor().hasSelection());
    EXPECT_EQ(protocol(), (QStringList{"Fehlermeldungen:", "eins", "zwei"}));
}

TEST_F(WindowTest, AltShortcutsPressTheirButtons)
{
    makeWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Alt+U is the mnemonic of Abbr&uch and Alt+O that of N&OT aus; QTRY polls because the
    // shortcut may take effect after keyClick returns.
    QTest::keyClick(window.get(), Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(window->state().AbbruchFlag);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(sound.beeps, 1);
}

TEST_F(WindowTest, MotorRefreshSendsAllFourMotorsInOrderOnEveryTick)
{
    makeWindow();
    // Motor 2 gets code 1 and motor 4 code 2, the codes BMotorlinks and BMotorrechts produce in
    // the motor button test.
    window->state().MotorZustand[2] = 1;
    window->state().MotorZustand[4] = 2;
    // Earlier ticks are discarded; waiting for 12 entries means at least three full ticks of
    // Timer1.
    spy.motors.clear();
    QTRY_VERIFY(spy.motors.size() >= 12);
    const std::vector<LayerSpy::Motor> tick = {{1, 0}, {2, 1}, {3, 0}, {4, 2}};
    // Each block of four must be motors 1 to 4 in that order with their table codes; a trailing
    // partial block is ignored.
    for (size_t i = 0; i + 4 <= spy.motors.size(); i += 4)
        EXPECT_EQ(std::vector<LayerSpy::Motor>(spy.motors.begin() + long(i), spy.motors.begin() + long(i) + 4), tick)
            << "tick " << i / 4;
}

TEST_F(WindowTest, InputDisplayLightsOnlyTheLowEightInputs)
{
    makeWindow();
    // init opens the simulated interface on COM1 directly, without the Init button or its combo
    // box.
    window->init("COM1");
    // 0x0301 sets the bits for inputs 1, 9 and 10 (bit 0 is input 1, as 0x04 lighting input 3
    // shows below), yet only input 1 may light.
    box.setInputs(0x0301);
    // Anzeige starts both display timers and turns Label4 green.
    click("BTimer2");
    EXPECT_TRUE(timer("Timer2")->isActive());
    EXPECT_TRUE(timer("Timer3")->isActive());
    EXPECT_EQ(colour("Label4"), kGreen);
    // Calling the handler directly gives one refresh without waiting for the 300 ms interval.
    window->Timer2Timer();
    EXPECT_EQ(colour("LReady"), kLime);
    for (int k = 1; k <= 16; ++k) {
        const QString name = QStringLiteral("lblEingabe%1").arg(k, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(window->findChild<QLabel*>(name)->palette().color(QPalette::Window), k == 1 ? kLime : buttonFace())
            << k;
    }

    // No answer: LReady turns orange red, the inputs keep what they showed.
    click("BMotoraus");
    window->Timer2Timer();
    EXPECT_EQ(colour("LReady"), QColor(248, 15, 0));
    EXPECT_EQ(colour("lblEingabe01"), kLime);

    // The timer does it by itself; switched off again, everything stays frozen.
    window->init("COM1");
    box.setInputs(0x04);
    QTRY_COMPARE(colour("lblEingabe03"), kLime);
    EXPECT_EQ(colour("LReady"), kLime);
    // A second Anzeige click stops both timers and turns Label4 back to red.
    click("BTimer2");
    EXPECT_FALSE(timer("Timer2")->isActive());
    EXPECT_FALSE(timer("Timer3")->isActive());
    EXPECT_EQ(colour("Label4"), kRed);
}

TEST_F(WindowTest, AnalogDisplayWritesBothValuesInDecimal)
{
    makeWindow();
    window->init("COM1");
    box.setAnalog(0, 0);
    box.setAnalog(1, -7);
    // Channel 0 goes to LabelX and channel 1 to LabelY; the written text starts with AnalogX
    // without the space of the start-up caption.
    window->Timer3Timer();
    EXPECT_EQ(find<QLabel>("LabelX")->text(), "AnalogX = 0");
    EXPECT_EQ(find<QLabel>("LabelY")->text(), "AnalogY = -7");
    // A four-digit value is written in full.
    box.setAnalog(0, 1024);
    window->Timer3Timer();
    EXPECT_EQ(find<QLabel>("LabelX")->text(), "AnalogX = 1024");
}

TEST_F(WindowTest, MotorButtonsTakeTheMotorNumberFromTheComboBox)
{
    struct Row {
        const char* text;
        const char* button;
        bool sent;
        uint32_t motor;
        // Command expected both in MotorZustand and at the interface: 1 for M-L, 2 for M-R, 0 for
        // M-S.
        uint32_t code;
        const char* error;
    };
    // Texts 5 and 0 lie outside motors 1 to 4 and are ignored without a box, while a text that is
    // no integer raises a critical box with the conversion message.
    const Row rows[] = {
        {"3", "BMotorrechts", true, 3, 2, nullptr},
        {"1", "BMotorlinks", true, 1, 1, nullptr},
        {"4", "BMotorStopp", true, 4, 0, nullptr},
        {"5", "BMotorlinks", false, 0, 0, nullptr},
        {"0", "BMotorrechts", false, 0, 0, nullptr},
        {"abc", "BMotorlinks", false, 0, 0, "'abc' ist kein gültiger Integerwert."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row builds a fresh window, and the end of the loop tears it down, so no state, spy
        // entries or box output carry into the next row.
        makeWindow();
        // With Timer1 stopped, the only motor commands in spy come from the button.
        timer("Timer1")->stop();
        window->init("COM1");
        // A running motor 4 shows that rejected input leaves the table untouched and that M-S on
        // motor 4 really clears it.
        window->state().MotorZustand[4] = 1;
        spy.motors.clear();
        find<QComboBox>("ComboBox2")->setEditText(QString::fromUtf8(row.text));
        click(row.button);
        if (row.sent) {
            EXPECT_EQ(spy.motors, (std::vector<LayerSpy::Motor>{{row.motor, row.code}}));
            EXPECT_EQ(window->state().MotorZustand[row.motor], row.code);
            EXPECT_EQ(box.motorCommand(int(row.motor)), row.code);
        } else {
            EXPECT_TRUE(spy.motors.empty());
            EXPECT_EQ(window->state().MotorZustand, (MotorTable{0, 0, 0, 0, 1}));
        }
        if (row.error) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Critical);
            EXPECT_EQ(boxes.shown[0].title, kApplicationTitle);
            EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(row.error));
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        boxes.shown.clear();
        // Destroying the window and switching off and closing the interface lets the next row
        // start from an unopened interface.
        window.reset();
        box.writeAllOff();
        driver.closeInterface();
    }
}

TEST_F(WindowTest, AllOffStopsTheMotorsAtTheNextTick)
{
    makeWindow();
    timer("Timer1")->stop();
    window->init("COM1");
    click("BMotorlinks");
    EXPECT_EQ(box.motorCommand(1), 1);
    // BalleMaus only clears the table; the interface keeps running motor 1 until the next Timer1
    // tick sends the zeros.
    click("BalleMaus");
    EXPECT_EQ(window->state().MotorZustand, (MotorTable{0, 0, 0, 0, 0}));
    EXPECT_EQ(box.motorCommand(1), 1);
    window->Timer1Timer();
    EXPECT_EQ(box.motorCommand(1), 0);
}

TEST_F(WindowTest, EmergencyStopClosesAndTheNextInitResumesTheMotors)
{
    makeWindow();
    timer("Timer1")->stop();
    find<QComboBox>("ComboBox1")->setEditText("com1");
    click("BInit");
    ASSERT_TRUE(box.isOpen());
    click("BMotorlinks");
    // NOT aus beeps once, switches the motor off at the interface, clears and closes through the
    // driver, but leaves MotorZustand as it was.
    click("BMotoraus");
    EXPECT_EQ(sound.beeps, 1);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.motorCommand(1), 0);
    EXPECT_EQ(window->state().MotorZustand[1], 1);
    EXPECT_EQ(spy.clears, 1);
    EXPECT_EQ(spy.closes, 1);
    // Because the table still holds motor 1 running, the first tick after reopening switches it
    // back on.
    click("BInit");
    window->Timer1Timer();
    EXPECT_EQ(box.motorCommand(1), 1);
    // The port text went to the driver as it was typed.
    EXPECT_EQ(spy.opened, (QStringList{"com1 ok", "com1 ok"}));
}

TEST_F(WindowTest, InitFailureShowsTheInterfaceProblemBoxCentred)
{
    makeWindow();
    find<QComboBox>("ComboBox1")->setEditText("Com1");
    click("BInit");
    EXPECT_TRUE(boxes.shown.empty());
    click("BInit");  // already open
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Information);
    EXPECT_EQ(boxes.shown[0].title, "Information");
    // The fixed interface-problem text is followed by a blank line and the reason for the failure.
    EXPECT_EQ(boxes.shown[0].text, "InterfaceProblem : PortName, Strom, Kabel? Oder Interface bereits initialisiert?"
                                   "\n\nDas Interface ist bereits geöffnet.");
    EXPECT_TRUE(boxes.shown[0].centred);
    // A failed Init leaves the motor refresh timer running.
    EXPECT_TRUE(timer("Timer1")->isActive());
}

TEST_F(WindowTest, AbortButtonTogglesTheFlagAndItsMark)
{
    makeWindow();
    EXPECT_FALSE(window->state().AbbruchFlag);
    EXPECT_EQ(colour("Label2"), kRed);
    // The flag alternates with each click, and each click shows red for a set flag and green for a
    // cleared one, although the mark starts red with the flag clear.
    const bool flags[] = {true, false, true};
    const QColor marks[] = {kRed, kGreen, kRed};
    for (int i = 0; i < 3; ++i) {
        click("BBreak");
        EXPECT_EQ(window->state().AbbruchFlag, flags[i]) << i;
        EXPECT_EQ(colour("Label2"), marks[i]) << i;
    }
}

TEST_F(WindowTest, TestButtonIsDisabledButItsHandlerTogglesTheTraceFlag)
{
    makeWindow();
    // Btest is disabled, so the simulated click has no effect and the handler is called directly
    // below.
    click("Btest");
    EXPECT_FALSE(window->state().InfosFlag);
    window->BtestClick();
    EXPECT_TRUE(window->state().InfosFlag);
    // As with Label2, a set flag shows red and a cleared one green.
    EXPECT_EQ(colour("Label3"), kRed);
    window->BtestClick();
    EXPECT_FALSE(window->state().InfosFlag);
    EXPECT_EQ(colour("Label3"), kGreen);
}

TEST_F(WindowTest, ClosingSwitchesTheMotorsOffAndClosesTheInterface)
{
    makeWindow();
    window->init("COM1");
    click("BMotorrechts");
    bool closed = false;
    QObject::connect(window.get(), &TFischerMain::closed, [&] { closed = true; });
    // BEnde closes the window, which switches motor 1 off at the interface, clears once through
    // the driver and closes the interface.
    click("BEnde");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.motorCommand(1), 0);
    EXPECT_EQ(spy.clears, 1);
}

}  // namespace
}  // namespace kelvor::test
