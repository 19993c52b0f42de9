// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built kelvor-run program on small program files.

#include "tools/kelvor_run/runner.h"
#include "tests/support/golden.h"
#include "tests/support/qt_print.h"

#include "simulation/model_fault.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvor::runner {
namespace {

// The outcome of one kelvor-run process: its exit code, or -1 when the process did not exit
// normally, so a crash never matches an expected 0, plus standard output and standard error
// decoded as UTF-8.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// Each test gets a fresh temporary directory, removed with the fixture. Every run() in a test
// rewrites the same prog.ffl there, so runs within one test follow each other and never see an
// earlier program's bytes.
class KelvorRunTest : public ::testing::Test {
protected:
    // Writes [bytes] as a program file and runs kelvor-run with [args] and its path.
    Result run(const QByteArray& bytes, QStringList args = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("prog.ffl"));
        QFile file(path);
        // EXPECT rather than ASSERT: the fatal assertions return void and cannot stand in a
        // function that returns a Result. A failed open is reported, and the run still goes ahead.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed before the child starts, so the written bytes are in the file when kelvor-run
        // reads it.
        file.close();
        // args is a copy taken by value, so appending leaves the caller's list alone. The program
        // path always comes after the options.
        return runArgs(args << path);
    }

    Result runArgs(const QStringList& args)
    {
        QProcess process;
        // Nothing is written to the child's standard input; it gets only the arguments.
        process.start(QStringLiteral(KELVOR_RUN_PATH), args);
        // A process that has not finished within 60 seconds fails the test here; the Result is
        // still assembled from what is available.
        EXPECT_TRUE(process.waitForFinished(60000));
        Result r;
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both streams are read as UTF-8; OutputIsUtf8AndLinesAreWrittenUnchanged depends on this
        // to see "Grüße €" intact.
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    // Joins with '\n' and ends with one more, matching how kelvor-run ends every line. For example
    // {"a", "b"} gives "a\nb\n".
    static QString lines(const QStringList& list) { return list.join(u'\n') + u'\n'; }

    QTemporaryDir m_dir;
};

// The first line kelvor-run writes to standard output when it runs a program; a missing file or
// bad arguments write nothing there.
const QString kHeader = QStringLiteral("Ablaufprotokoll / Fehlermeldungen:");

// The golden programs of tests/golden, which the interpreter's tests run in-process:
// under virtual time, as the in-process world runs, they write the same protocol.
class GoldenRunTest : public KelvorRunTest, public ::testing::WithParamInterface<QString> {};

// Each golden program runs out of process under virtual time: exit status 0, standard output
// exactly its protocol, and standard error empty because --events is not given.
TEST_P(GoldenRunTest, WritesItsProtocol)
{
    QString error;
    const std::optional<test::GoldenProgram> golden = test::readGolden(GetParam(), &error);
    ASSERT_TRUE(golden) << error.toStdString();
    QStringList args{QStringLiteral("--virtual-time")};
    // --inputs is added only when the golden program lists input words; parseInputWords refuses an
    // empty list, as RunnerArguments checks.
    if (!golden->inputs.isEmpty())
        args << QStringLiteral("--inputs") << golden->inputs;
    const Result r = runArgs(args << golden->path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lines(golden->protocol));
    EXPECT_EQ(r.err, QString());
}

// One test per name from test::goldenNames(), each named by goldenTestName so a failure points at
// its golden file.
INSTANTIATE_TEST_SUITE_P(Files, GoldenRunTest, ::testing::ValuesIn(test::goldenNames()),
                         [](const ::testing::TestParamInfo<QString>& row) { return test::goldenTestName(row.param); });

TEST_F(KelvorRunTest, EventLines)
{
    const Result r = run("INIT com1\r\nMOTOR 1 LINKS\r\nMOTOR 3 rechts\r\nDELAY 300\r\nSETZE Z1 = 1000\r\nSOUND Z1\r\n"
                         "SOUNDAUS\r\nBEEP\r\nZEIGE WERT Z1\r\nINIT COM2\r\nINTERVAL -1\r\nCLOSE\r\nINIT COM7\r\n",
                         {"--events", "--virtual-time"});
    // The failed INIT COM7 appears only in the protocol; the exit status stays 0.
    EXPECT_EQ(r.status, 0);
    // Events go to standard error, one per line. INTERVAL -1 is shown as the unsigned 32-bit value
    // 4294967295, which is 2^32 - 1.
    EXPECT_EQ(r.err, lines({"open com1 ok", "motor 1 1", "motor 3 2", "wait 300", "tone 1193", "tone off", "beep",
                            "message Variable 1 hat den Wert 1000", "open COM2 failed",
                            "box InterfaceProblem : PortName, Strom, Kabel? Oder Interface bereits initialisiert?",
                            "kelvor-run: Das Interface ist bereits geöffnet.", "interval 4294967295", "clear",
                            "close"}));
    // The protocol on standard output names the failing line by its 0-based number and its text.
    EXPECT_EQ(r.out, lines({kHeader, "# Interpret Start", "Fehler in Zeile 12 -> INIT COM7", "# Interpret Stopp"}));

    // Without --events nothing at all goes to standard error, even for BEEP and DELAY.
    const Result quiet = run("BEEP\r\nDELAY 1\r\n");
    EXPECT_EQ(quiet.err, QString());
}

TEST_F(KelvorRunTest, InputWordsAreTakenByEveryReadingIncludingThePollsOfAWait)
{
    // The wait polls twice under virtual time (at its start and at its end), so the
    // condition reads the third word.
    const QByteArray program = "INIT COM1\r\nDELAY 25\r\nWENN E 1 DANN\r\nBEEP\r\n;\r\n";
    // Inputs "1,1,0": the two polls of DELAY take the two 1s and the condition reads 0, so there
    // is no beep.
    EXPECT_EQ(run(program, {"--virtual-time", "--events", "--inputs", "1,1,0"}).err,
              lines({"open COM1 ok", "wait 25"}));
    // The third word is 1 here, so BEEP runs. The same value is accepted as decimal, as 0x1, and
    // as 0X with leading zeros, in the --inputs=value form.
    EXPECT_EQ(run(program, {"--virtual-time", "--events", "--inputs=1,0x1,0X00000001"}).err,
              lines({"open COM1 ok", "wait 25", "beep"}));
    // Real time: the wait polls about every 10 ms and the last word repeats.
    EXPECT_EQ(run(program, {"--events", "--inputs", "0,1"}).err, lines({"open COM1 ok", "wait 25", "beep"}));
    // Without the box open, every input reads as set.
    EXPECT_EQ(run("WENN E 1 DANN\r\nBEEP\r\n;\r\n", {"--events", "--inputs", "0"}).err, lines({"beep"}));
}

TEST_F(KelvorRunTest, OutputIsUtf8AndLinesAreWrittenUnchanged)
{
    // "# Grüße €" in code page 1252, and a comment holding a lone LF.
    const Result r = run("# Gr\xFC\xDF" "e \x80\r\n# a\nb\r\nZEIGE WERT Z1\r\n", {"--events"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lines({kHeader, "# Interpret Start", "# Grüße €", "# a\nb", "# Interpret Stopp"}));
    // Z1 was never set, so ZEIGE WERT reports 0.
    EXPECT_EQ(r.err, lines({"message Variable 1 hat den Wert 0"}));
}

TEST_F(KelvorRunTest, ExitStatusAndMessages)
{
    const Result error = run("BEEP\r\nSETZE Z1 = 12a\r\nBEEP\r\n");
    EXPECT_EQ(error.status, 1);
    EXPECT_EQ(error.out, lines({kHeader, "# Interpret Start"}));
    EXPECT_EQ(error.err, lines({"error: '12a' ist kein gültiger Integerwert."}));

    // A missing program file gives status 2 and a message on standard error, with no protocol at
    // all.
    const Result missing = runArgs({m_dir.filePath(QStringLiteral("fehlt.ffl"))});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, lines({"Datei nicht gefunden."}));
    EXPECT_EQ(missing.out, QString());

    // Each of these gives status 2 and usage text: an unknown option, no file, two files, words
    // that are not numbers or are above 0xFFFF, --port without "=", and a value on the --events
    // switch.
    for (const QStringList& args : {QStringList{"--bogus", "x.ffl"}, QStringList{}, QStringList{"a.ffl", "b.ffl"},
                                    QStringList{"--inputs", "1,x", "a.ffl"}, QStringList{"--inputs"},
                                    QStringList{"--inputs", "4294967296", "a.ffl"}, QStringList{"--inputs", "0x1FFFF", "a.ffl"},
                                    QStringList{"--inputs", "0,65536", "a.ffl"}, QStringList{"--port", "COM1", "a.ffl"},
                                    QStringList{"-x", "a.ffl"}, QStringList{"--events=1", "a.ffl"}}) {
        const Result r = runArgs(args);
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("kelvor-run: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Aufruf: kelvor-run"))) << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
    }

    // --help writes to standard output and exits 0. It names every option and event form checked
    // below.
    const Result help = runArgs({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"Aufruf: kelvor-run", "--inputs", "--virtual-time", "--events", "--port", "--simulate",
                             "--help", "--version", "Rückgabewert", "open ANSCHLUSS ok", "tone HZ", "box TEXT",
                             "interval MS", "--break", "--max-lines", "pause N", "serial timeout", "serial resync",
                             "serial lost"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(word))) << word;

    const Result version = runArgs({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("kelvor-run "))) << version.out.toStdString();
    EXPECT_TRUE(version.out.contains(QStringLiteral("GPL-3.0-or-later"))) << version.out.toStdString();

    // An empty file is not an error: it yields one "Leerzeile in Zeile 0" protocol line and status
    // 0.
    const Result empty = run("");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, lines({kHeader, "# Interpret Start", "Leerzeile in Zeile 0", "# Interpret Stopp"}));
}

