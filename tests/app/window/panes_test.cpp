// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as the program, the protocol pane as the run protocol, and the Qt
// clock, Escape key and event pump.

#include "tests/support/window_fixture.h"

#include "app/window/editor_source.h"
#include "app/window/protocol_pane.h"
#include "app/window/qt_platform.h"

#include <QtGui/QTextBlock>

namespace kelvor::test {
namespace {

// Checks that the editor pane serves as the program, one program line per displayed row including
// wrapped rows, that the protocol pane collects, shows and trims messages, and how the Qt clock,
// Escape key and event pump behave. SourceRow feeds the parameterised EditorLines suite, and the
// WindowTest cases build the full window, while the last four tests use bare Qt objects without
// the fixture. Program text is set through setProgram or setLines and read back through lines,
// line, lineCount and revision, the last of which moves on every edit or re-wrap.
struct SourceRow {
    const char* name;
    const char* text;
    QStringList lines;
};

class EditorLines : public WindowTest, public ::testing::WithParamInterface<SourceRow> {};

TEST_P(EditorLines, EachDisplayedLineIsOneProgramLine)
{
    makeWindow();
    setProgram(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(window->program().lines(), GetParam().lines);
    EXPECT_EQ(window->program().lineCount(), GetParam().lines.size());
    // Reading one past the last line returns an empty string.
    EXPECT_EQ(window->program().line(int(GetParam().lines.size())), "");
}

// The rows pin the break rules: a final line break adds no line, a break after an empty last line
// does, and leading or trailing blanks survive.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditorLines,
    ::testing::Values(SourceRow{"empty", "", {}}, SourceRow{"one_line_break", "\n", {""}},
                      SourceRow{"final_break_not_counted", "BEEP\n", {"BEEP"}},
                      SourceRow{"two_final_breaks", "BEEP\n\n", {"BEEP", ""}},
                      SourceRow{"no_final_break", "BEEP\nDELAY 5", {"BEEP", "DELAY 5"}},
                      SourceRow{"blanks_kept", " INFOS  \n  ", {" INFOS  ", "  "}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, LongLinesWrapIntoSeveralProgramLines)
{
    makeWindow();
    // Sixty letters without a space cannot break at a word, so they must be split inside it.
    const QString word = QString(60, u'x');
    setProgram(word + "\nMOTOR 1 LINKS " + QString(40, u'a') + " BEEP\nBEEP");
    const QStringList lines = window->program().lines();
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.last(), "BEEP");
    // The pieces of each typed line join up to it again.
    EXPECT_EQ(lines.join(QString()), word + "MOTOR 1 LINKS " + QString(40, u'a') + " BEEPBEEP");

    // A narrower pane wraps more.
    const int before = window->program().lineCount();
    // Resizing the pane changes the wrapping, which counts as a new revision although no text was
    // edited.
    const uint64_t revision = window->program().revision();
    find<QPlainTextEdit>("MemoEingabe")->resize(120, 193);
    EXPECT_NE(window->program().revision(), revision);
    EXPECT_GT(window->program().lineCount(), before);
}

TEST_F(WindowTest, ProgramLinesAreTheRowsThePaneDisplays)
{
    // Lines of every kind that wraps differently: words, blanks at the break, long words
    // of wide and of narrow letters, tabs, hyphens, umlauts, wide and combining
    // characters, a line feed symbol, no-break spaces.
    const QStringList kinds{
        QStringLiteral("WIEDERHOLE SOLANGE E1 NICHT GESETZT UND NOCH VIEL MEHR WORTE HIER"),
        QStringLiteral("MOTOR 1 LINKS          MOTOR 2 RECHTS          MOTOR 3 AUS        x"),
        QString(90, u'w'),
        QString(150, u'i'),
        QStringLiteral("\tDELAY\t1000\t\tBEEP\tWENN E1 GESETZT DANN MOTOR 1 LINKS ; und weiter"),
        QStringLiteral("Zähler-Überlauf-Prüfung-mit-Bindestrichen-die-lang-genug-sind-zum-Umbrechen"),
        QStringLiteral("# Kommentar: 日本語のテキストと混ざった Zeile, die umbricht und umbricht"),
        QStringLiteral("Ae\u0308o\u0308u\u0308 kombinierte Zeichen ") + QString(30, u'e') + QStringLiteral("\u0301 Ende"),
        QStringLiteral("A") + QChar(kLineFeedSymbol) + QStringLiteral("B mit einem Zeilenvorschub darin und Text dahinter"),
        QStringLiteral("MOTOR\u00A01\u00A0LINKS mit\u00A0geschützten\u00A0Leerzeichen\u00A0und\u00A0mehr"),
        QStringLiteral("BEEP"),
    };
    // Each kind is repeated and cut at lengths 30, 38 and so on up to 150, giving 16 lines per
    // kind and 176 typed lines.
    QStringList typed;
    for (const QString& kind : kinds) {
        for (int length = 30; length <= 150; length += 8)
            typed << kind.repeated(3).left(length);
    }
    makeWindow();
    setProgram(typed.join(u'\n'));
    // Before the pane lays out every line below.
    const QStringList lines = window->program().lines();
    auto* editor = find<QPlainTextEdit>("MemoEingabe");
    QStringList shown;
    auto* layout = editor->document()->documentLayout();
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        // blockBoundingRect forces the layout of the block, so its QTextLayout reports the real
        // rows.
        layout->blockBoundingRect(block);
        for (int r = 0; r < block.layout()->lineCount(); ++r) {
            const QTextLine row = block.layout()->lineAt(r);
            // Rows are converted with fromPaneText before comparison, since lines() returns
            // program text.
            shown << fromPaneText(block.text().mid(row.textStart(), row.textLength()));
        }
    }
    // More rows than typed lines proves that wrapping actually happened.
    ASSERT_GT(shown.size(), typed.size());
    EXPECT_EQ(lines, shown);
}

TEST_F(WindowTest, TextFarTooLongToRunIsLaidOutOnlyWhenAllLinesAreNeeded)
{
    makeWindow();
    QStringList typed;
    // 290 short lines plus 10 lines of 80 letters, each of which wraps into several lines.
    for (int i = 0; i < 300; ++i)
        typed << (i < 290 ? QStringLiteral("INC Z1 %1").arg(i) : QString(80, u'x'));
    window->program().setLines(typed);
    EXPECT_GE(window->program().lineCount(), EditorSource::kExactLines);
    EXPECT_EQ(window->program().line(0), "INC Z1 0");
    EXPECT_EQ(window->program().line(255), "INC Z1 255");
    const QStringList all = window->program().lines();
    // Asking for all lines wraps the long ones, so the count exceeds the 300 typed lines and
    // lineCount agrees with it afterwards.
    EXPECT_GT(all.size(), 300);
    EXPECT_EQ(all.first(), "INC Z1 0");
    EXPECT_EQ(window->program().lineCount(), all.size());
    click("BStart");
    // Counter 1 stays at zero: the INC lines were not run for a text this long.
    EXPECT_EQ(window->state().Zaehler[1], 0);
}

TEST_F(WindowTest, EveryEditMovesTheRevisionAndReadingDoesNot)
{
    makeWindow();
    setProgram("BEEP");
    const uint64_t revision = window->program().revision();
    EXPECT_EQ(window->program().line(0), "BEEP");
    EXPECT_EQ(window->program().lineCount(), 1);
    // Reading line and lineCount left the revision where it was.
    EXPECT_EQ(window->program().revision(), revision);
    auto* editor = find<QPlainTextEdit>("MemoEingabe");
    editor->moveCursor(QTextCursor::End);
    // A single typed key is an edit and moves the revision forward.
    QTest::keyClicks(editor, "X");
    EXPECT_GT(window->program().revision(), revision);
    EXPECT_EQ(window->program().line(0), "BEEPX");
}

TEST_F(WindowTest, LineFeedInsideALineIsShownAsASymbolAndReadBack)
{
    makeWindow();
    window->program().setLines({"A\nB", "C"});
    // The editor shows the line feed as U+240A and ends its text with a line break after the last
    // line.
    EXPECT_EQ(find<QPlainTextEdit>("MemoEingabe")->toPlainText(), QString("A") + QChar(0x240A) + "B\nC\n");
    EXPECT_EQ(window->program().lines(), (QStringList{"A\nB", "C"}));
    // The protocol pane substitutes the same symbol in its messages.
    window->protocol().append("Fehler in Zeile 0 -> A\nB", 0);
    EXPECT_EQ(protocol().last(), QString("Fehler in Zeile 0 -> A") + QChar(0x240A) + "B");
}

TEST_F(WindowTest, ProtocolKeepsEmptyLinesAndClears)
{
    makeWindow();
    ProtocolPane& pane = window->protocol();
    // clear removes the heading line too, so the two appends are the only lines.
    pane.clear();
    pane.append("", ProtocolSink::kNoLine);
    pane.append("x", ProtocolSink::kNoLine);
    EXPECT_EQ(pane.lineCount(), 2);
    EXPECT_EQ(protocol(), (QStringList{"", "x"}));
    // Lines reach the pane by themselves when events are next served.
    pane.append("y", ProtocolSink::kNoLine);
    QCoreApplication::processEvents();
    // The empty first line survives as a leading break.
    EXPECT_EQ(find<QPlainTextEdit>("MemoFehler")->toPlainText(), "\nx\ny");
    pane.clear();
    EXPECT_EQ(find<QPlainTextEdit>("MemoFehler")->toPlainText(), "");
    EXPECT_EQ(pane.lineCount(), 0);
}

TEST(ProtocolPaneTest, DropsTheOldestLinesButTheFirstWhenItGrowsTooLong)
{
    QPlainTextEdit edit;
    ProtocolPane pane(edit, 100);
    pane.append("Kopf", ProtocolSink::kNoLine);
    // Kopf plus 104 numbered lines gives 105, five over the limit of 100.
    for (int i = 1; i <= 104; ++i)
        pane.append(QString::number(i), ProtocolSink::kNoLine);
    EXPECT_EQ(pane.lineCount(), 105);
    pane.flush();
    // Over the limit, the oldest lines after the first went, and a tenth more.
    EXPECT_EQ(pane.lineCount(), 90);
    EXPECT_EQ(edit.document()->blockCount(), 90);
    EXPECT_EQ(edit.document()->firstBlock().text(), "Kopf");
    EXPECT_EQ(edit.document()->findBlockByNumber(1).text(), "16");
    EXPECT_EQ(edit.document()->lastBlock().text(), "104");
    QStringList kept{"Kopf"};
    for (int i = 16; i <= 104; ++i)
        kept << QString::number(i);
    EXPECT_EQ(edit.toPlainText(), kept.join(u'\n'));
}

TEST(QtEscapeKeyTest, AnswersDownNowOrPressedSinceTheLastQuery)
{
    QWidget widget;
    QtEscapeKey escape;
    EXPECT_FALSE(escape.escapePressed());
    // QtEscapeKey is not attached to the widget, yet it sees a press sent to it.
    QTest::keyPress(&widget, Qt::Key_Escape);
    EXPECT_TRUE(escape.escapePressed());
    EXPECT_TRUE(escape.escapePressed());  // still down
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(escape.escapePressed());
    QTest::keyClick(&widget, Qt::Key_Escape);  // pressed and released before the query
    EXPECT_TRUE(escape.escapePressed());
    // A press already answered is not reported a second time.
    EXPECT_FALSE(escape.escapePressed());
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_FALSE(escape.escapePressed());
}

TEST(QtEventPumpTest, ServesPendingEventsAndReturnsFromIdle)
{
    QtEventPump pump;
    int served = 0;
    QTimer::singleShot(0, [&] { ++served; });
    pump.processEvents();
    EXPECT_EQ(served, 1);
    QTimer::singleShot(0, [&] { ++served; });
    pump.idle(100000);  // returns after the event, or after one poll period at most
    EXPECT_EQ(served, 2);
    // idle with 0 or a small value must return as well.
    pump.idle(0);
    pump.idle(3);
}

TEST(QtClockTest, IsMonotonic)
{
    QtClock clock;
    const uint32_t a = clock.tickCount();
    QTest::qSleep(5);
    const uint32_t b = clock.tickCount();
    // Unsigned subtraction keeps b - a correct across a counter wrap; the bound of 4 ms for a 5 ms
    // sleep allows for tick rounding.
    EXPECT_GE(b - a, 4u);
}

}  // namespace
}  // namespace kelvor::test
