// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the companion remembers: a saved layout comes back only where it fits; a
// corrupt, old or too large one, or one from a screen that is gone, gives the default.

#include "app/workbench/workbench.h"
#include "app/workbench/workbench_memory.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvor::test {
namespace {

// The single 1366 x 728 screen that every restore below is checked against.
const QList<QRect> kLaptop = {QRect(0, 0, 1366, 728)};

class WorkbenchMemoryTest : public ::testing::Test {
protected:
    std::unique_ptr<Workbench> makeBench()
    {
        auto bench = std::make_unique<Workbench>();
        for (const char* name : {"Eins", "Zwei", "Drei"}) {
            bench->addPane(QLatin1String(name), QLatin1String(name), Qt::BottomDockWidgetArea);
            bench->setContent(QLatin1String(name), *new QLabel(QLatin1String(name)));
        }
        bench->pane(QStringLiteral("Drei"))->hide();
        bench->setGeometry(100, 100, 500, 400);
        // Recorded after all the setup, so the default is Eins and Zwei shown, Drei hidden, at
        // (100, 100, 500 x 400): the state that failed restores must leave.
        bench->takeDefaultLayout();
        return bench;
    }
    QString file() const { return m_dir.filePath(QStringLiteral("kelvor.ini")); }

    QTemporaryDir m_dir;
};

TEST_F(WorkbenchMemoryTest, ALayoutThatFitsComesBack)
{
    {
        QSettings settings(file(), QSettings::IniFormat);
        auto bench = makeBench();
        bench->pane(QStringLiteral("Drei"))->show();
        bench->pane(QStringLiteral("Eins"))->hide();
        bench->setGeometry(200, 150, 600, 450);
        // The saved state differs from the default in every checked respect: Drei shown, Eins
        // hidden, and a different geometry.
        WorkbenchMemory(settings).saveLayout(*bench);
    }
    QSettings settings(file(), QSettings::IniFormat);
    auto bench = makeBench();
    // (200, 150, 600 x 450) ends at x = 800 and y = 600, inside 1366 x 728, so this layout is
    // expected to come back.
    EXPECT_TRUE(WorkbenchMemory(settings).restoreLayout(*bench, kLaptop));
    EXPECT_EQ(bench->geometry(), QRect(200, 150, 600, 450));
    EXPECT_TRUE(bench->pane(QStringLiteral("Eins"))->isHidden());
    EXPECT_FALSE(bench->pane(QStringLiteral("Drei"))->isHidden());
}

TEST_F(WorkbenchMemoryTest, CorruptOldTooLargeOrLostLayoutsGiveTheDefault)
{
    // Each case spoils a good saved layout in its own way.
    const struct {
        const char* name;
        std::function<void(QSettings&)> spoil;
    } cases[] = {
        {"nothing saved", [](QSettings& s) { s.clear(); }},
        {"geometry of random bytes", [](QSettings& s) { s.setValue("Werkbank/Geometrie", QByteArray("\x01\x02zz", 4)); }},
        {"pane layout of random bytes", [](QSettings& s) { s.setValue("Werkbank/Anordnung", QByteArray(300, 'x')); }},
        {"a text instead of a version", [](QSettings& s) { s.setValue("Werkbank/Version", "neu"); }},
        {"an older version", [](QSettings& s) { s.setValue("Werkbank/Version", 0); }},
        {"saved on a larger screen",
         [](QSettings& s) {
             // 2400 x 1300 is larger than the 1366 x 728 screen in both directions.
             Workbench big;
             big.setGeometry(0, 0, 2400, 1300);
             s.setValue("Werkbank/Geometrie", big.saveGeometry());
         }},
        {"saved on a screen that is gone",
         [](QSettings& s) {
             Workbench far;
             // x = 3000 lies beyond the screen's 1366 columns, so no screen would show the window.
             far.setGeometry(3000, 100, 500, 400);
             s.setValue("Werkbank/Geometrie", far.saveGeometry());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first so that no case sees what an earlier case spoiled.
        QFile::remove(file());
        QSettings settings(file(), QSettings::IniFormat);
        {
            auto saved = makeBench();
            saved->pane(QStringLiteral("Drei"))->show();
            saved->setGeometry(200, 150, 600, 450);
            // Unspoiled, this layout would restore, as the first test shows; any failure below is
            // therefore caused by the spoil.
            WorkbenchMemory(settings).saveLayout(*saved);
        }
        c.spoil(settings);
        auto bench = makeBench();
        // A refused restore must return false and leave the bench at its default geometry and pane
        // visibility.
        EXPECT_FALSE(WorkbenchMemory(settings).restoreLayout(*bench, kLaptop));
        EXPECT_EQ(bench->geometry(), QRect(100, 100, 500, 400));
        EXPECT_FALSE(bench->pane(QStringLiteral("Eins"))->isHidden());
        EXPECT_TRUE(bench->pane(QStringLiteral("Drei"))->isHidden());
    }
}

TEST_F(WorkbenchMemoryTest, ACorruptSettingsFileGivesTheDefaultsAndIsWrittenAnew)
{
    QFile broken(file());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Writes an unterminated @ByteArray, raw bytes, broken section headers and an empty key into
    // the INI file.
    broken.write("[Werkbank]\nVersion=1\nGeometrie=@ByteArray(\\0\\xff\nAnordnung=\xff\xfe\x00\x01\n[[[\n=\n");
    broken.close();

    QSettings settings(file(), QSettings::IniFormat);
    WorkbenchMemory memory(settings);
    auto bench = makeBench();
    EXPECT_FALSE(memory.restoreLayout(*bench, kLaptop));
    EXPECT_EQ(bench->geometry(), QRect(100, 100, 500, 400));
    // With nothing readable, the large-editor choice falls back to false.
    EXPECT_FALSE(memory.largeEditor());

    memory.saveLayout(*bench);
    memory.setLastPort(QStringLiteral("Com2"));
    // After a sync without error, a fresh reader must find both the port and a layout that
    // restores, so the broken file has been replaced by a good one.
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);
    QSettings again(file(), QSettings::IniFormat);
    EXPECT_EQ(WorkbenchMemory(again).lastPort(), QStringLiteral("Com2"));
    EXPECT_TRUE(WorkbenchMemory(again).restoreLayout(*makeBench(), kLaptop));
}

TEST_F(WorkbenchMemoryTest, TwoProcessesWritingTheSameFileKeepBothChoices)
{
    // Two Kelvor windows: each has its own settings object on the one file.
    QSettings first(file(), QSettings::IniFormat);
    QSettings second(file(), QSettings::IniFormat);
    WorkbenchMemory(first).setLastPort(QStringLiteral("Com1"));
    first.sync();
    // The second object was opened before the first one synced; the test expects its sync to keep
    // the port written by the first object, so the file ends up holding both keys.
    WorkbenchMemory(second).setLargeEditor(true);
    second.sync();
    QSettings reader(file(), QSettings::IniFormat);
    EXPECT_EQ(WorkbenchMemory(reader).lastPort(), QStringLiteral("Com1"));
    EXPECT_TRUE(WorkbenchMemory(reader).largeEditor());
}

}  // namespace
}  // namespace kelvor::test