// Breakpoints pause and go on by themselves; a line bound ends an endless program like
// "Stopp" does, motors off included, with exit status 3.
TEST_F(KelvorRunTest, BreakpointsAndLineBound)
{
    const QByteArray endless = "MOTOR 1 LINKS\r\nWIEDERHOLE SOLANGE\r\nINC Z1 1\r\nBIS ABBRUCH\r\n";
    const Result r = run(endless, {"--events", "--break", "2", "--break=3", "--max-lines", "6"});
    EXPECT_EQ(r.status, 3);
    // Lines 0, 1, 2, 3, 2, 3 run; the run stops before line 2.
    EXPECT_EQ(r.out, lines({kHeader, "# Interpret Start", "Beginne Schleife", "Schleife[1]=2",
                            "Zurückspringen zu Zeile: 1", "Zurückspringen zu Zeile: 1", "# Programm gestoppt in Zeile 2",
                            "# Interpret Stopp"}));
    // Each breakpoint hit yields a "pause N" event. At the stop all four motors get a 0, not only
    // motor 1, which ran.
    EXPECT_EQ(r.err, lines({"motor 1 1", "pause 2", "pause 3", "pause 2", "pause 3", "motor 1 0", "motor 2 0",
                            "motor 3 0", "motor 4 0"}));

    const Result quiet = run("INC Z1 1\r\nBEEP\r\n", {"--break", "1", "--max-lines", "2"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, QString());
    EXPECT_EQ(quiet.out, lines({kHeader, "# Interpret Start", "# Interpret Stopp"}));

    // Breakpoints must be 0..255 and numeric, and --max-lines must be positive; otherwise status
    // 2.
    for (const QStringList& args : {QStringList{"--break", "256", "a.ffl"}, QStringList{"--break", "x", "a.ffl"},
                                    QStringList{"--max-lines", "0", "a.ffl"}, QStringList{"--max-lines", "-3", "a.ffl"}}) {
        const Result bad = runArgs(args);
        EXPECT_EQ(bad.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(bad.err.startsWith(QStringLiteral("kelvor-run: "))) << bad.err.toStdString();
    }
}

TEST_F(KelvorRunTest, PortOptionMapsAPortElsewhere)
{
    // COM2 is mapped to a device that does not exist, so its INIT fails and opens a box. COM1
    // still opens, and the status stays 0.
    const Result r = run("INIT COM2\r\nINIT COM1\r\n", {"--events", "--port", "COM2=/nonexistent/tty", "--simulate"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("open COM2 failed\nbox ")));
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("open COM1 ok\n")));
}

