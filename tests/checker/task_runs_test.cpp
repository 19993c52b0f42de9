// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped tasks against their reference solutions and wrong programs, and the
// checker against programs that would stall it: each gets a finding, none a hang.

#include "checker/checker.h"
#include "checker/task_file.h"

#include "tests/support/qt_print.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace kelvor::checker {
namespace {

// Loads the task file KELVOR_TASKS_DIR/<name>.json. If loading fails, the test records a non-fatal
// failure with the loader's error text and gets a default Task back, so the calling test keeps
// running and fails on its own expectations.
Task shippedTask(const QString& name)
{
    QString error;
    std::optional<Task> task = loadTask(QStringLiteral(KELVOR_TASKS_DIR "/") + name + QStringLiteral(".json"), &error);
    EXPECT_TRUE(task) << error.toStdString();
    return task ? *task : Task{};
}

QStringList programOf(const QString& task, const QString& file)
{
    QFile f(QStringLiteral(KELVOR_TASK_PROGRAMS "/") + task + u'/' + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return programLines(f.readAll());
}

// Writes one line per check, giving the state as a number, the check's text and the finding's
// reason. The reason is empty for checks without a finding. With two string arguments, arg fills
// %2 and %3 in one call.
QString describe(const Verdict& v)
{
    QString text;
    for (const CheckVerdict& c : v.checks) {
        text += QStringLiteral("%1 %2 %3\n").arg(int(c.state)).arg(c.check.text, c.finding ? c.finding->reason : QString());
    }
    return text;
}

TEST(ShippedTasks, EveryReferenceSolutionPassesEveryRun)
{
    const QDir dir(QStringLiteral(KELVOR_TASK_PROGRAMS));
    // Every subdirectory of the program directory names one task, taken in name order. Requiring
    // at least 12 keeps a wrong or empty directory from passing with no tasks checked.
    const QStringList tasks = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_GE(tasks.size(), 12);
    for (const QString& name : tasks) {
        const Task task = shippedTask(name);
        const Verdict v = checkProgram(task, programOf(name, QStringLiteral("loesung.ffl")));
        EXPECT_TRUE(v.passed()) << name.toStdString() << "\n" << describe(v).toStdString();
        // A task gets one run per variant plus one run per fault.
        EXPECT_EQ(v.runs, task.variants + int(task.faults.size()));
        EXPECT_EQ(v.points, v.maxPoints);
    }
}

// One row of the wrong-program table: a task, a program file in that task's directory, an index
// into Verdict::checks, and a text that the finding's reason must contain.
struct Wrong {
    const char* task;
    const char* program;
    int check;           // the check that fails first
    const char* reason;  // part of its reason
};

class WrongProgram : public testing::TestWithParam<Wrong> {};

TEST_P(WrongProgram, FailsWithTheExpectedReason)
{
    const Wrong& w = GetParam();
    const Verdict v = checkProgram(shippedTask(QString::fromLatin1(w.task)),
                                   programOf(QString::fromLatin1(w.task), QString::fromLatin1(w.program)));
    // The index is asserted in range before v.checks is indexed with it.
    ASSERT_LT(size_t(w.check), v.checks.size());
    const CheckVerdict& c = v.checks[size_t(w.check)];
    EXPECT_EQ(c.state, CheckVerdict::State::Failed) << describe(v).toStdString();
    ASSERT_TRUE(c.finding);
    EXPECT_TRUE(c.finding->reason.contains(QString::fromUtf8(w.reason))) << c.finding->reason.toStdString();
    // A failed check's finding must carry a line of 0 or more.
    EXPECT_GE(c.finding->line, 0);
    EXPECT_FALSE(v.passed());
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, WrongProgram,
    testing::Values(
        Wrong{"aufzug_ruf", "falsch_beispiel.ffl", 6, "„M1=aus“ galt nicht innerhalb von 10 s nach „jam“"},
        Wrong{"aufzug_ruf", "falsch_faehrt_durch.ffl", 2, "galt „Kabine>=190“"},
        Wrong{"aufzug_ruf", "falsch_zu_frueh.ffl", 0, "„E3“ galt nicht innerhalb von 10 s nach „E7“"},
        Wrong{"ampel_fussgaenger", "falsch_gelb_kurz.ffl", 1, "„Gelb=an“ galt nur 0,501 s lang"},
        Wrong{"ampel_fussgaenger", "falsch_rot_und_gruen.ffl", 0, "„Gelb=an und Rot=aus und Grün=aus“ galt nicht"},
        Wrong{"schranke_zug", "falsch_feste_zeit.ffl", 0, "crash Schranke: Zug fährt durch die offene Schranke"},
        Wrong{"schranke_zug", "falsch_bleibt_zu.ffl", 3, "galt „E1“ nicht"},
        Wrong{"sortieranlage_prellt", "falsch_sofort.ffl", 3, "galt „M2=rechts und M1=an“"},
        Wrong{"garagentor_auto", "falsch_ohne_warnlicht.ffl", 2, "galt „M1=an und Warnlicht=aus“"},
        Wrong{"ampel_lampenfolge", "falsch_gruen_bleibt.ffl", 6, "liefen noch: M3 links."},
        Wrong{"ampel_blinken", "falsch_sechsmal.ffl", 0, "„lamp Gelb on“ kam bei 5,026 s zum 6. Mal"},
        Wrong{"aufzug_etage2", "falsch_etage3.ffl", 1, "galt „Kabine>=110“"},
        Wrong{"aufzug_wartet", "falsch_faehrt_sofort.ffl", 0, "Bei 0 s galt „M1=an und E1 und nicht E7“"},
        Wrong{"sortieranlage_zaehlen", "falsch_zu_frueh_aus.ffl", 0, "„part passed“ kam bis zum Ende"},
        Wrong{"garagentor_blockiert", "falsch_beispiel.ffl", 3,
              "„M1=aus und Warnlicht=aus“ galt nicht innerhalb von 8 s nach „jam“"},
        Wrong{"garagentor_frueh", "falsch_wartet_auf_auto.ffl", 0, "crash Garagentor: Auto fährt gegen das Tor"}),
    [](const testing::TestParamInfo<Wrong>& row) {
        // Builds the test name from the task and the file name up to its first dot, for example
        // "aufzug_ruf_falsch_beispiel".
        return std::string(row.param.task) + "_" + QString::fromLatin1(row.param.program).section(u'.', 0, 0).toStdString();
    });

TEST(Variants, TheSameSeedGivesTheSameVariants)
{
    const Task task = shippedTask(QStringLiteral("schranke_zug"));
    // Two plans of the same task must match scene for scene. The first two variants must differ in
    // the first object's firstMs, and a seed one higher must change the first scene.
    const std::vector<PlannedRun> a = planRuns(task);
    const std::vector<PlannedRun> b = planRuns(task);
    ASSERT_EQ(a.size(), size_t(task.variants));
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].setup.scene, b[i].setup.scene);
    EXPECT_NE(a[0].setup.scene.objects[0].firstMs, a[1].setup.scene.objects[0].firstMs);
    Task other = task;
    other.seed += 1;
    EXPECT_NE(planRuns(other)[0].setup.scene, a[0].setup.scene);
}

