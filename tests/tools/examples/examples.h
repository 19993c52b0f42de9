// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The example programs of examples/ and how the tests run them.

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace kelvor::test {

// Every example program in examples/.
inline constexpr std::array kExampleFiles = {
    "motoren.ffl",          "zaehler.ffl", "bedingung.ffl",     "schleife_eingang.ffl", "taster.ffl",
    "schleife_zaehler.ffl", "schleife_abbruch.ffl", "verschachtelt.ffl", "ton.ffl",
};

// One run of an example under kelvor-run --virtual-time --events; its protocol and
// events are expected in expected/<name>.txt.
struct ExampleRun {
    const char* name;
    const char* file;    // in examples/
    const char* inputs;  // --inputs: the words of successive input readings (each wait polls twice)
    bool endless;        // never ends by itself: only the first lines are compared
};

inline constexpr std::array kExampleRuns = {
    ExampleRun{"motoren", "motoren.ffl", "", false},
    ExampleRun{"zaehler", "zaehler.ffl", "", false},
    ExampleRun{"bedingung_e3_offen", "bedingung.ffl", "", false},
    ExampleRun{"bedingung_e3_geschlossen", "bedingung.ffl", "4", false},
    // Two passes of 5 readings each (two waits and the loop end); the tenth closes E1.
    ExampleRun{"schleife_eingang", "schleife_eingang.ffl", "0,0,0,0,0,0,0,0,0,1", false},
    // Three readings per pass: E2 closes at the second pass of the first loop and
    // opens at the second pass of the second.
    ExampleRun{"taster", "taster.ffl", "0,0,0,0,0,2,2,2,2,2,2,0", false},
    ExampleRun{"schleife_zaehler", "schleife_zaehler.ffl", "", false},
    // Only the abort button of the window ends it.
    ExampleRun{"schleife_abbruch", "schleife_abbruch.ffl", "", true},
    ExampleRun{"verschachtelt", "verschachtelt.ffl", "", false},
    ExampleRun{"ton", "ton.ffl", "", false},
};

// The longest line that the editor shows unwrapped in every font we met; longer lines
// would become two program lines.
inline constexpr int kMaxLineChars = 27;

inline QString examplesDir()
{
    return QStringLiteral(KELVOR_EXAMPLES_DIR);
}

inline QString examplePath(const char* file)
{
    return examplesDir() + u'/' + QString::fromLatin1(file);
}

// The file name without ".ffl", as a test name.
inline std::string fileTestName(const ::testing::TestParamInfo<const char*>& info)
{
    const std::string name = info.param;
    return name.substr(0, name.find('.'));
}

inline std::string runTestName(const ::testing::TestParamInfo<ExampleRun>& info)
{
    return info.param.name;
}

inline void PrintTo(const ExampleRun& run, std::ostream* os)
{
    *os << run.name;
}

}  // namespace kelvor::test
