// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window program finds its example programs.

#include "app/data_paths.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace kelvor {
namespace {

TEST(DataPaths, ExamplesFolderHoldsTheExamplePrograms)
{
    const QString folder = examplesFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isAbsolute()) << qPrintable(folder);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/schleife_zaehler.ffl"))) << qPrintable(folder);
}

}  // namespace
}  // namespace kelvor
