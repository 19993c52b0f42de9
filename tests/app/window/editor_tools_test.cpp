// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program editor's tools: line numbers inside the pane, checking while typing,
// the keys of the menu entries.

#include "tests/support/window_fixture.h"

#include "app/window/debug_controller.h"
#include "app/window/line_checker.h"
#include "app/window/program_editor.h"

#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtGui/QTextBlock>
#include <QtWidgets/QMenu>

namespace kelvor::test {
namespace {

// Clears the remembered line-number choice before each test so the gutter starts shown; each test
// builds its window itself.
class EditorTools : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QSettings().remove(DebugController::kLineNumbersKey);
    }
    // The program editor is the widget named MemoEingabe.
    ProgramEditor* editor() { return find<ProgramEditor>("MemoEingabe"); }
    QAction* action(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(EditorTools, GutterLiesInsideTheEditorAndCanBeSwitchedOffForGood)
{
    makeWindow();
    ProgramEditor* e = editor();
    // The gutter lives inside the editor's own rectangle: the editor's geometry stays the same
    // with and without numbers, and the text viewport starts right of the gutter.
    EXPECT_EQ(e->geometry(), QRect(16, 8, 217, 193));
    auto* gutter = e->findChild<QWidget*>("Zeilennummern");
    ASSERT_NE(gutter, nullptr);
    EXPECT_TRUE(gutter->isVisible());
    EXPECT_GT(e->viewport()->geometry().left(), gutter->geometry().left());

    QAction* numbers = action("Zeilennummern1");
    ASSERT_NE(numbers, nullptr);
    EXPECT_TRUE(numbers->isCheckable());
    EXPECT_TRUE(numbers->isChecked());
    // Triggering the checkable entry hides the gutter and stores the choice under kLineNumbersKey,
    // which the next window reads.
    numbers->trigger();
    EXPECT_FALSE(gutter->isVisible());
    EXPECT_EQ(e->geometry(), QRect(16, 8, 217, 193));

    // A new window remembers the choice.
    window.reset();
    makeWindow();
    EXPECT_FALSE(action("Zeilennummern1")->isChecked());
    EXPECT_FALSE(editor()->findChild<QWidget*>("Zeilennummern")->isVisible());
}

TEST_F(EditorTools, LineNumbersAreProgramLinesAlsoWhereALineWraps)
{
    makeWindow();
    // Four lines are given, but the 60 x's wrap in the pane, so the program counts more than four
    // lines: each displayed piece is a program line of its own.
    setProgram("BEEP\n" + QString(60, u'x') + "\n\nMOTOR 1 LINKS\n");
    EditorSource& program = window->program();
    ASSERT_GT(program.lineCount(), 4);  // the long line wraps
    ProgramEditor* e = editor();
    // For every program line, positionOfLine and lineAt must undo each other, and the text from
    // that position to the end of the displayed line must be the program's line.
    for (int i = 0; i < program.lineCount(); ++i) {
        const int position = e->positionOfLine(i);
        ASSERT_GE(position, 0) << i;
        EXPECT_EQ(e->lineAt(position), i);
        QTextCursor c(e->document());
        c.setPosition(position);
        // EndOfLine stops at the end of the displayed line, not of the text block, which is what
        // gives each wrapped piece on its own.
        c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        EXPECT_EQ(c.selectedText(), program.line(i)) << i;
    }
    // The empty line after the final line break is no program line.
    EXPECT_EQ(e->positionOfLine(program.lineCount()), -1);
}

TEST_F(EditorTools, FaultyLinesAreMarkedAfterTypingAndStillRun)
{
    makeWindow();
    typeProgram({"BEEP", "MOTOR 5 LINKS", "INC Z0 1", "BIS ESC", "BEEP"});
    ProgramEditor* e = editor();
    // Typing only starts the checker's timer: no marks exist until kDelayMs has passed, and the
    // extra 100 ms allows for a late timer.
    EXPECT_TRUE(e->marks().empty());
    EXPECT_TRUE(window->debug().checker().pending());
    QTest::qWait(LineChecker::kDelayMs + 100);
    // Marks are kept in line order: the motor line is an error, the lone BIS only a warning.
    ASSERT_EQ(e->marks().size(), 3u);
    // The tooltip: the protocol's text, then what is wrong in plain words.
    EXPECT_EQ(e->markText(1), "Fehler in Zeile 1 -> MOTOR 5 LINKS\nMotor 5 gibt es nicht: erlaubt sind 1 bis 4.");
    EXPECT_EQ(e->marks()[0].kind, ProgramEditor::MarkKind::Error);
    EXPECT_EQ(e->markText(2),
              "Nur max. 9 Zähler !! Fehler in Zeile 2\nZähler gibt es nur von Z1 bis Z9; Z0 gibt es nicht.");
    EXPECT_EQ(e->markText(3), "Keine offene Schleife in Zeile 3\nVor diesem BIS fehlt ein „WIEDERHOLE SOLANGE“, "
                              "das die Schleife beginnt.");
    EXPECT_EQ(e->marks()[2].kind, ProgramEditor::MarkKind::Warning);

    click("BStart");
    EXPECT_EQ(sound.beeps, 2);
    EXPECT_TRUE(protocol().contains("Fehler in Zeile 1 -> MOTOR 5 LINKS"));

    // Mending the line takes its mark away.
    QTextCursor c(e->document());
    // Offset 6 is the motor number in MOTOR 5 LINKS; replacing it by 4 makes the line valid.
    c.setPosition(e->positionOfLine(1) + 6);
    c.deleteChar();
    c.insertText("4");
    // checkNow checks at once instead of waiting for the delay.
    window->debug().checker().checkNow();
    EXPECT_EQ(e->markText(1), "");
    EXPECT_EQ(e->marks().size(), 2u);
}

TEST_F(EditorTools, MenuEntriesShowTheirKeys)
{
    makeWindow();
    // Each menu entry by object name with the key it must carry.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"Neu1", QKeySequence("Ctrl+N")},       {"Laden1", QKeySequence("Ctrl+O")},
        {"SofortSpeichern1", QKeySequence("Ctrl+S")}, {"Starten1", QKeySequence("F5")},
        {"Beenden1", QKeySequence("Ctrl+Q")},   {"Befehle1", QKeySequence("F1")},
    };
    for (const auto& [name, key] : keys) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_EQ(action(name)->shortcut(), key) << name;
    }
    // Ctrl+S saves in one step; the "Speichern" entry keeps its dialog and no key.
    EXPECT_TRUE(action("Speichern1")->shortcut().isEmpty());
    // The entries of the Parts keep their captions and order; new ones come after.
    const QList<QAction*> entries = window->findChild<QMenu*>("Programm1")->actions();
    QStringList names;
    for (QAction* a : entries)
        names.append(a->objectName());
    // Only the first six entries are compared, so entries added after them, such as Verlauf1,
    // don't break the test.
    EXPECT_EQ(names.mid(0, 6), (QStringList{"Neu1", "Laden1", "Speichern1", "Starten1", "N1", "Beenden1"}));
    EXPECT_EQ(action("Starten1")->text(), "&Starten");
}

}  // namespace
}  // namespace kelvor::test

