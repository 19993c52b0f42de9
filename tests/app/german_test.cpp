// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in German, and message boxes wide enough for their titles.

#include "tests/support/window_fixture.h"

#include "app/german.h"

#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

namespace kelvor::test {
namespace {

// Takes the translations out again afterwards, for the tests that follow.
class GermanTexts {
public:
    // m_locale is initialised before this body runs, so it holds the default locale from before
    // the translations are installed.
    GermanTexts() { installed = installGermanTranslations(*QCoreApplication::instance()); }
    ~GermanTexts()
    {
        // Every translator child of the application is removed and deleted, whoever installed it,
        // and then the old default locale comes back.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(m_locale);
    }
    bool installed = false;

private:
    QLocale m_locale;
};

TEST(German, QtsOwnTextsReadGerman)
{
    const GermanTexts german;
    // Fails with a hint at the missing system package rather than with a string of wrong texts.
    ASSERT_TRUE(german.installed) << "Qt's German translations (qt6-translations-l10n) are missing";
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Speichern");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), "Öffnen");

    // The editor's context menu.
    QPlainTextEdit editor;
    // The standard context menu is handed to the caller, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    const QString all = texts.join(u',');
    // The '&' marks the mnemonic letter, so the texts are compared with it in place.
    EXPECT_TRUE(all.contains("&Rückgängig")) << all.toStdString();
    EXPECT_TRUE(all.contains("Einf&ügen")) << all.toStdString();
}

TEST(German, MessageBoxIsWideEnoughForItsTitle)
{
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, QStringLiteral("5"), QMessageBox::Ok);
    // The width before fitTitle, to see that the fit widens the box.
    const int narrow = box.sizeHint().width();
    fitTitle(box);
    QFont bold = box.font();
    bold.setBold(true);
    EXPECT_GT(box.sizeHint().width(), narrow);
    // The box must be at least as wide as the title set in bold.
    EXPECT_GE(box.sizeHint().width(), QFontMetrics(bold).horizontalAdvance(kApplicationTitle));
}

}  // namespace
}  // namespace kelvor::test
