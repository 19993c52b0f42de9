// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Random programs and random bytes: every run ends (a line budget and a wait budget
// stop endless ones), raises nothing but the conversion error and leaves the loop
// table sound. Runs under the sanitizers.

#include "tests/interpreter/interpreter_world.h"

#include "files/program_codec.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvor::test {
namespace {

// The 2001st line read asks for a stop, and each later line asks again.
constexpr int kLineBudget = 2000;  // lines per run
// The 51st idle pass requests a stop and cancels waits, so a run stuck waiting ends too.
constexpr int kIdleBudget = 50;    // wait passes per run

// Keywords in several letter cases, good and bad counter names, and numbers on both sides of the
// limits the golden rows test.
const char* const kWords[] = {
    "INTERVAL", "INFOS", "CLOSE", "SOUND", "SOUNDAUS", "WENN", "DANN", "SETZE", "INC", "DEC", "BIS", "BEEP",
    "WIEDERHOLE", "SOLANGE", "#", "ZEIGE", "WERT", "DELAY", "MOTOR", "INIT", "AUS", "LINKS", "RECHTS", "COM1",
    "com2", "COM5", "E", "e", "NICHT", "ABBRUCH", "ESC", "Z1<", "Z2=", "Z3>", "Z0>", "Za<", "Z9", "z1>", "Z", "E3",
    "e9", "E0", ";", "=", "0", "1", "2", "5", "8", "9", "10", "100", "10000", "10001", "-1", "99999", "100000",
    "$FF", "0x10", "x7FFFFFFF", "2147483647", "-2147483648", "abc", "ä", "\t", "€",
};

const char* const kTemplates[] = {
    "WIEDERHOLE SOLANGE", "BIS Z%d%c %d", "INC Z%d %d", "DEC Z%d %d", "SETZE Z%d = %d", "WENN E %d DANN",
    "WENN NICHT E%d DANN", "WENN Z%d%c %d DANN", ";", "BIS E %d", "BIS NICHT E %d", "BIS ABBRUCH", "BIS ESC",
    "DELAY %d", "DELAY Z%d", "MOTOR %d LINKS", "INIT COM%d", "CLOSE", "ZEIGE WERT Z%d", "SOUND Z%d", "# x", "",
    "INFOS",
};

// All draws share one mt19937, and FuzzWorld draws from it too, so a seed reproduces a failing
// program only as part of its whole sequence.
class Generator {
public:
    explicit Generator(uint32_t seed)
        : m_rng(seed)
    {
    }

    // Uniform in 0..n-1; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    QString line()
    {
        // Of ten draws, two give random characters, three word soup and five a template.
        switch (below(10)) {
        case 0:
        case 1:
            return randomText();
        case 2:
        case 3:
        case 4:
            return soup();
        default:
            return fromTemplate();
        }
    }

    QStringList program()
    {
        QStringList lines;
        // One program in eight has 1 to 300 lines, the rest 1 to 30.
        const int n = 1 + below(below(8) == 0 ? 300 : 30);
        for (int i = 0; i < n; ++i)
            lines << line();
        return lines;
    }

    QByteArray bytes()
    {
        QByteArray b;
        const int n = below(400);
        for (int i = 0; i < n; ++i)
            b.append(char(below(4) == 0 ? "\r\n \x1A;"[below(5)] : below(256)));
        return b;
    }

private:
    QString randomText()
    {
        QString s;
        const int n = below(12);
        for (int i = 0; i < n; ++i)
            s.append(QChar(char16_t(below(3) == 0 ? u' ' : 1 + below(0x2FF))));
        return s;
    }

    QString soup()
    {
        // Leading blanks and doubled gaps, both rejected by the interpreter, each appear now and
        // then.
        QString s = below(8) == 0 ? QStringLiteral(" ") : QString();
        const int n = below(7);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                s.append(below(6) == 0 ? QStringLiteral("  ") : QStringLiteral(" "));
            s.append(QString::fromUtf8(kWords[below(int(std::size(kWords)))]));
        }
        return s;
    }