namespace kelvor::test {
namespace {

// Breakpoint tests use the same fixture as the editor tools.
class Breakpoints : public EditorTools {};

TEST_F(Breakpoints, MoveWithTheirLineAndVanishWithIt)
{
    makeWindow();
    setProgram("BEEP\nDELAY 10\nMOTOR 1 LINKS\nBEEP\n");
    ProgramEditor* e = editor();
    e->toggleBreakpoint(2);
    EXPECT_EQ(e->breakpointLines(), std::vector<int>{2});

    // A line typed above moves it down.
    QTextCursor c(e->document());
    // A new cursor stands at position 0, so the inserted line goes before the first.
    c.insertText("INFOS\n");
    EXPECT_EQ(e->breakpointLines(), std::vector<int>{3});
    // Deleting the line above moves it up again.
    c.setPosition(0);
    // Selecting from the start to the next block and removing it deletes the whole first line with
    // its line break.
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_EQ(e->breakpointLines(), std::vector<int>{2});

    // Deleting its line takes it away; the line that moves up has none.
    c.setPosition(e->positionOfLine(2));
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_EQ(e->breakpointLines(), std::vector<int>{});
    EXPECT_EQ(window->program().line(2), "BEEP");
}

TEST_F(Breakpoints, LineJoinedToTheOneAboveLosesItsBreakpoint)
{
    makeWindow();
    setProgram("BEEP\nDELAY 10\nMOTOR 1 LINKS\n");
    ProgramEditor* e = editor();
    e->toggleBreakpoint(1);
    e->toggleBreakpoint(2);
    e->toggleBreakpoint(2);
    EXPECT_EQ(e->breakpointLines(), std::vector<int>{1});
    // Backspace at the start of line 1 joins it to line 0: line 1 is gone.
    QTextCursor c(e->document());
    c.setPosition(e->positionOfLine(1));
    c.deletePreviousChar();
    EXPECT_EQ(e->breakpointLines(), std::vector<int>{});
}

}  // namespace
}  // namespace kelvor::test

