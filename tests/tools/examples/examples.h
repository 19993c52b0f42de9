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
    "ampel.ffl",            "schranke.ffl", "aufzug.ffl",        "sortieranlage.ffl",    "garagentor.ffl",
};

// One run of an example under kelvor-run --virtual-time --events; its protocol and
// events are expected in expected/<name>.txt.
struct ExampleRun {
    const char* name;
    const char* file;    // in examples/
    const char* inputs;  // --inputs: the words of successive input readings (each wait polls twice)
    bool endless;        // never ends by itself: only the first lines are compared
    const char* scene;   // further arguments, blank-separated: --model and its options
    int exitStatus;      // 3 where --max-ms ends the run, 5 where the scene crashed or jammed
};

inline constexpr std::array kExampleRuns = {
    ExampleRun{"motoren", "motoren.ffl", "", false, "", 0},
    ExampleRun{"zaehler", "zaehler.ffl", "", false, "", 0},
    ExampleRun{"bedingung_e3_offen", "bedingung.ffl", "", false, "", 0},
    ExampleRun{"bedingung_e3_geschlossen", "bedingung.ffl", "4", false, "", 0},
    // Two passes of 5 readings each (two waits and the loop end); the tenth closes E1.
    ExampleRun{"schleife_eingang", "schleife_eingang.ffl", "0,0,0,0,0,0,0,0,0,1", false, "", 0},
    // Three readings per pass: E2 closes at the second pass of the first loop and
    // opens at the second pass of the second.
    ExampleRun{"taster", "taster.ffl", "0,0,0,0,0,2,2,2,2,2,2,0", false, "", 0},
    ExampleRun{"schleife_zaehler", "schleife_zaehler.ffl", "", false, "", 0},
    // Only the abort button of the window ends it.
    ExampleRun{"schleife_abbruch", "schleife_abbruch.ffl", "", true, "", 0},
    ExampleRun{"verschachtelt", "verschachtelt.ffl", "", false, "", 0},
    ExampleRun{"ton", "ton.ffl", "", false, "", 0},
    // The scenes: each example solves its scene's task; the faults change the outcome
    // as the scene's task text says, and --max-ms ends the runs that then wait for ever.
    ExampleRun{"ampel", "ampel.ffl", "", false, "--model Ampel --press E1@1000", 0},
    ExampleRun{"ampel_taster_klemmt", "ampel.ffl", "", false,
               "--model Ampel --press E1@1000 --fault E1=offen --max-ms 10000", 3},
    ExampleRun{"schranke", "schranke.ffl", "", false, "--model Schranke", 0},
    ExampleRun{"schranke_motor_langsam", "schranke.ffl", "", false, "--model Schranke --fault M1=langsam --max-ms 15000", 5},
    ExampleRun{"aufzug", "aufzug.ffl", "", false, "--model Aufzug --press E7@500", 0},
    ExampleRun{"aufzug_etage3_klemmt", "aufzug.ffl", "", false,
               "--model Aufzug --press E7@500 --fault E3=offen --max-ms 15000", 5},
    ExampleRun{"aufzug_motor_blockiert", "aufzug.ffl", "", false,
               "--model Aufzug --press E7@500 --fault M1=blockiert --max-ms 15000", 5},
    ExampleRun{"sortieranlage", "sortieranlage.ffl", "", false, "--model Sortieranlage", 0},
    ExampleRun{"sortieranlage_lichtschranke_blind", "sortieranlage.ffl", "", false,
               "--model Sortieranlage --fault E1=blind --max-ms 30000", 3},
    ExampleRun{"garagentor", "garagentor.ffl", "", false, "--model Garagentor --press E3@1000", 0},
    ExampleRun{"garagentor_motor_blockiert", "garagentor.ffl", "", false,
               "--model Garagentor --press E3@1000 --fault M1=blockiert --max-ms 15000", 5},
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
