// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The golden programs of tests/golden run in-process: the protocol each writes and the
// counters it leaves. tests/tools/runner runs the same files through kelvor-run.

#include "tests/interpreter/interpreter_world.h"
#include "tests/support/golden.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

class GoldenFileTest : public ::testing::TestWithParam<QString> {};

TEST_P(GoldenFileTest, WritesItsProtocol)
{
    QString error;
    const std::optional<GoldenProgram> golden = readGolden(GetParam(), &error);
    ASSERT_TRUE(golden) << error.toStdString();
    World w;
    w.state.Zaehler.fill(77);  // every run starts from zero
    if (!golden->inputWords.empty())
        w.box.setInputSequence(golden->inputWords);
    const std::optional<QString> failed = w.run(golden->lines);
    ASSERT_FALSE(failed) << "conversion error for '" << failed->toStdString() << "'";
    EXPECT_EQ(w.protocol.lines, golden->protocol);
    for (int k = 1; k <= 9; ++k) {
        const auto it = golden->counters.find(k);
        EXPECT_EQ(w.state.Zaehler[k], it == golden->counters.end() ? 0 : it->second) << "Z" << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenFileTest, ::testing::ValuesIn(goldenNames()),
                         [](const ::testing::TestParamInfo<QString>& row) { return goldenTestName(row.param); });

}  // namespace
}  // namespace kelvor::test