namespace kelvor::test {
namespace {

// Leads from a protocol line to the program line that wrote it.
class ProtocolToLine : public EditorTools {
protected:
    QPlainTextEdit* pane() { return find<QPlainTextEdit>("MemoFehler"); }
    // The protocol line that reads [text].
    int protocolLine(const QString& text)
    {
        // The index is that of the whole line equal to text; -1 fails the expectation but is still
        // returned.
        const int i = int(protocol().indexOf(text));
        EXPECT_GE(i, 0) << text.toStdString();
        return i;
    }
    // The caret's program line, counting wrapped pieces as lines.
    int caretLine() { return editor()->lineAt(editor()->textCursor().position()); }
    void doubleClick(int protocolLine)
    {
        QTextCursor c(pane()->document()->findBlockByNumber(protocolLine));
        // The caret rectangle of the line's start is thin, so 4 px to the right lands the double
        // click on the line's text.
        QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, pane()->cursorRect(c).center() + QPoint(4, 0));
    }
};

TEST_F(ProtocolToLine, DoubleClickOrEnterLeadsToTheLineThatWroteIt)
{
    makeWindow();
    // Zero-based: 0 the comment, 1 an empty line, 2 the loop start, 3 an unknown command, 4 the
    // BIS ending the loop.
    setProgram("# Kommentar\n\nWIEDERHOLE SOLANGE\nhallo welt\nBIS Z1= 0\nBEEP\n");
    click("BStart");
    struct Row {
        const char* text;
        int line;
    };
    for (const Row& row : {Row{"# Kommentar", 0}, Row{"Leerzeile in Zeile 1", 1}, Row{"Beginne Schleife", 2},
                           Row{"Fehler in Zeile 3 -> hallo welt", 3}, Row{"Ende der Schleife. Abbruchbedingung erfüllt!", 4}}) {
        SCOPED_TRACE(row.text);
        // The caret goes back to the start before each double click, so only a jump can move it.
        editor()->setTextCursor(QTextCursor(editor()->document()));
        doubleClick(protocolLine(row.text));
        EXPECT_EQ(caretLine(), row.line);
        EXPECT_TRUE(editor()->hasFocus());
    }

    // Enter on the line with the caret.
    pane()->setFocus();
    QTextCursor c(pane()->document()->findBlockByNumber(protocolLine("Fehler in Zeile 3 -> hallo welt")));
    pane()->setTextCursor(c);
    // Return in the pane leads from the caret's protocol line like a double click.
    QTest::keyClick(pane(), Qt::Key_Return);
    EXPECT_EQ(caretLine(), 3);

    // The run's frame lines were written by no program line: the caret stays.
    editor()->setTextCursor(QTextCursor(editor()->document()));
    doubleClick(protocolLine("# Interpret Start"));
    EXPECT_EQ(caretLine(), 0);
}

TEST(ProtocolPaneLines, ProgramLinesStayInStepWhenOldLinesAreDropped)
{
    QPlainTextEdit edit;
    // 41 lines go into a pane that drops old ones, so the map from pane line to program line must
    // drop the same lines.
    ProtocolPane pane(edit, 10);
    pane.append("Titel", ProtocolSink::kNoLine);
    for (int i = 0; i < 40; ++i)
        pane.append(QString::number(i % 200), i % 200);
    // flush writes pending lines into the edit; only then must lineCount match the text.
    pane.flush();
    const QStringList lines = edit.toPlainText().split(u'\n');
    ASSERT_EQ(pane.lineCount(), int(lines.size()));
    EXPECT_EQ(pane.programLineOf(0), ProtocolSink::kNoLine);
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_EQ(pane.programLineOf(i), lines[i].toInt()) << i;
    // One past the last line has no program line.
    EXPECT_EQ(pane.programLineOf(int(lines.size())), ProtocolSink::kNoLine);
}

}  // namespace
}  // namespace kelvor::test

namespace kelvor::test {
namespace {

TEST_F(EditorTools, TheCurrentLineIsPaintedAcrossThePane)
{
    makeWindow();
    setProgram("BEEP\nDELAY 10\nBEEP\n");
    ProgramEditor* e = editor();
    const QImage before = e->viewport()->grab().toImage();
    e->setCurrentLine(1);
    const QImage after = e->viewport()->grab().toImage();
    QTextCursor c(e->document());
    c.setPosition(e->positionOfLine(1));
    // Three pixels from the viewport's right edge, far past the short text, so only a full-width
    // highlight changes this pixel.
    const QPoint right(e->viewport()->width() - 3, e->cursorRect(c).center().y());
    EXPECT_NE(before.pixel(right), after.pixel(right));
    QTextCursor first(e->document());
    const QPoint rightOfFirst(right.x(), e->cursorRect(first).center().y());
    EXPECT_EQ(before.pixel(rightOfFirst), after.pixel(rightOfFirst));
}

}  // namespace
}  // namespace kelvor::test