// A run of [program] on the traffic light with one check: all motors off at the end.
// The wall-clock guard is far off by default, so that these tests see the checker's own
// stops even in a slow (sanitizer) build on a busy machine; its own test sets it to 0.
RunOutcome runOnTheLight(const QString& program, std::chrono::milliseconds wall = std::chrono::milliseconds(120000))
{
    // Both statics are loaded once, on the first call, and shared by every later run. The checks
    // must outlive each call because setup.checks keeps only a pointer to them.
    static const std::vector<Check> checks = shippedTask(QStringLiteral("ampel_fussgaenger")).faults[0].checks;
    static const Task task = shippedTask(QStringLiteral("ampel_fussgaenger"));
    RunSetup setup;
    setup.scene = task.scene;
    setup.checks = &checks;
    // Each run is limited to 60000 ms of model time.
    setup.maxMs = 60000;
    setup.wallLimit = wall;
    return runVariant(program.split(u'\n'), setup);
}

TEST(StallingPrograms, WaitingForEverIsAFindingWithTheLine)
{
    // The motor turns while the loop waits for input 1, which never comes. The run ends as
    // NoProgress before 11000 ms, and its note names the waiting line with its text.
    const RunOutcome o = runOnTheLight(QStringLiteral("INIT COM1\nMOTOR 3 LINKS\nWIEDERHOLE SOLANGE\nBIS E 1"));
    EXPECT_EQ(o.end, RunEnd::NoProgress);
    EXPECT_EQ(o.note, QStringLiteral("Seit 10 s Modellzeit läuft nur Zeile 3 (BIS E 1), und im Modell bewegt sich nichts."));
    EXPECT_LT(o.endMs, 11000u);
    EXPECT_FALSE(o.breach);
}

TEST(StallingPrograms, ALoopWithoutTimeIsGivenUp)
{
    // The counter loop has no delay, so either kind of stop is accepted.
    const RunOutcome o = runOnTheLight(QStringLiteral("INIT COM1\nWIEDERHOLE SOLANGE\nINC Z1 1\nBIS Z1= 0"));
    EXPECT_TRUE(o.end == RunEnd::NoProgress || o.end == RunEnd::TimeLimit) << int(o.end);
}

TEST(StallingPrograms, TheWallClockGuardEndsARun)
{
    // With a wall limit of 0, the guard ends a loop that would otherwise run on DELAY 1 until
    // Escape.
    const RunOutcome o = runOnTheLight(QStringLiteral("INIT COM1\nWIEDERHOLE SOLANGE\nDELAY 1\nBIS ESC"),
                                       std::chrono::milliseconds(0));
    EXPECT_EQ(o.end, RunEnd::WallClock);
    EXPECT_FALSE(o.note.isEmpty());
}

TEST(StallingPrograms, AnyBytesHugeFilesAndDeepNestingGetAVerdict)
{
    const Task task = shippedTask(QStringLiteral("ampel_fussgaenger"));
    // Since 73 is odd, (i * 73 + 11) % 256 goes through all 256 byte values every 256 bytes, so
    // 4096 bytes hold each value 16 times.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 73 + 11) % 256);
    // One INIT line followed by 16 MiB of 'x' with no line break. repeated(1) leaves the line
    // unchanged.
    QByteArray huge = QByteArray("INIT COM1\r\n").repeated(1) + QByteArray(16 * 1024 * 1024, 'x');
    // Opens 255 nested loops and closes none of them.
    QByteArray nested = QByteArray("WIEDERHOLE SOLANGE\r\n").repeated(255);
    QByteArray noInit = "MOTOR 1 LINKS\r\nDELAY 500\r\n";
    for (const QByteArray& bytes : {noise, huge, nested, noInit, QByteArray()}) {
        const QStringList lines = programLines(bytes);
        // Whatever the input, programLines must give at most 256 lines.
        EXPECT_LE(lines.size(), 256);
        const Verdict v = checkProgram(task, lines);
        EXPECT_FALSE(v.passed());
        // Each input, including empty bytes, still gets every planned run and fails.
        EXPECT_EQ(v.runs, task.variants + 1);
    }
}

}  // namespace
}  // namespace kelvor::checker
