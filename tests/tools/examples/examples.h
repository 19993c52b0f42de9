#pragma once

// The example programs of examples/ and how the tests run them.

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kelvor::test {

struct Example {
    const char* file;    // in examples/
    const char* inputs;  // kelvor-run --inputs: the input words of successive readings
};

inline constexpr std::array kExamples = {
    Example{"motoren.ffl", ""},
    Example{"zaehler.ffl", ""},
    Example{"bedingung.ffl", "4"},
    Example{"schleife_eingang.ffl", ""},
    Example{"taster.ffl", ""},
    Example{"schleife_zaehler.ffl", ""},
    Example{"schleife_abbruch.ffl", ""},
    Example{"verschachtelt.ffl", ""},
    Example{"ton.ffl", ""},
};

// The longest line that the editor shows unwrapped in every font we met; longer lines
// would become two program lines.
inline constexpr int kMaxLineChars = 27;

inline QString examplesDir()
{
    return QStringLiteral(KELVOR_EXAMPLES_DIR);
}

inline QString examplePath(const Example& example)
{
    return examplesDir() + u'/' + QString::fromLatin1(example.file);
}

// The file name without ".ffl", as a test name.
inline std::string exampleName(const ::testing::TestParamInfo<Example>& info)
{
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
}

inline void PrintTo(const Example& example, std::ostream* os)
{
    *os << example.file;
}

}  // namespace kelvor::test
