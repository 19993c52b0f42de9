// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing typed is lost without a question: "Neu", "Laden", "Ende" and the close box
// ask about edits that were not saved; the save dialog starts where the user was and
// asks before it replaces a file other than the program's own; Ctrl+S saves in one step.

#include "tests/support/window_fixture.h"

#include "app/window/file_commands.h"

#include <QtCore/QDir>
#include <QtWidgets/QMenuBar>

namespace kelvor::test {
namespace {

class UnsavedEditsTest : public FileWindowTest {
protected:
    void SetUp() override
    {
        FileWindowTest::SetUp();
        QObject::connect(window.get(), &TFischerMain::closed, [this] { ++closes; });
    }

    void trigger(const char* action) { window->findChild<QAction*>(QLatin1String(action))->trigger(); }
    // Types [text] over the whole of the editor's text.
    void retype(const QString& text)
    {
        editor()->setFocus();
        editor()->selectAll();
        QTest::keyClicks(editor(), text);
    }
    void pressCtrlS() { QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier); }

    int closes = 0;
};

TEST_F(UnsavedEditsTest, AnUneditedTextIsNeverAskedAbout)
{
    writeBytes("prog.ffl", "BEEP\r\n");
    files.openAnswers = {path("prog.ffl"), path("prog.ffl")};
    click("BLaden");
    click("BNeu");
    click("BLaden");
    // Edited and edited back by undo counts as unedited.
    typeProgram({"X"});
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), "BEEP\n");
    click("BEnde");
    EXPECT_TRUE(boxes.questions.isEmpty());
    EXPECT_EQ(closes, 1);
}

TEST_F(UnsavedEditsTest, EveryCommandThatGivesUpTheTextAsksFirst)
{
    writeBytes("andere.ffl", "CLOSE\r\n");
    // Every way to give up the text, as the user reaches it.
    const struct {
        const char* name;
        std::function<void()> give;
    } commands[] = {
        {"Neu button", [this] { click("BNeu"); }},
        {"Neu menu", [this] { trigger("Neu1"); }},
        {"Laden", [this] { click("BLaden"); }},
        {"Ende", [this] { click("BEnde"); }},
        {"Beenden", [this] { trigger("Beenden1"); }},
        {"close box", [this] { window->close(); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const bool closing = QByteArray(command.name) == "Ende" || QByteArray(command.name) == "Beenden" ||
                             QByteArray(command.name) == "close box";
        const QString typed = QStringLiteral("MOTOR 1 LINKS");

        // Abbrechen: everything stays, no dialog opens.
        window->show();
        editor()->clear();
        typeProgram({typed});
        boxes.questions.clear();
        files.openStarts.clear();
        closes = 0;
        boxes.unsavedAnswers = {UnsavedAnswer::Cancel};
        command.give();
        EXPECT_EQ(boxes.questions.size(), 1);
        EXPECT_EQ(editorText(), typed);
        EXPECT_TRUE(files.openStarts.isEmpty());
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(window->isVisible());

        // Speichern, but the save dialog is cancelled: still everything stays.
        boxes.unsavedAnswers = {UnsavedAnswer::Save};
        files.saveAnswers.clear();
        command.give();
        EXPECT_EQ(editorText(), typed);
        EXPECT_EQ(closes, 0);

        // Speichern: the text is saved, then the command goes on.
        boxes.unsavedAnswers = {UnsavedAnswer::Save};
        files.saveAnswers = {path("gerettet")};
        files.openAnswers = {path("andere.ffl")};
        command.give();
        EXPECT_EQ(bytes("gerettet.ffl"), "MOTOR 1 LINKS\r\n");
        EXPECT_EQ(closes, closing ? 1 : 0);
        if (!closing) {
            EXPECT_NE(editorText(), typed);
        }
        QFile::remove(path("gerettet.ffl"));

        // Verwerfen: the command goes on without saving.
        window->show();
        editor()->clear();
        typeProgram({typed});
        closes = 0;
        boxes.unsavedAnswers = {UnsavedAnswer::Discard};
        files.openAnswers = {path("andere.ffl")};
        command.give();
        EXPECT_EQ(closes, closing ? 1 : 0);
        if (!closing) {
            EXPECT_NE(editorText(), typed);
        }
        EXPECT_FALSE(QFile::exists(path("gerettet.ffl")));
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(UnsavedEditsTest, AFailedSaveKeepsTheText)
{
    editor()->insertPlainText("MOTOR 1 ✓");
    boxes.unsavedAnswers = {UnsavedAnswer::Save};
    files.saveAnswers = {path("prog.ffl")};
    click("BNeu");
    EXPECT_EQ(editorText(), "MOTOR 1 ✓");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Critical);
    EXPECT_FALSE(QFile::exists(path("prog.ffl")));
}

TEST_F(UnsavedEditsTest, UndoBringsTheTextBackAfterNeuAndLaden)
{
    writeBytes("prog.ffl", "BEEP\r\n");
    typeProgram({"MOTOR 1 LINKS"});
    click("BNeu");
    EXPECT_EQ(editorText(), "");
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), "MOTOR 1 LINKS");

    files.openAnswers = {path("prog.ffl")};
    click("BLaden");
    EXPECT_EQ(editorText(), "BEEP\n");
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), "MOTOR 1 LINKS");
}

