// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Zuletzt geöffnet": newest first, each file once, at most kMaxEntries; a file that is
// gone leaves the list with a message when it is chosen.

#include "app/workbench/recent_files.h"
#include "tests/support/qt_print.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Opening the file for writing creates it empty; the QFile closes it when it goes out of
    // scope, and the full path is returned.
    QString touch(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path(name);
    }

    QTemporaryDir m_dir;
    // Members are built in the order they are declared, so the temporary directory exists before
    // the settings file inside it is opened; each test thus starts with a fresh, empty file.
    QSettings settings{m_dir.filePath(QStringLiteral("kelvor.ini")), QSettings::IniFormat};
};

TEST_F(RecentFilesTest, NewestFirstEachOnceAndNoMoreThanTheMost)
{
    RecentFiles recent(settings);
    for (int i = 0; i < RecentFiles::kMaxEntries + 2; ++i)
        recent.add(path(QStringLiteral("p%1.ffl").arg(i)));
    // Adding p3 again must move it to the front without a second copy; the expectation that
    // list[1] is p9 holds only if the loop's last name is p9, that is, kMaxEntries + 1 == 9.
    recent.add(path(QStringLiteral("p3.ffl")));
    const QStringList list = recent.entries();
    ASSERT_EQ(list.size(), RecentFiles::kMaxEntries);
    EXPECT_EQ(list.first(), path(QStringLiteral("p3.ffl")));
    EXPECT_EQ(list[1], path(QStringLiteral("p9.ffl")));
    EXPECT_EQ(list.count(path(QStringLiteral("p3.ffl"))), 1);
    // p0 was the oldest entry, so it is the one pushed out by the limit.
    EXPECT_FALSE(list.contains(path(QStringLiteral("p0.ffl"))));
}

TEST_F(RecentFilesTest, WhatAnotherVersionLeftIsReadAsFarAsItMakesSense)
{
    settings.setValue(QStringLiteral("ZuletztGeoeffnet"), QStringLiteral("/ein/text.ffl"));
    EXPECT_EQ(RecentFiles(settings).entries(), QStringList{QStringLiteral("/ein/text.ffl")});
    settings.setValue(QStringLiteral("ZuletztGeoeffnet"), 42);
    EXPECT_EQ(RecentFiles(settings).entries(), QStringList());
    // The empty string and the repeated "/a.ffl" must both be dropped, leaving one entry.
    settings.setValue(QStringLiteral("ZuletztGeoeffnet"), QVariantList{QString(), QStringLiteral("/a.ffl"),
                                                                       QStringLiteral("/a.ffl")});
    EXPECT_EQ(RecentFiles(settings).entries(), QStringList{QStringLiteral("/a.ffl")});
}

TEST_F(RecentFilesTest, ChoosingAnEntryOpensItAndAVanishedFileLeavesWithAMessage)
{
    RecentFiles recent(settings);
    const QString kept = touch(QStringLiteral("da.ffl"));
    const QString gone = touch(QStringLiteral("weg.ffl"));
    recent.add(kept);
    recent.add(gone);
    QMenu programm;
    QStringList opened, told;
    QMenu* menu = recent.addMenu(
        programm, nullptr, [&](const QString& p) { opened.append(p); }, [&](const QString& t) { told.append(t); });
    // The file is deleted after the menu has been built, so only the check made when the entry is
    // chosen can notice that it is gone.
    ASSERT_TRUE(QFile::remove(gone));

    // The menu's actions are read only after aboutToShow, which is the point where the list is
    // turned into actions.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    // weg.ffl was added last, so it is first; its text is the accelerator number and the bare file
    // name, without the directory.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&1 weg.ffl"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(opened, QStringList{kept});

    // Choosing the vanished file must call only the message callback, once, and must remove the
    // entry; the open callback stays at its single call.
    menu->actions()[0]->trigger();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(told, QStringList{RecentFiles::goneMessage(gone)});
    EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(gone)));
    EXPECT_EQ(recent.entries(), QStringList{kept});
}

}  // namespace
}  // namespace kelvor::test