    QString fromTemplate()
    {
        const char* t = kTemplates[below(int(std::size(kTemplates)))];
        QString s;
        for (const char* p = t; *p; ++p) {
            if (p[0] == '%' && p[1] == 'd') {
                // Yields -1 to 10, covering Z0, Z10 and negative values.
                s.append(QString::number(below(12) - 1));
                ++p;
            } else if (p[0] == '%' && p[1] == 'c') {
                s.append(QChar(u"<=>#"[below(4)]));
                ++p;
            } else {
                s.append(QChar(uchar(*p)));
            }
        }
        return s;
    }

    std::mt19937 m_rng;
};

// A run with budgets: the line count is read after every line, so it is where the line
// budget is kept; the pump keeps the wait budget and now and then edits the program or
// starts a nested run, like the window's buttons.
class FuzzWorld : public World {
public:
    explicit FuzzWorld(Generator& gen)
        : m_gen(gen)
    {
        fake.clock.stepPerRead = 1;
        source.onCount = [this] {
            if (++m_lines > kLineBudget)
                interp.requestStop();
        };
        fake.pump.onIdle = [this] {
            if (++m_idles > kIdleBudget) {
                interp.requestStop();
                layer.cancelWaits(true);
            }
        };
        fake.pump.onProcess = [this] { meddle(); };
        host.onMessage = [this] { meddle(); };
    }

    void runOnce(const QStringList& program)
    {
        m_lines = 0;
        m_idles = 0;
        // One run in three presses escape after 0 to 19 queries.
        fake.escape.pressAfterQueries = m_gen.below(3) == 0 ? m_gen.below(20) : -1;
        fake.escape.queries = 0;
        source.setLines(program);
        // Any other exception fails the test.
        try {
            interp.interpret();
        } catch (const ConversionError&) {
        }
        // Called with false after each run, so a stop or cancel from a budget does not carry into
        // the next run.
        interp.requestStop(false);
        layer.cancelWaits(false);
        checkLoopTable();
        ASSERT_FALSE(protocol.lines.isEmpty());
        EXPECT_EQ(protocol.lines.front(), QStringLiteral("Ablaufprotokoll / Fehlermeldungen:"));
    }

private:
    void meddle()
    {
        // One call in 64 acts, and never inside a nested run, so nesting stays one level deep.
        if (m_depth > 0 || m_gen.below(64) != 0)
            return;
        // Half the actions replace a random line mid-run; the emptiness check keeps below() from
        // getting 0.
        if (m_gen.below(2) == 0 && !source.lines.isEmpty()) {
            source.setLine(m_gen.below(int(source.lines.size())), m_gen.line());
            return;
        }
        // The depth rises before the nested run, so hooks firing inside it return at once.
        ++m_depth;
        try {
            interp.interpret();
        } catch (const ConversionError&) {
        }
        --m_depth;
    }

    void checkLoopTable()
    {
        bool free = false;
        // The slots must stack: no occupied slot above a free one, values 0 to 255, and slot 10
        // never used.
        for (int k = 1; k <= 10; ++k) {
            const int32_t slot = state.Schleife[k];
            if (slot == RunState::kFreeSlot) {
                free = true;
                continue;
            }
            EXPECT_FALSE(free) << "slot " << k << " occupied above a free one";
            EXPECT_TRUE(slot >= 0 && slot <= 255) << slot;
            EXPECT_LT(k, 10);
        }
    }

    Generator& m_gen;
    int m_lines = 0;
    int m_idles = 0;
    int m_depth = 0;
};

TEST(Fuzz, RandomProgramsEndSoundly)
{
    // On failure FAIL prints the lines as they stand after the run, meddle() edits included, and
    // ends the test.
    Generator gen(20240611);
    FuzzWorld world(gen);
    for (int i = 0; i < 3000; ++i) {
        world.runOnce(gen.program());
        if (testing::Test::HasFailure())
            FAIL() << "program " << i << ":\n" << world.source.lines.join(u'\n').toStdString();
    }
}

TEST(Fuzz, RandomBytesAsProgramFilesEndSoundly)
{
    Generator gen(7);
    FuzzWorld world(gen);
    for (int i = 0; i < 1000; ++i) {
        world.runOnce(decodeProgram(gen.bytes()));
        if (testing::Test::HasFailure())
            FAIL() << "byte program " << i;
    }
}

}  // namespace
}  // namespace kelvor::test