TEST_F(UnsavedEditsTest, CancellingTheCloseDuringARunLetsTheRunGoOn)
{
    window->init("COM1");
    setProgram("MOTOR 1 LINKS\nDELAY 300\nBEEP");
    editor()->document()->setModified(true);  // as any typing does
    boxes.unsavedAnswers = {UnsavedAnswer::Cancel};
    QTimer::singleShot(50, window.get(), [this] { click("BEnde"); });
    click("BStart");
    EXPECT_EQ(boxes.questions.size(), 1);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(sound.beeps, 1);
    EXPECT_EQ(protocol().last(), "# Interpret Stopp");
    EXPECT_TRUE(box.isOpen());
    EXPECT_EQ(box.motorCommand(1), 1);
}

TEST_F(UnsavedEditsTest, SaveDialogStartsWhereTheUserWasAndAsksBeforeReplacingAnotherFile)
{
    window->files().setFirstFolder(folder());
    writeBytes("prog.ffl", "BEEP\r\n");
    writeBytes("other.ffl", "DELAY 1\r\n");
    files.openAnswers = {path("prog")};
    click("BLaden");
    ASSERT_EQ(files.openStarts, QStringList{folder()});

    // After loading, the save dialog starts on the loaded file, and replacing that
    // file is not asked about.
    typeProgram({"CLOSE", ""});
    const QByteArray edited = window->program().lines().join("\r\n").toLatin1() + "\r\n";
    files.saveAnswers = {path("prog")};
    click("BSpeichern");
    EXPECT_EQ(files.saveStarts.value(0), path("prog.ffl"));
    EXPECT_TRUE(boxes.questions.isEmpty());
    EXPECT_EQ(bytes("prog.ffl"), edited);

    // Another file is asked about. "Nein": the dialog opens again on the name chosen;
    // cancelled, nothing is written.
    boxes.replaceAnswers = {false};
    files.saveAnswers = {path("other")};
    click("BSpeichern");
    EXPECT_EQ(files.saveStarts.value(2), path("other"));
    ASSERT_EQ(boxes.questions.size(), 1);
    EXPECT_TRUE(boxes.questions.value(0).contains("other.ffl"));
    EXPECT_EQ(bytes("other.ffl"), "DELAY 1\r\n");

    // "Ja": replaced, and other.ffl is the program's file now. A new name is not asked
    // about.
    boxes.replaceAnswers = {true};
    files.saveAnswers = {path("other.ffl"), path("neu.ffl"), path("other.ffl")};
    click("BSpeichern");
    EXPECT_EQ(bytes("other.ffl"), edited);
    click("BSpeichern");
    EXPECT_EQ(bytes("neu.ffl"), edited);
    EXPECT_EQ(boxes.questions.size(), 2);
    // neu.ffl is the program's file: other.ffl is asked about again.
    click("BSpeichern");
    EXPECT_EQ(boxes.questions.size(), 3);
    // The next save starts on the name last saved; the open dialog keeps its own.
    click("BSpeichern");
    EXPECT_EQ(files.saveStarts.last(), path("other.ffl"));
    files.openAnswers = {};
    click("BLaden");
    EXPECT_EQ(files.openStarts.last(), path("prog"));
}

// Ctrl+S writes a program that has a file straight to it; the "Speichern" button and
// menu entry keep their dialog.
TEST_F(UnsavedEditsTest, CtrlSSavesALoadedOrSavedProgramInOneStep)
{
    writeBytes("prog.ffl", "BEEP\r\n");
    window->loadFile(path("prog.ffl"));
    retype("CLOSE");
    pressCtrlS();
    EXPECT_EQ(bytes("prog.ffl"), "CLOSE\r\n");
    EXPECT_TRUE(files.saveStarts.isEmpty());
    EXPECT_TRUE(boxes.questions.isEmpty());
    EXPECT_FALSE(window->files().edited());

    // The menu entry still opens its dialog; the file it saves to is the program's
    // file from then on.
    files.saveAnswers = {path("zwei")};
    trigger("Speichern1");
    EXPECT_EQ(files.saveStarts.size(), 1);
    retype("BEEP");
    pressCtrlS();
    EXPECT_EQ(bytes("zwei.ffl"), "BEEP\r\n");
    EXPECT_EQ(bytes("prog.ffl"), "CLOSE\r\n");
    EXPECT_EQ(files.saveStarts.size(), 1);

    // After "Neu" the program has no file: Ctrl+S asks for one, and a cancelled dialog
    // writes nothing.
    trigger("Neu1");
    retype("DELAY 5");
    pressCtrlS();
    EXPECT_EQ(files.saveStarts.size(), 2);
    EXPECT_TRUE(window->files().edited());
    EXPECT_EQ(bytes("zwei.ffl"), "BEEP\r\n");
}

// A save in one step that fails shows why and keeps the edits.
TEST_F(UnsavedEditsTest, CtrlSThatFailsShowsTheErrorAndKeepsTheEdits)
{
    writeBytes("prog.ffl", "BEEP\r\n");
    window->loadFile(path("prog.ffl"));
    QFile::remove(path("prog.ffl"));
    ASSERT_TRUE(QDir(folder()).mkdir("prog.ffl"));
    retype("CLOSE");
    pressCtrlS();
    EXPECT_TRUE(window->files().edited());
    EXPECT_EQ(editorText(), "CLOSE");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Critical);
}

}  // namespace
}  // namespace kelvor::test
