// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter/tokenizer.h"

#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

using namespace Qt::StringLiterals;

// One input line and the tokens splitLine must give for it, compared as a whole so a missing or
// extra token fails the row.
struct SplitRow {
    const char* line;
    Tokens tokens;
};

TEST(Tokenizer, SplitsAtSingleBlanksAndGivesTheRestToATokenAfterADoubledBlank)
{
    // From the rows: a single blank separates tokens, and a doubled blank ends the splitting, so
    // everything after it becomes one token ("MOTOR  1 LINKS" gives two tokens, and "#   x" keeps
    // one blank in " x"). At most five tokens are kept ("A B C D E F G" stops at "E"). One or two
    // trailing blanks add nothing, but three add a " " token. A tab is no separator.
    const SplitRow rows[] = {
        {"MOTOR 1 LINKS", {"MOTOR", "1", "LINKS"}},
        {"MOTOR  1 LINKS", {"MOTOR", "1 LINKS"}},
        {" MOTOR 1 LINKS", {"MOTOR 1 LINKS"}},
        {" INFOS", {"INFOS"}},
        {"  INFOS", {" INFOS"}},
        {"MOTOR 1 LINKS ", {"MOTOR", "1", "LINKS"}},
        {"MOTOR 1 LINKS  ", {"MOTOR", "1", "LINKS"}},
        {"MOTOR 1 LINKS   ", {"MOTOR", "1", "LINKS", " "}},
        {"A B C D E F G", {"A", "B", "C", "D", "E"}},
        {"A B C D  E F", {"A", "B", "C", "D", "E F"}},
        {"", {}},
        {" ", {}},
        {"  ", {" "}},
        {"A\tB C", {"A\tB", "C"}},  // only the blank separates
        {"A B C D E  F", {"A", "B", "C", "D", "E"}},
        {"   ", {"  "}},
        {"#  x", {"#", "x"}},
        {"#   x", {"#", " x"}},
    };
    for (const SplitRow& row : rows)
        EXPECT_EQ(splitLine(QString::fromUtf8(row.line)), row.tokens) << '"' << row.line << '"';
}

TEST(Tokenizer, KeywordsCompareAfterUpperCasingOnlyAToZ)
{
    // isKeyword upper-cases the token and needs the whole of it to equal the keyword, so a
    // trailing blank, a prefix or an empty token never matches.
    EXPECT_TRUE(isKeyword(u"motor", "MOTOR"_L1));
    EXPECT_TRUE(isKeyword(u"MoToR", "MOTOR"_L1));
    EXPECT_FALSE(isKeyword(u"MOTOR ", "MOTOR"_L1));
    EXPECT_FALSE(isKeyword(u"MOTO", "MOTOR"_L1));
    EXPECT_FALSE(isKeyword(u"", "MOTOR"_L1));
    // Characters beyond a to z stay as they are: no Unicode case folding.
    EXPECT_FALSE(isKeyword(u"\u0131nfos", "INFOS"_L1));  // dotless i
    EXPECT_FALSE(isKeyword(u"\u017Found", "SOUND"_L1));  // long s
    EXPECT_FALSE(isKeyword(u"ÄUS", "AUS"_L1));
    // startsWithLetter looks only at the first character, case-insensitively, and is false for an
    // empty string.
    EXPECT_TRUE(startsWithLetter(u"z1<", u'Z'));
    EXPECT_FALSE(startsWithLetter(u"", u'Z'));
}

}  // namespace
}  // namespace kelvor