TEST_F(KelvorRunTest, SceneOptionsAndTheTimeBound)
{
    // E9 is outside inputs 1..8, E1@5-5 has no T < U, and --max-ms needs a number of at least 1.
    // Each is refused with usage text before the run.
    for (const QStringList& args : {QStringList{"--fault", "E9=offen"}, QStringList{"--fault", "M1=offen"},
                                    QStringList{"--press", "E1@5-5"}, QStringList{"--max-ms", "0"},
                                    QStringList{"--max-ms", "x"}}) {
        const Result r = run("BEEP\r\n", args);
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Aufruf: kelvor-run"))) << r.err.toStdString();
    }
    // An unknown model name is reported with its own message; the test checks only its start.
    const Result unknown = run("BEEP\r\n", {"--model", "Kirmes"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("kelvor-run: „Kirmes“ ist weder ein eingebautes Modell")))
        << unknown.err.toStdString();
    const QString bad = m_dir.filePath(QStringLiteral("bad.json"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\n  \"name\": 5\n}\n");
    file.close();
    const Result broken = run("BEEP\r\n", {"--model", bad});
    EXPECT_EQ(broken.status, 2);
    EXPECT_TRUE(broken.err.contains(bad + QStringLiteral(", Zeile 2, Feld „name“"))) << broken.err.toStdString();
    // --fault without --model is refused with the message checked below.
    const Result orphan = run("BEEP\r\n", {"--fault", "E1=offen"});
    EXPECT_EQ(orphan.status, 2);
    EXPECT_TRUE(orphan.err.contains(QStringLiteral("--fault und --press brauchen --model.")));

    // An endless program ends at the bound, in virtual time and in real time.
    const QByteArray endless = "WIEDERHOLE SOLANGE\r\nDELAY 100\r\nBIS ABBRUCH\r\n";
    const Result virt = run(endless, {"--virtual-time", "--events", "--max-ms", "5000"});
    EXPECT_EQ(virt.status, 3);
    EXPECT_TRUE(virt.err.contains(QStringLiteral("wait 100\nlimit 5000\nmotor 1 0\n"))) << virt.err.toStdString();
    EXPECT_TRUE(virt.out.endsWith(QStringLiteral("# Programm gestoppt in Zeile 1\n# Interpret Stopp\n")))
        << virt.out.toStdString();
    // The bound also ends a real-time run after 300 ms, with the same status 3.
    const Result real = run(endless, {"--max-ms", "300"});
    EXPECT_EQ(real.status, 3);
}

// With a scene every event line carries its model time, and a crash decides the exit
// status although the program ends by itself.
TEST_F(KelvorRunTest, ASceneStampsEveryLineAndACrashEndsWithFive)
{
    // The barrier motor starts only after 8000 ms of model time, which is too late. The scene
    // reports a crash, and the status is 5 although CLOSE ends the program normally.
    const QByteArray late = "INIT COM1\r\nDELAY 8000\r\nMOTOR 1 RECHTS\r\nDELAY 1500\r\nCLOSE\r\n";
    const Result crashed = run(late, {"--virtual-time", "--events", "--model", "Schranke"});
    EXPECT_EQ(crashed.status, 5);
    EXPECT_TRUE(crashed.err.contains(QStringLiteral("open COM1 ok @0\nwait 8000 @0\n"))) << crashed.err.toStdString();
    EXPECT_TRUE(crashed.err.contains(QStringLiteral("model crash Schranke: Zug fährt durch die offene Schranke @")));
    // Only the leading digit of the stamp is checked, matching the 8000 ms or so after the wait.
    EXPECT_TRUE(crashed.err.contains(QStringLiteral("motor 1 2 @8")));
    // The Ampel scene has no crash for this program, so the status stays 0 while lines are still
    // stamped.
    const Result calm = run("INIT COM1\r\nDELAY 100\r\nCLOSE\r\n", {"--virtual-time", "--events", "--model", "Ampel"});
    EXPECT_EQ(calm.status, 0);
    EXPECT_TRUE(calm.err.contains(QStringLiteral("wait 100 @0\n"))) << calm.err.toStdString();
    // Without a scene nothing changes.
    const Result plain = run("INIT COM1\r\nDELAY 100\r\nCLOSE\r\n", {"--virtual-time", "--events"});
    EXPECT_TRUE(plain.err.contains(QStringLiteral("open COM1 ok\nwait 100\n"))) << plain.err.toStdString();
}

// --trace writes the run's signal trace as CSV or VCD by the name's ending, whole or
// not at all; a target that cannot be written is found before the run where it can be.
TEST_F(KelvorRunTest, TraceFile)
{
    // The shipped Schranke example runs with the model name given in lower case, which is
    // accepted.
    QFile example(QStringLiteral(KELVOR_SOURCE_DIR "/examples/schranke.ffl"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray schranke = example.readAll();
    const QString csv = m_dir.filePath(QStringLiteral("schranke.csv"));
    const Result scene = run(schranke, {"--model", "schranke", "--virtual-time", "--trace", csv});
    EXPECT_EQ(scene.status, 0) << scene.err.toStdString();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Qt::SkipEmptyParts drops the empty piece after the final newline.
    const QStringList rows = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
    written.close();
    ASSERT_GE(rows.size(), 10);
    // Row 0 is a comment naming the time base, model time here; row 1 is the column header.
    EXPECT_EQ(rows[0], QStringLiteral("# Kelvor Verlauf; Zeitbasis: Modellzeit"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Zeit_ms,E1,"))) << rows[1].toStdString();
    // The barrier closes when the train reaches E3: line 8 starts the motor, a few
    // milliseconds of model time after the sensor.
    const QStringList motor = rows.filter(QStringLiteral(",M1,Z. 8: MOTOR 1 RECHTS"));
    const QStringList sensor = rows.filter(QStringLiteral(",E3,Sensor: "));
    ASSERT_EQ(motor.size(), 1) << rows.join(u'\n').toStdString();
    ASSERT_FALSE(sensor.isEmpty());
    // The first comma-separated field of a row is its time in milliseconds.
    const int motorMs = motor[0].section(u',', 0, 0).toInt();
    const int sensorMs = sensor[0].section(u',', 0, 0).toInt();
    // The sensor fires after the first second, and the motor starts at most 3 ms later.
    EXPECT_GT(sensorMs, 1000);
    EXPECT_LE(motorMs - sensorMs, 3);

    // The ending ".VCD" in upper case still selects VCD.
    const QString vcd = m_dir.filePath(QStringLiteral("lauf.VCD"));
    const Result plain = run("MOTOR 2 LINKS\r\nDELAY 20\r\nMOTOR 2 AUS\r\n", {"--trace", vcd});
    EXPECT_EQ(plain.status, 0) << plain.err.toStdString();
    QFile vcdFile(vcd);
    ASSERT_TRUE(vcdFile.open(QIODevice::ReadOnly));
    const QByteArray vcdBytes = vcdFile.readAll();
    // Without a scene, the time base is monotonic time since the start.
    EXPECT_TRUE(vcdBytes.startsWith("$comment Kelvor Verlauf; Zeitbasis: monotone Zeit seit dem Start $end\n"));
    EXPECT_TRUE(vcdBytes.contains("$comment M2 Z. 2: MOTOR 2 AUS $end\nb0 *\n")) << vcdBytes.constData();

    const Result help = runArgs({"--help"});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--trace <DATEI>"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("\n6, wenn der Ablauf gut ging"))) << help.out.toStdString();

    // Bad targets: nothing runs, nothing is written.
    const QString folder = m_dir.filePath(QStringLiteral("ordner"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A target in a missing directory, a directory, and an unknown ending are each refused before
    // the program runs: status 2 and nothing on standard output.
    for (const QString& target : {m_dir.filePath(QStringLiteral("fehlt/t.csv")), folder + QStringLiteral("/"),
                                  m_dir.filePath(QStringLiteral("t.txt"))}) {
        const Result bad = run("BEEP\r\n", {"--trace", target});
        EXPECT_EQ(bad.status, 2) << target.toStdString();
        EXPECT_TRUE(bad.err.startsWith(QStringLiteral("kelvor-run: --trace: "))) << bad.err.toStdString();
        EXPECT_EQ(bad.out, QString());
    }
    // The refused target's directory is not created.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("fehlt"))));

    // A target that the save refuses at the end (a link that points nowhere): the
    // run's protocol is there, nothing is left behind, and the status says so.
    const QString dangling = m_dir.filePath(QStringLiteral("weg.csv"));
    // A link to a path in a directory that does not exist passes the check before the run but
    // fails when the trace is saved.
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nirgends/ziel.csv")), dangling));
    // The directory listing, taken before the run, shows nothing left behind when it is compared
    // afterwards.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const Result refused = run("BEEP\r\n", {"--trace", dangling});
    // The program ran to its end, but a trace that could not be saved gives kExitTrace.
    EXPECT_EQ(refused.status, kExitTrace);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("kelvor-run: Verlauf nicht gespeichert: „") + dangling))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.out.endsWith(QStringLiteral("# Interpret Stopp\n")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

TEST(RunnerArguments, ParsesOptionsInAnyOrder)
{
    Options o;
    QString error;
    // The program path may stand between options. "--port=COM4=SIM" splits at the first "=" only,
    // mapping COM4 to the simulated box.
    ASSERT_EQ(parseArguments({"--events", "p.ffl", "--inputs", "3,0x10", "--virtual-time", "--port=COM4=SIM"}, &o,
                             &error),
              Parsed::Run);
    EXPECT_EQ(o.programPath, QStringLiteral("p.ffl"));
    EXPECT_EQ(o.inputs, (std::vector<uint32_t>{3, 16}));
    EXPECT_TRUE(o.virtualTime);
    EXPECT_TRUE(o.events);
    EXPECT_EQ(o.ports.resolve(QStringLiteral("COM4")), driver::PortTarget::simulated());
    // "--" ends the options, so a name starting with "--" is taken as the program path.
    ASSERT_EQ(parseArguments({"--", "--weird.ffl"}, &o, &error), Parsed::Run);
    EXPECT_EQ(o.programPath, QStringLiteral("--weird.ffl"));
    std::vector<uint32_t> words;
    // Only words a box can report: 16 inputs at most.
    EXPECT_TRUE(parseInputWords(QStringLiteral("65535,0xFFFF,0"), &words));
    EXPECT_EQ(words, (std::vector<uint32_t>{0xFFFF, 0xFFFF, 0}));
    EXPECT_FALSE(parseInputWords(QStringLiteral("65536"), &words));
    EXPECT_FALSE(parseInputWords(QStringLiteral("0x1FFFF"), &words));
    EXPECT_FALSE(parseInputWords(QStringLiteral(""), &words));
    EXPECT_FALSE(parseInputWords(QStringLiteral("-1"), &words));
    EXPECT_FALSE(parseInputWords(QStringLiteral("0x"), &words));
    EXPECT_FALSE(parseInputWords(QStringLiteral("0x123456789"), &words));
    EXPECT_FALSE(parseInputWords(QStringLiteral("1,,2"), &words));
}

// Every value is parsed once, at the command line, into what the run uses.
TEST(RunnerArguments, ValuesArrivePlainAndTyped)
{
    using simulation::ModelFault;
    Options o;
    QString error;
    // Fault and press values are case-insensitive, and surrounding blanks are trimmed. --break may
    // repeat and keeps its given order, 0 included.
    ASSERT_EQ(parseArguments({"--model", "Ampel", "--fault", "e3=Offen", "--press", "E1@5", "--fault=M1=langsam",
                              "--press", " e8@10-20 ", "--max-ms", "70", "--port", "com2=/dev/ttyUSB0", "--simulate",
                              "--break", "4", "--break", "0", "--max-lines", "9", "p.ffl"},
                             &o, &error),
              Parsed::Run)
        << error.toStdString();
    EXPECT_EQ(o.model.model, QStringLiteral("Ampel"));
    EXPECT_EQ(o.model.faults,
              (std::vector<ModelFault>{{ModelFault::Kind::StuckOpen, 3}, {ModelFault::Kind::Slow, 1}}));
    // E1@5 without an end becomes a press from 5 to 305 ms, 300 ms long; E8@10-20 keeps its own
    // end.
    EXPECT_EQ(o.model.presses, (std::vector<Press>{{1, 5, 305}, {8, 10, 20}}));
    EXPECT_EQ(o.model.maxMs, 70u);
    EXPECT_EQ(o.ports.resolve(QStringLiteral("COM2")), driver::PortTarget::device(QStringLiteral("/dev/ttyUSB0")));
    EXPECT_EQ(o.ports.resolve(QStringLiteral("COM1")), driver::PortTarget::simulated());
    EXPECT_EQ(o.breakpoints, (std::vector<int>{4, 0}));
    EXPECT_EQ(o.maxLines, 9u);

    // Without options: no scene, every port on the simulated box, no bounds.
    ASSERT_EQ(parseArguments({"p.ffl"}, &o, &error), Parsed::Run);
    EXPECT_TRUE(o.model.model.isEmpty() && o.model.faults.empty() && o.model.presses.empty());
    EXPECT_FALSE(o.model.maxMs);
    EXPECT_EQ(o.ports.resolve(QStringLiteral("COM3")), driver::PortTarget::simulated());
    EXPECT_FALSE(o.virtualTime || o.events);
}

// A faulty value is named with its option; of several, the first option in the help's
// order is the one reported.
TEST(RunnerArguments, ErrorsNameTheOptionAndTheValue)
{
    QString faultWhy;
    // The expected --fault message is exactly ModelFault::parse's own explanation, behind the
    // option name.
    ASSERT_FALSE(simulation::ModelFault::parse(QStringLiteral("E9=offen"), &faultWhy));
    // One row per option. The last row has three bad values and expects the --inputs error, so
    // --inputs comes before --press and --max-ms in the help's order.
    const struct {
        const char* name;
        QStringList args;
        QString message;
    } rows[] = {
        {"inputs", {"--inputs", "1,x"},
         "--inputs: „1,x“ ist keine Liste dezimaler oder 0x-hexadezimaler Eingangswörter von 0 bis 0xFFFF."},
        {"port", {"--port", "COM1"}, "--port: „COM1“ hat nicht die Form COMn=GERÄT."},
        {"break", {"--break", "256"}, "--break: „256“ ist keine Zeilennummer von 0 bis 255."},
        {"max-lines", {"--max-lines", "-3"}, "--max-lines: „-3“ ist keine positive ganze Zahl."},
        {"model", {"--model", " "}, "--model: ein Modellname oder eine Modelldatei fehlt."},
        {"fault", {"--fault", "E9=offen"}, "--fault: " + faultWhy},
        {"press", {"--press", "E1@5-5"},
         "--press: „E1@5-5“ hat nicht die Form Ek@T oder Ek@T-U (k 1 bis 8, T < U in ms)."},
        {"max-ms", {"--max-ms", "2147483648"},
         "--max-ms: „2147483648“ ist keine Zahl von Millisekunden von 1 bis 2147483647."},
        {"first in help order", {"--max-ms", "x", "--press", "E9@1", "--inputs", "y"},
         "--inputs: „y“ ist keine Liste dezimaler oder 0x-hexadezimaler Eingangswörter von 0 bis 0xFFFF."},
    };
    for (const auto& row : rows) {
        Options o;
        QString error;
        // "a.ffl" is appended so that the faulty option is the only error in each row.
        EXPECT_EQ(parseArguments(row.args + QStringList{"a.ffl"}, &o, &error), Parsed::Error) << row.name;
        EXPECT_EQ(error, row.message) << row.name;
    }
    Options o;
    QString error;
    // With no arguments and with two files, parseArguments reports Parsed::Error with the messages
    // checked below.
    EXPECT_EQ(parseArguments({}, &o, &error), Parsed::Error);
    EXPECT_EQ(error, QStringLiteral("Keine Programmdatei angegeben."));
    EXPECT_EQ(parseArguments({"a.ffl", "b.ffl"}, &o, &error), Parsed::Error);
    EXPECT_EQ(error, QStringLiteral("Es kann nur eine Programmdatei ausgeführt werden, nicht 2."));
}

}  // namespace
}  // namespace kelvor::runner
