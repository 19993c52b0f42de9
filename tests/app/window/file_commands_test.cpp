// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Neu, Laden and Speichern with their dialogs answered by the test.

#include "tests/support/window_fixture.h"

#include "app/window/editor_source.h"
#include "app/window/file_commands.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>

namespace kelvor::test {
namespace {

// expectErrorBox wants exactly one critical box with the application title and text, then clears
// the list so the next check starts empty.
class FileCommandsTest : public FileWindowTest {
protected:
    void expectErrorBox(const QString& text)
    {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Critical);
        EXPECT_EQ(boxes.shown[0].title, kApplicationTitle);
        EXPECT_EQ(boxes.shown[0].text, text);
        boxes.shown.clear();
    }
};

TEST_F(FileCommandsTest, SaveNewAndLoadGiveTheProgramBackByteForByte)
{
    typeProgram({"MOTOR 1 LINKS", "DELAY 500"});
    files.saveAnswers = {path("prog")};
    click("BSpeichern");
    // The chosen name gets .ffl, and each line is written with CR LF, the last one too.
    EXPECT_EQ(bytes("prog.ffl"), "MOTOR 1 LINKS\r\nDELAY 500\r\n");
    EXPECT_TRUE(boxes.shown.empty());

    // An extra protocol line shows that Neu resets the protocol to its heading.
    window->protocol().append("x", ProtocolSink::kNoLine);
    window->findChild<QAction*>("Neu1")->trigger();
    EXPECT_EQ(editorText(), "");
    EXPECT_EQ(protocol(), QStringList{"Fehlermeldungen:"});

    files.openAnswers = {path("prog")};
    click("BLaden");
    // Loading splits at CR LF and gives the lines without their ends.
    EXPECT_EQ(window->program().lines(), (QStringList{"MOTOR 1 LINKS", "DELAY 500"}));
    // Loading leaves the protocol alone.
    EXPECT_EQ(protocol(), QStringList{"Fehlermeldungen:"});

    // The Speichern menu entry writes the same bytes as the button.
    files.saveAnswers = {path("again.ffl")};
    window->findChild<QAction*>("Speichern1")->trigger();
    EXPECT_EQ(bytes("again.ffl"), bytes("prog.ffl"));
}

// The open dialog starts with the name last chosen in it; the save dialog with the
// file last loaded or saved.
TEST_F(FileCommandsTest, EachDialogStartsWithTheNameLastChosenInIt)
{
    setProgram("BEEP");
    writeBytes("a.ffl", "BEEP\r\n");
    // An empty answer stands for a cancelled dialog.
    files.saveAnswers = {path("s1"), QString(), path("s2")};
    files.openAnswers = {path("a"), QString()};
    click("BSpeichern");
    click("BLaden");
    click("BSpeichern");  // cancelled
    click("BLaden");      // cancelled
    click("BSpeichern");
    // The save dialog starts empty, then with the loaded a.ffl, which a cancelled save leaves; the
    // open dialog starts with a as it was typed.
    EXPECT_EQ(files.saveStarts, (QStringList{"", path("a.ffl"), path("a.ffl")}));
    EXPECT_EQ(files.openStarts, (QStringList{"", path("a")}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing)
{
    setProgram("BEEP\n");
    click("BLaden");
    click("BSpeichern");
    EXPECT_EQ(editorText(), "BEEP\n");
    // Both dialogs are cancelled, so the folder stays empty.
    EXPECT_TRUE(QDir(path(".")).entryList(QDir::Files).isEmpty());
}

TEST_F(FileCommandsTest, FileNameRuleAppendsFflUnlessAFullStopIsFourthFromTheEnd)
{
    struct Row {
        const char* chosen;
        const char* written;
    };
    setProgram("BEEP");
    // .ffl is appended unless a full stop is fourth from the end: x.txt stays, x.ab and prog.c get
    // it.
    for (const Row& row : {Row{"prog", "prog.ffl"}, Row{"prog.ffl", "prog.ffl"}, Row{"x.txt", "x.txt"},
                           Row{"x.ab", "x.ab.ffl"}, Row{"prog.c", "prog.c.ffl"}}) {
        files.saveAnswers = {path(QString::fromUtf8(row.chosen))};
        click("BSpeichern");
        EXPECT_EQ(bytes(QString::fromUtf8(row.written)), "BEEP\r\n") << row.chosen;
    }
    // Loading applies the same rule, so x.ab reads x.ab.ffl.
    files.openAnswers = {path("x.ab")};
    click("BLaden");
    EXPECT_EQ(window->program().lines(), QStringList{"BEEP"});
}

TEST_F(FileCommandsTest, FailedLoadKeepsTheProgramInTheEditor)
{
    setProgram("MOTOR 1 LINKS\n");
    files.openAnswers = {path("fehlt")};
    click("BLaden");
    // fehlt becomes fehlt.ffl, which doesn't exist; a missing folder gives the other message.
    expectErrorBox("Datei nicht gefunden.");
    EXPECT_EQ(editorText(), "MOTOR 1 LINKS\n");

    files.openAnswers = {path("kein/ordner.ffl")};
    click("BLaden");
    expectErrorBox("Ungültiger Dateiname.");
    EXPECT_EQ(editorText(), "MOTOR 1 LINKS\n");
    // The busy cursor of the reading is gone.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The window goes on after the box.
    click("BBreak");
    EXPECT_TRUE(window->state().AbbruchFlag);
}

TEST_F(FileCommandsTest, LineThatCodePage1252CannotHoldIsRefusedAndTheOldFileStays)
{
    writeBytes("prog.ffl", "ALT\r\n");
    // U+263A has no place in code page 1252, so saving the second line fails.
    setProgram(QString("BEEP\nMOTOR 1 LINKS ") + QChar(0x263A));
    files.saveAnswers = {path("prog.ffl")};
    click("BSpeichern");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Critical);
    // The message names the line.
    const QString text = boxes.shown[0].text;
    EXPECT_TRUE(text.contains("Zeile") && text.contains(u'2')) << qPrintable(text);
    // The old file keeps its bytes: nothing is written when a line can't be encoded.
    EXPECT_EQ(bytes("prog.ffl"), "ALT\r\n");
}

TEST_F(FileCommandsTest, SavesMoreThan255Lines)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("INC Z1 %1").arg(i);
    window->program().setLines(lines);
    files.saveAnswers = {path("lang.ffl")};
    click("BSpeichern");
    // All 300 lines are written, in order and with CR LF each.
    EXPECT_EQ(bytes("lang.ffl"), (lines.join("\r\n") + "\r\n").toLatin1());
}

TEST_F(FileCommandsTest, OddFilesLoadAsTheirLinesAndSaveBackUnchanged)
{
    struct Row {
        const char* name;
        QByteArray content;
        QStringList lines;
        QByteArray saved;
    };
    // A bare LF stays inside a line, an empty file is one empty line, a Ctrl-Z ends the text, a
    // final empty line is kept, and code page 1252 bytes and trailing blanks come back unchanged.
    const Row rows[] = {
        {"lf_only", "A\nB\r\nC", {"A\nB", "C"}, "A\nB\r\nC\r\n"},
        {"empty", "", {""}, "\r\n"},
        {"ctrl_z", "A\r\nB\r\nC\x1A" "D\r\nE", {"A", "B", "C"}, "A\r\nB\r\nC\r\n"},
        {"final_empty_line", "A\r\n\r\n", {"A", ""}, "A\r\n\r\n"},
        {"blanks_and_umlauts", "motor 1 links  \r\n# Gr\xFC\xDF" "e \x80\r\n", {"motor 1 links  ", "# Grüße €"},
         "motor 1 links  \r\n# Gr\xFC\xDF" "e \x80\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes("in.ffl", row.content);
        files.openAnswers = {path("in.ffl")};
        click("BLaden");
        EXPECT_EQ(window->program().lines(), row.lines);
        files.saveAnswers = {path("out.ffl")};
        click("BSpeichern");
        EXPECT_EQ(bytes("out.ffl"), row.saved);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(FileCommandsTest, WrappedLinesAreSavedAsTheirDisplayedPieces)
{
    // 80 x's wrap, so the program has more than two lines and the file gets each piece as a line.
    const QString longLine = QString(80, u'x');
    setProgram(longLine + "\nBEEP\n");
    const QStringList lines = window->program().lines();
    ASSERT_GT(lines.size(), 2);
    files.saveAnswers = {path("wrap.ffl")};
    click("BSpeichern");
    EXPECT_EQ(bytes("wrap.ffl"), (lines.join("\r\n") + "\r\n").toLatin1());
}

TEST_F(FileCommandsTest, FailedSaveShowsTheErrorBox)
{
    setProgram("BEEP");
    files.saveAnswers = {path("kein/ordner.ffl")};
    click("BSpeichern");
    expectErrorBox("Ungültiger Dateiname.");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FileCommandsTest, LineNumbersGetRoomForTheLinesOfTheLoadedFile)
{
    auto* gutter = find<QPlainTextEdit>("MemoEingabe")->findChild<QWidget*>("Zeilennummern");
    writeBytes("kurz.ffl", "BEEP\r\n");
    // 12000 lines need wider numbers than one line, so the gutter grows; clearing the editor
    // shrinks it again.
    writeBytes("lang.ffl", QByteArray("BEEP\r\n").repeated(12000));
    window->loadFile(path("kurz.ffl"));
    const int narrow = gutter->width();
    window->loadFile(path("lang.ffl"));
    EXPECT_GT(gutter->width(), narrow);
    // The room made for the long file goes with it.
    ASSERT_TRUE(window->files().clearEditor());
    EXPECT_EQ(gutter->width(), narrow);
}

TEST_F(FileCommandsTest, FileFromTheCommandLineIsLoadedAsGiven)
{
    writeBytes("start.ffl", "BEEP\r\nDELAY 5\r\n");
    window->loadFile(path("start.ffl"));
    EXPECT_EQ(window->program().lines(), (QStringList{"BEEP", "DELAY 5"}));
    // A name from the command line gets no ending, so start isn't found though start.ffl exists,
    // and the loaded program stays.
    window->loadFile(path("start"));
    expectErrorBox("Datei nicht gefunden.");
    EXPECT_EQ(window->program().lines(), (QStringList{"BEEP", "DELAY 5"}));
}

}  // namespace
}  // namespace kelvor::test
