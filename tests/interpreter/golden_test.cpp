// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Programs and the protocol they write, one behaviour per row.

#include "tests/interpreter/interpreter_world.h"

#include <gtest/gtest.h>

#include <map>

namespace kelvor::test {
namespace {

// These texts are compared character for character with protocol lines, so spacing and spelling
// must match the interpreter's output exactly.
const QString kNoTerminator = QStringLiteral("Ein Bedingung muß mit \";\" abgeschlossen werden");
const QString kInputRange =
    QStringLiteral("Maximal 8 Eingänge werden abgefragt. Bedingung kann nicht erfüllt werden");
const QString kTooMany = QStringLiteral("Zuviele geschachtelte Schleifen! Maximal 9 geschachtelte Schleifen möglich!");
const QString kEnded = QStringLiteral("Ende der Schleife. Abbruchbedingung erfüllt!");

// Protocol line numbers count from zero: the first program line is reported as 0.
QString counterMessage(int line)
{
    return QStringLiteral("Nur max. 9 Zähler !! Fehler in Zeile %1").arg(line);
}
// error(3, "hallo welt") gives "Fehler in Zeile 3 -> hallo welt", the fourth program line.
QString error(int line, const QString& text)
{
    return QStringLiteral("Fehler in Zeile %1 -> %2").arg(line).arg(text);
}
QString jump(int line)
{
    return QStringLiteral("Zurückspringen zu Zeile: %1").arg(line);
}
QString noLoop(int line)
{
    return QStringLiteral("Keine offene Schleife in Zeile %1").arg(line);
}

// Rows are written positionally, so fields keep this order; counters lists only the counters
// expected to be nonzero, and every other counter from Z1 to Z9 must end at 0.
struct Golden {
    const char* name;
    QStringList program;
    std::vector<uint32_t> inputs;  // successive readings while the box is open
    QStringList body;              // between "# Interpret Start" and "# Interpret Stopp"
    std::map<int, int32_t> counters = {};
    // check runs after the protocol and counters are compared; setup runs before the program and
    // after the inputs, and presets state such as the escape key or the abort flag.
    std::function<void(World&)> check = {};
    std::function<void(World&)> setup = {};
};

// Lets gtest print a row by its name in failure output.
void PrintTo(const Golden& row, std::ostream* os)
{
    *os << row.name;
}

class GoldenTest : public ::testing::TestWithParam<Golden> {};

// Steps run in this order: inputs, setup, run, comparisons, check. A conversion error stops the
// row, and the assertion message dereferences failed only when the assertion fails, which is when
// it holds a value.
TEST_P(GoldenTest, WritesItsProtocol)
{
    const Golden& row = GetParam();
    World w;
    // With 77 in every slot, any counter the run leaves unset shows up in the counter check.
    w.state.Zaehler.fill(77);  // every run starts from zero
    if (!row.inputs.empty())
        w.box.setInputSequence(row.inputs);
    if (row.setup)
        row.setup(w);
    const std::optional<QString> failed = w.run(row.program);
    ASSERT_FALSE(failed) << "conversion error for '" << failed->toStdString() << "'";
    EXPECT_EQ(w.protocol.lines, framed(row.body));
    for (int k = 1; k <= 9; ++k) {
        const auto it = row.counters.find(k);
        EXPECT_EQ(w.state.Zaehler[k], it == row.counters.end() ? 0 : it->second) << "Z" << k;
    }
    if (row.check)
        row.check(w);
}

// Expected wait, motor and port events as QStrings built from UTF-8 text.
std::vector<QString> events(std::initializer_list<const char*> texts)
{
    std::vector<QString> list;
    for (const char* t : texts)
        list.push_back(QString::fromUtf8(t));
    return list;
}

// Ten openings, one over the limit of nine, then a body and an end that holds once Z1 reaches 2.
QStringList nestedLoops()
{
    QStringList program;
    for (int i = 0; i < 10; ++i)
        program << QStringLiteral("WIEDERHOLE SOLANGE");
    return program << QStringLiteral("INC Z1 1") << QStringLiteral("BIS Z1= 2");
}

QStringList nestedLoopsProtocol()
{
    QStringList body;
    for (int k = 1; k <= 9; ++k)
        body << QStringLiteral("Beginne Schleife") << QStringLiteral("Schleife[%1]=%1").arg(k);
    body << QStringLiteral("Beginne Schleife") << kTooMany;
    body << QStringLiteral("Zurückspringen!") << jump(8);
    body << QStringLiteral("Beginne Schleife") << kTooMany;
    body << QStringLiteral("in-schleife = true! Zähler  = 10") << kEnded;
    return body;
}

// Rows give name, program, inputs, body, counters, check and setup in that order. One blank alone
// counts as an empty line, while two blanks are an error. SOUND 1500 takes its second character,
// 5, so it plays Z5 = 70000 cut to 16 bits, which is 4464. A DELAY on Z3 = -1 becomes a wait of
// 4294967295.
const Golden kCommands[] = {
    {"beep_writes_nothing", {"BEEP"}, {}, {}, {}, [](World& w) { EXPECT_EQ(w.host.beeps, 1); }},
    {"unrecognised_line_is_reported_and_the_run_goes_on",
     {"BEEP", "BEEP", "BEEP", "hallo welt", "SETZE Z1 = 3"},
     {},
     {error(3, "hallo welt")},
     {{1, 3}}},
    {"keywords_in_any_letter_case",
     {"motor 1 links", "Setze z2 = 4", "iNc Z2 1"},
     {},
     {},
     {{2, 5}},
     [](World& w) { EXPECT_EQ(w.state.MotorZustand[1], 1); }},
    {"leading_blanks",
     {" INFOS", "", "  INFOS", " MOTOR 1 LINKS"},
     {},
     {error(2, "  INFOS"), error(3, " MOTOR 1 LINKS")}},
    {"blank_lines", {" ", "  "}, {}, {"Leerzeile in Zeile 0", error(1, "  ")}},
    {"doubled_blank", {"MOTOR  1 LINKS"}, {}, {error(0, "MOTOR  1 LINKS")}},
    {"comments",
     {"#Kommentar", "# Kommentar  mit  Blanks", "#", "# "},
     {},
     {error(0, "#Kommentar"), "# Kommentar  mit  Blanks", "#", "# "}},
    {"comment_echo_does_not_depend_on_tracing", {"INFOS", "# noch da", ""}, {}, {"# noch da"}},
    {"words_after_the_fifth_are_ignored", {"SETZE Z1 = 7 x y z"}, {}, {}, {{1, 7}}},
    {"only_the_second_character_names_the_counter",
     {"SETZE Z12 = 7", "SETZE A3 x 8", "INC Z9 -1"},
     {},
     {},
     {{1, 7}, {3, 8}, {9, -1}}},
    {"counter_arithmetic_wraps_around",
     {"SETZE Z1 = 2147483647", "INC Z1 1", "SETZE Z2 = -2147483648", "DEC Z2 1", "DEC Z3 -2147483648"},
     {},
     {},
     {{1, -2147483647 - 1}, {2, 2147483647}, {3, -2147483647 - 1}}},
    {"counter_digit_zero_in_counter_commands_converts_no_value",
     {"SETZE Z0 = x", "INC Z0 x", "DEC Z0 y"},
     {},
     {counterMessage(0), counterMessage(1), counterMessage(2)}},
    {"counter_digit_zero_in_sound_delay_and_show",
     {"SOUND Z0", "DELAY Z0", "ZEIGE WERT Z0"},
     {},
     {counterMessage(0), counterMessage(1), counterMessage(2)},
     {},
     [](World& w) {
         // Counter digit 0 writes only the message: no tone, no wait and no message box.
         EXPECT_TRUE(w.fake.sound.tones.empty());
         EXPECT_TRUE(w.events.events.empty());
         EXPECT_TRUE(w.host.messages.isEmpty());
     }},
    {"number_forms",
     {"SETZE Z1 = $FF", "SETZE Z2 = 0x7FFFFFFF", "SETZE Z3 = xFFFFFFFF", "SETZE Z4 =   -12", "SETZE Z5 = 0X80000000",
      "INC Z6 +3"},
     {},
     {},
     {{1, 255}, {2, 2147483647}, {3, -1}, {4, -12}, {5, -2147483647 - 1}, {6, 3}}},
    {"infos_twice_leaves_tracing_on", {"INFOS", "INFOS", ""}, {}, {"Leerzeile in Zeile 2"}},
    {"empty_and_comment_lines_are_silent_inside_a_loop_after_its_first_end",
     {"WIEDERHOLE SOLANGE", "", "# im Rumpf", "INC Z1 1", "BIS Z1> 1", "", "# danach"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", "Leerzeile in Zeile 1", "# im Rumpf", "Zurückspringen!", jump(0),
      "in-schleife = false!", kEnded, "nicht mehr in Schleife!", "Leerzeile in Zeile 5", "# danach"},
     {{1, 2}}},
    {"delay_range_and_counter",
     {"DELAY 0", "DELAY 100000", "DELAY 1", "DELAY 99999", "DELAY z2", "SETZE Z3 = -1", "DELAY Z3", "DELAY -5"},
     {},
     {error(0, "DELAY 0"), error(1, "DELAY 100000"), error(7, "DELAY -5")},
     {{3, -1}},
     [](World& w) { EXPECT_EQ(w.events.events, events({"wait 1", "wait 99999", "wait 0", "wait 4294967295"})); },
     [](World& w) { w.fake.escape.pressed = true; }},
    {"motor_commands",
     {"MOTOR 2 rechts", "MOTOR 0 LINKS", "MOTOR 5 AUS", "MOTOR 1 VOR", "MOTOR x VOR", "MOTOR 4 aus"},
     {},
     {error(1, "MOTOR 0 LINKS"), error(2, "MOTOR 5 AUS"), error(3, "MOTOR 1 VOR"), error(4, "MOTOR x VOR")},
     {},
     [](World& w) {
         // Only the valid motor lines reach the interface; the events show RECHTS as state 2 and
         // AUS as state 0.
         EXPECT_EQ(w.events.events, events({"motor 2 2", "motor 4 0"}));
         EXPECT_EQ(w.state.MotorZustand[2], 2);
     }},
    {"init_ports",
     {"INIT Com3", "INIT COM5", "INIT", "INIT COM3 x"},
     {},
     {error(1, "INIT COM5"), error(2, "INIT")},
     {},
     [](World& w) {
         // INIT COM5 and a bare INIT never reach the host; words after the port are ignored, and
         // the port keeps its letter case.
         EXPECT_EQ(w.host.inits, (QStringList{"Com3", "COM3"}));
         EXPECT_EQ(w.host.boxes, QStringList{kInterfaceProblemText});  // already open
         EXPECT_EQ(w.events.events, events({"open Com3 ok", "open COM3 failed"}));
     }},
    {"interval_periods",
     {"INTERVAL 0", "INTERVAL -1", "interval $10"},
     {},
     {},
     {},
     [](World& w) { EXPECT_EQ(w.host.intervals, (std::vector<uint32_t>{0, 4294967295u, 16})); }},
    {"sound_reads_a_counter",
     {"SETZE Z3 = 1193", "SOUND Z3", "SOUNDAUS", "SOUND Z4", "SETZE Z5 = 70000", "SOUND 1500"},
     {},
     {},
     {{3, 1193}, {5, 70000}},
     [](World& w) { EXPECT_EQ(w.fake.sound.tones, (std::vector<uint16_t>{1193, 0, 0, 70000 & 0xFFFF})); }},
    {"close_keeps_the_motor_commands",
     {"INIT COM1", "MOTOR 1 LINKS", "CLOSE"},
     {},
     {},
     {},
     [](World& w) {
         // CLOSE clears and closes the interface but leaves the recorded motor state as it was.
         EXPECT_EQ(w.events.events, events({"open COM1 ok", "motor 1 1", "clear", "close"}));
         EXPECT_EQ(w.state.MotorZustand[1], 1);
         EXPECT_FALSE(w.box.isOpen());
     }},
    {"show_value",
     {"SETZE Z6 = 42", "ZEIGE WERT Z6", "SETZE Z6 = -5", "zeige wert z6", "ZEIGE WERTE Z6", "ZEIGE"},
     {},
     {error(4, "ZEIGE WERTE Z6"), error(5, "ZEIGE")},
     {{6, -5}},
     [](World& w) {
         // Lower case is accepted, while WERTE or a missing word is an ordinary error.
         EXPECT_EQ(w.host.messages, (QStringList{"Variable 6 hat den Wert 42", "Variable 6 hat den Wert -5"}));
     }},
};

// In input_condition the first reading, 0x80, sets input 8, so Z1 counts; the second reading,
// 0x00, skips Z2. In conditions_do_not_nest, reading 0 skips from the outer WENN to the first ';',
// so INC Z2 1 still runs. Counter comparisons accept 0 to 10000; 10001 and -1 are reported.
const Golden kConditions[] = {
    {"input_condition",
     {"INIT COM1", "WENN E 8 DANN", "INC Z1 1", ";", "WENN e 8 dann", "INC Z2 1", ";"},
     {0x80, 0x00},
     {},
     {{1, 1}}},
    {"input_condition_out_of_range_runs_the_block",
     {"WENN E 0 DANN", "INC Z1 1", ";", "WENN E 9 DANN", "INC Z2 1", ";", "WENN NICHT E9 DANN", "INC Z3 1", ";"},
     {},
     {kInputRange, error(0, "WENN E 0 DANN"), kInputRange, error(3, "WENN E 9 DANN"), kInputRange,
      error(6, "WENN NICHT E9 DANN")},
     {{1, 1}, {2, 1}, {3, 1}}},
    {"negated_input_condition",
     {"INIT COM1", "WENN NICHT E3 DANN", "INC Z1 1", ";", "WENN nicht e3x DANN", "INC Z2 1", ";",
      "WENN NICHT X3 DANN", "WENN NICHT E 1 DANN", "BIS NICHT E1"},
     {0x04, 0x00},
     {error(7, "WENN NICHT X3 DANN"), error(8, "WENN NICHT E 1 DANN"), error(9, "BIS NICHT E1")},
     {{2, 1}}},
    {"closed_interface_reads_inputs_one_to_eight_as_set",
     {"WENN E 5 DANN", "INC Z1 1", ";", "WENN NICHT E1 DANN", "INC Z2 1", ";"},
     {},
     {},
     {{1, 1}}},
    {"counter_condition_value_range",
     {"WENN Z1= 10000 DANN", ";", "WENN Z1= 0 DANN", ";", "WENN Z1= 10001 DANN", ";", "WENN Z1= -1 DANN", ";"},
     {},
     {error(4, "WENN Z1= 10001 DANN"), error(6, "WENN Z1= -1 DANN")}},
    {"counter_condition_without_operator_runs_the_block",
     {"WENN Z1# 5 DANN", "INC Z2 1", ";", "WENN Z1 5 DANN", "INC Z2 1", ";"},
     {},
     {},
     {{2, 2}}},
    {"counter_comparisons",
     {"SETZE Z1 = 5", "WENN Z1< 3 DANN", "INC Z2 1", ";", "WENN Z1= 5 DANN", "INC Z3 1", ";", "WENN z1>x 4 DANN",
      "INC Z4 1", ";", "SETZE Z5 = -3", "WENN Z5< 0 DANN", "INC Z6 1", ";"},
     {},
     {},
     {{1, 5}, {3, 1}, {4, 1}, {5, -3}, {6, 1}}},
    {"conditions_do_not_nest",
     {"INIT COM1", "WENN E 1 DANN", "WENN E 2 DANN", "INC Z1 1", ";", "INC Z2 1", ";"},
     {0},
     {},
     {{2, 1}}},
    {"condition_on_the_last_line", {"INIT COM1", "WENN E 1 DANN"}, {0}, {kNoTerminator}},
    {"terminator_must_be_exact",
     {"INIT COM1", "WENN E 1 DANN", "INC Z1 1", " ;", "; "},
     {0},
     {kNoTerminator, error(3, " ;"), error(4, "; ")},
     {{1, 1}}},
    {"counter_digit_zero_in_a_condition",
     {"WENN Z0< 5 DANN", "INC Z1 1", ";", "WENN Z0# 5 DANN", "INC Z2 1", ";", "WENN Z0< 10001 DANN", ";"},
     {},
     {counterMessage(0), error(6, "WENN Z0< 10001 DANN")},
     {{1, 1}, {2, 1}}},
    {"skip_scan_ignores_other_structures",
     {"WENN Z1= 1 DANN", "WIEDERHOLE SOLANGE", "WENN Z1= 0 DANN", "BIS Z1> 5", "hallo", ";", "INC Z1 1"},
     {},
     {},
     {{1, 1}}},
};

// Readings 2, 2, 0 keep input 2 set for two ends, so the body runs three times and Z1 ends at 3.
// With escape pressed after two queries, escape_key_ends_a_loop likewise ends on its third end. An
// abort flag set beforehand ends each BIS ABBRUCH loop on its first end and stays set.
const Golden kLoops[] = {
    {"short_trace_with_negated_input",
     {"INIT COM1", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS NICHT E 2"},
     {2, 2, 0},
     {"Beginne Schleife", "Schleife[1]=2", jump(1), jump(1), "in-schleife = false!", kEnded},
     {{1, 3}}},
    {"escape_form_asks_input_one",
     {"INIT COM1", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS ESC"},
     {0, 1},
     {"Beginne Schleife", "Schleife[1]=2", "Zurückspringen!", jump(1), "in-schleife = false!", kEnded,
      "nicht mehr in Schleife!"},
     {{1, 2}}},
    {"escape_key_ends_a_loop",
     {"WIEDERHOLE SOLANGE", "INC Z1 1", "BIS esc"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", "Zurückspringen!", jump(0), "Zurückspringen!", jump(0),
      "in-schleife = false!", kEnded, "nicht mehr in Schleife!"},
     {{1, 3}},
     {},
     [](World& w) { w.fake.escape.pressAfterQueries = 2; }},
    {"abort_flag_set_before_the_run_ends_every_abort_loop_at_once",
     {"WIEDERHOLE SOLANGE", "INC Z1 1", "BIS ABBRUCH", "WIEDERHOLE SOLANGE", "BIS abbruch"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", "in-schleife = false!", kEnded, "Beginne Schleife", "Schleife[1]=4",
      "in-schleife = false!", kEnded},
     {{1, 1}},
     [](World& w) { EXPECT_TRUE(w.state.AbbruchFlag); },
     [](World& w) { w.state.AbbruchFlag = true; }},
    {"loop_ends_that_are_not_accepted",
     {"WIEDERHOLE SOLANGE", "BIS E 9", "BIS E 0", "BIS", "BIS NICHT E 9", "BIS FOO"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", error(1, "BIS E 9"), error(2, "BIS E 0"), error(3, "BIS"),
      error(4, "BIS NICHT E 9"), error(5, "BIS FOO")},
     {},
     [](World& w) { EXPECT_FALSE(w.state.inSchleife); }},
    {"counter_end_without_operator_neither_ends_nor_repeats",
     {"WIEDERHOLE SOLANGE", "BIS Z1# 5", "BIS Z1# x", "INC Z1 1", "BIS Z"},
     {},
     {"Beginne Schleife", "Schleife[1]=1"},
     {{1, 1}},
     [](World& w) {
         // An end with no comparison sign neither jumps nor closes the loop, and slot 1 ends at 0.
         EXPECT_TRUE(w.state.inSchleife);
         EXPECT_EQ(w.state.Schleife[1], 0);
     }},
    {"counter_end_accepts_any_value",
     {"WIEDERHOLE SOLANGE", "INC Z1 5000", "BIS Z1> 10001"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", "Zurückspringen!", jump(0), "Zurückspringen!", jump(0),
      "in-schleife = false!", kEnded, "nicht mehr in Schleife!"},
     {{1, 15000}}},
    {"loop_end_without_open_loop_evaluates_nothing",
     {"BIS Z1> 5", "BIS ABBRUCH", "BIS E 3", "BIS ESC", "BIS Z0> x", "BIS X"},
     {},
     {noLoop(0), noLoop(1), noLoop(2), noLoop(3), noLoop(4), error(5, "BIS X")},
     {},
     [](World& w) {
         // Without an open loop, the end is refused before its condition is read: there is no
         // escape query and no conversion, even for BIS Z0> x.
         EXPECT_FALSE(w.state.inSchleife);
         EXPECT_EQ(w.fake.escape.queries, 0);
     }},
    {"counter_digit_zero_in_a_loop_end",
     {"WIEDERHOLE SOLANGE", "INC Z1 1", "BIS Z0> 5", "BIS Z0> x", "INC Z2 1"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", counterMessage(2), counterMessage(3)},
     {{1, 1}, {2, 1}},
     [](World& w) { EXPECT_TRUE(w.state.inSchleife); }},
    {"nine_nested_loops_and_a_tenth", nestedLoops(), {}, nestedLoopsProtocol(), {{1, 2}}},
    {"tracing_off_keeps_only_messages",
     {"INFOS", "WIEDERHOLE SOLANGE", "INC Z1 1", "", "BIS Z1= 3", "BIS Z1= 3"},
     {},
     {noLoop(5)},
     {{1, 3}}},
    {"loop_left_open_by_a_skipped_end_is_closed_by_the_next_end",
     {"WIEDERHOLE SOLANGE", "INC Z1 1", "WENN Z1> 5 DANN", "BIS ABBRUCH", ";", "WIEDERHOLE SOLANGE", "INC Z2 1",
      "BIS Z2= 2"},
     {},
     {"Beginne Schleife", "Schleife[1]=1", "Beginne Schleife", "Schleife[2]=6", "Zurückspringen!", jump(5),
      "in-schleife = true! Zähler  = 3", kEnded},
     {{1, 1}, {2, 2}},
     [](World& w) {
         // The skipped end leaves slot 1 at 0; the second loop takes slot 2 and frees it when it
         // ends.
         EXPECT_EQ(w.state.Schleife[1], 0);
         EXPECT_EQ(w.state.Schleife[2], RunState::kFreeSlot);
     }},
};

// Row names double as gtest test names, so they hold only letters, digits and underscores.
std::string rowName(const testing::TestParamInfo<Golden>& info)
{
    return info.param.name;
}

// Three suites share the one test body.
INSTANTIATE_TEST_SUITE_P(Commands, GoldenTest, testing::ValuesIn(kCommands), rowName);
INSTANTIATE_TEST_SUITE_P(Conditions, GoldenTest, testing::ValuesIn(kConditions), rowName);
INSTANTIATE_TEST_SUITE_P(Loops, GoldenTest, testing::ValuesIn(kLoops), rowName);

// --- Conversion errors ---

struct Failing {
    const char* name;
    QStringList program;
    const char* text;      // the text that was converted
    QStringList body = {};  // what was written before
    std::function<void(World&)> check = {};
};

void PrintTo(const Failing& row, std::ostream* os)
{
    *os << row.name;
}

class ConversionErrorTest : public ::testing::TestWithParam<Failing> {};

// A conversion error ends the run with the header and start lines plus whatever came before, and
// no stop line.
TEST_P(ConversionErrorTest, EndsTheRunAtOnceWithoutClosingLine)
{
    const Failing& row = GetParam();
    World w;
    const std::optional<QString> failed = w.run(row.program);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, QString::fromUtf8(row.text));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart} + row.body));
    if (row.check)
        row.check(w);
}

// The text is what reached the number conversion. In SETZE Z4 10 the value comes from the missing
// fourth word, so the text is empty. INC  Z1 1 gets an empty word from its doubled blank. A loop
// end converts its counter digit before its value.
const Failing kFailing[] = {
    {"interval", {"INTERVAL abc"}, "abc"},
    {"sound_without_digit", {"SOUND 7"}, ""},
    {"setze_value_is_token_four", {"SETZE Z4 10"}, ""},
    {"setze_without_digit", {"SETZE Z"}, ""},
    {"setze_digit_no_number", {"SETZE Za = 1"}, "a"},
    {"setze_value", {"SETZE Z1 = 12a"}, "12a"},
    {"inc_doubled_blank", {"INC  Z1 1"}, ""},
    {"delay_empty", {"DELAY"}, ""},
    {"delay_counter_digit", {"DELAY Zx"}, "x"},
    {"delay_not_integer", {"DELAY 1.5"}, "1.5"},
    {"motor_number", {"MOTOR x LINKS"}, "x"},
    {"show_without_digit", {"ZEIGE WERT Z"}, ""},
    {"condition_input_number", {"WENN E x DANN"}, "x"},
    {"condition_negated_without_digit", {"WENN NICHT E DANN"}, ""},
    {"condition_counter_value_before_digit", {"WENN Za< x DANN"}, "x"},
    {"condition_counter_value_without_operator", {"WENN Za# x DANN"}, "x"},
    {"condition_counter_digit", {"WENN Za< 5 DANN"}, "a"},
    {"loop_end_input_number_even_without_loop", {"BIS E"}, ""},
    {"loop_end_negated_input_number", {"BIS NICHT E x"}, "x"},
    {"loop_end_counter_digit",
     {"WIEDERHOLE SOLANGE", "BIS Za> 5"},
     "a",
     {"Beginne Schleife", "Schleife[1]=1"},
     [](World& w) { EXPECT_TRUE(w.state.inSchleife); }},
    {"loop_end_counter_digit_before_value", {"WIEDERHOLE SOLANGE", "BIS Za> x"}, "a", {"Beginne Schleife", "Schleife[1]=1"}},
    {"loop_end_counter_value", {"WIEDERHOLE SOLANGE", "BIS Z1> x"}, "x", {"Beginne Schleife", "Schleife[1]=1"}},
    {"second_of_five_lines_leaves_everything_as_it_was",
     {"MOTOR 1 LINKS", "SETZE Z2 = x", "BEEP", "BEEP", "BEEP"},
     "x",
     {},
     [](World& w) {
         // The motor state from the first line stays, yet no BEEP runs, since the error on the
         // second line ends the run.
         EXPECT_EQ(w.state.MotorZustand[1], 1);
         EXPECT_EQ(w.host.beeps, 0);
     }},
};

std::string failingName(const testing::TestParamInfo<Failing>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, ConversionErrorTest, testing::ValuesIn(kFailing), failingName);

}  // namespace
}  // namespace kelvor::test
