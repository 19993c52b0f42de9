// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Aufgaben" window: the tasks of the chosen scene, "Prüfen" in the background on
// the editor's text, the list with its failure, a click that shows the program line,
// and "Zeigen" up to the moment of failure.

#include "app/window/task_window.h"

#include "tests/support/qt_print.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace kelvor {
namespace {

// The traffic light's pedestrian task with a program whose yellow is too short.
const QStringList kShortYellow = QStringLiteral(
    "INIT COM1\nMOTOR 3 LINKS\nWIEDERHOLE SOLANGE\nBIS E 1\nMOTOR 3 AUS\nMOTOR 2 LINKS\nDELAY 500\nMOTOR 2 AUS\n"
    "MOTOR 1 LINKS\nDELAY 3000\nMOTOR 2 LINKS\nDELAY 1000\nMOTOR 1 AUS\nMOTOR 2 AUS\nMOTOR 3 LINKS\nDELAY 2000\nCLOSE")
                                     .split(u'\n');

class TaskWindowTest : public testing::Test {
protected:
    QString scene = QStringLiteral("Ampel");
    QStringList program = kShortYellow;
    std::vector<int> shownLines;
    std::unique_ptr<TaskWindow> window;

    void SetUp() override
    {
        TaskWindowSeams seams;
        seams.programText = [this] { return program; };
        seams.showLine = [this](int line) { shownLines.push_back(line); };
        seams.sceneName = [this] { return scene; };
        window = std::make_unique<TaskWindow>(seams);
    }

    template <typename T>
    T* child(const char* name)
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void pick(const QString& title)
    {
        auto* combo = child<QComboBox>("comboAufgabe");
        const int index = combo->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        combo->setCurrentIndex(index);
    }

    void checkAndWait()
    {
        QSignalSpy done(window.get(), &TaskWindow::checked);
        QTest::mouseClick(child<QPushButton>("buttonPruefen"), Qt::LeftButton);
        EXPECT_TRUE(window->checking());
        // The program may change meanwhile: the check has its own copy.
        program = QStringList{QStringLiteral("BEEP")};
        ASSERT_TRUE(done.wait(20000));
    }
};

TEST_F(TaskWindowTest, ThePickerHoldsTheTasksOfTheChosenScene)
{
    auto* combo = child<QComboBox>("comboAufgabe");
    EXPECT_EQ(combo->count(), 3);
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_TRUE(combo->itemText(i).startsWith(u"Ampel:")) << combo->itemText(i).toStdString();
    scene = QStringLiteral("Schranke");
    window->refreshTasks();
    EXPECT_EQ(combo->count(), 1);
    EXPECT_TRUE(child<QLabel>("labelAufgabe")->text().startsWith(u"Ein Zug kommt von links"));
}

TEST_F(TaskWindowTest, ACheckListsItsFailureWhoseClickShowsTheLineAndZeigenStopsAtIt)
{
    pick(QStringLiteral("Ampel: Fußgänger drückt"));
    checkAndWait();
    EXPECT_EQ(child<QLabel>("labelErgebnis")->text(), QStringLiteral("1 von 7 Prüfungen erfüllt, 1 von 10 Punkten"));
    auto* list = child<QListWidget>("listPruefungen");
    ASSERT_EQ(list->count(), 7);
    QListWidgetItem* failure = list->item(1);
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("✗ Gelb leuchtet jedes Mal mindestens 1 s. (1 P.)\n    "
                                                          "Variante 1, bei 1,003 s, Zeile 9 (DELAY 3000): ")))
        << failure->text().toStdString();
    // The hidden check shows only that it was not decided.
    EXPECT_TRUE(list->item(5)->text().startsWith(QStringLiteral("– Versteckte Prüfung (1 P.)")));
    EXPECT_FALSE(list->item(5)->text().contains(QStringLiteral("genau einmal")));

    auto* zeigen = child<QPushButton>("buttonZeigen");
    EXPECT_FALSE(zeigen->isEnabled());
    list->setCurrentItem(failure);
    emit list->itemClicked(failure);
    EXPECT_EQ(shownLines, std::vector<int>{9});
    ASSERT_TRUE(zeigen->isEnabled());
    QTest::mouseClick(zeigen, Qt::LeftButton);
    auto* replay = child<QLabel>("labelReplay");
    QTRY_VERIFY_WITH_TIMEOUT(replay->text().startsWith(QStringLiteral("Hier: Variante 1, bei 1,003 s")), 10000);
    EXPECT_TRUE(replay->text().contains(QStringLiteral("„Gelb=an“ galt nur 0,501 s lang")));
}

}  // namespace
}  // namespace kelvor
