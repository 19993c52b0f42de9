// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help page on Kelvor's additions: reached from the "Hilfe" menu, shown beside the
// main window, and true to the keys the window really has.

#include "tests/support/window_fixture.h"

#include "app/help/additions_window.h"
#include "app/help/help_pages.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextBrowser>

namespace kelvor::test {
namespace {

class AdditionsWindowTest : public WindowTest {};

TEST_F(AdditionsWindowTest, TheHelpMenuOpensItBesideTheWindow)
{
    makeWindow();
    auto* hilfe = window->findChild<QMenu*>("Hilfe1");
    ASSERT_NE(hilfe, nullptr);
    QAction* entry = addAdditionsEntry(*hilfe, *window);
    EXPECT_EQ(hilfe->actions().last(), entry);
    EXPECT_EQ(entry->text(), "Neues in Kelvor");
    entry->trigger();
    entry->trigger();  // the same window again
    const auto shown = window->findChildren<AdditionsWindow*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]->isVisible());
    EXPECT_FALSE(shown[0]->isModal());
    QTest::keyClick(shown[0], Qt::Key_Escape);
    EXPECT_FALSE(shown[0]->isVisible());
}

TEST_F(AdditionsWindowTest, ThePageNamesEveryAdditionAndEveryKeyTheWindowHas)
{
    makeWindow();
    const QString page = AdditionsWindow().page()->toPlainText();
    for (const char* topic : {"Tasten", "Ablauf", "Haltepunkt", "Simuliertes Interface", "Modell", "Aufgabe",
                              "Fehler", "Hinweis", "Wiederherstellung"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(topic))) << topic;
    // Every key of the main window's menus, as the page writes it.
    int keys = 0;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty())
            continue;
        ++keys;
        QString key = action->shortcut().toString();
        key.replace("Shift", "Umschalt").replace("Ctrl", "Strg");
        EXPECT_TRUE(page.contains(key)) << action->objectName().toStdString() << " " << key.toStdString();
    }
    EXPECT_GE(keys, 8);
}

TEST_F(AdditionsWindowTest, EveryHelpPageNamesTheProgramKelvor)
{
    QStringList all{AdditionsWindow().page()->toPlainText()};
    for (int page = kFirstHelpPage; page <= kLastHelpPage; ++page)
        all += helpPageLines(page);
    const QString text = all.join('\n');
    EXPECT_TRUE(text.contains("Hilfe zu dem Programm Kelvor"));
    EXPECT_TRUE(text.contains("Kelvor V. 0.1"));
    for (const char* other : {"Dorvat", "Tavorin"})
        EXPECT_FALSE(text.contains(other)) << other;
}

}  // namespace
}  // namespace kelvor::test
