// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The built kelvor-check: exit statuses, the summary, and the CSV, JUnit and HTML
// reports of a small class, hidden checks hidden from the pupils.

#include "tests/support/qt_print.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// This limit applies to each run of the tool, not to a whole test.
constexpr int kTimeoutMs = 60000;

struct Result {
    // -1 stands for a crash, so it can never be mistaken for the exit codes 0, 1 or 2.
    int status = -1;
    QString out;
    QString err;
};

Result check(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KELVOR_CHECK_PATH), args);
    // A timeout is recorded as a failure, but the output is still collected so that it can appear
    // in later messages.
    EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
    Result r;
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

QString task(const char* name)
{
    // task("ampel_fussgaenger") gives KELVOR_TASKS_DIR/ampel_fussgaenger.json.
    return QStringLiteral(KELVOR_TASKS_DIR "/%1.json").arg(QLatin1String(name));
}

QString program(const char* taskName, const char* file)
{
    // program("aufzug_ruf", "loesung.ffl") gives KELVOR_TASK_PROGRAMS/aufzug_ruf/loesung.ffl.
    return QStringLiteral(KELVOR_TASK_PROGRAMS "/%1/%2").arg(QLatin1String(taskName), QLatin1String(file));
}

QString readText(const QString& path)
{
    QFile f(path);
    // The failure names the path; when the file is missing, the text is empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

TEST(KelvorCheck, ExitStatusSaysWhetherAllPassed)
{
    const Result pass = check({task("ampel_fussgaenger"), program("ampel_fussgaenger", "loesung.ffl")});
    // 0 means every check passed; stderr is printed to help explain a failure.
    EXPECT_EQ(pass.status, 0) << pass.err.toStdString();
    EXPECT_TRUE(pass.out.contains(QStringLiteral("7 von 7 Prüfungen erfüllt, 10 von 10 Punkten"))) << pass.out.toStdString();

    // A shipped task by its name alone.
    const Result fail = check({QStringLiteral("ampel_fussgaenger"), program("ampel_fussgaenger", "falsch_gelb_kurz.ffl")});
    // 1 means the program ran but at least one check failed.
    EXPECT_EQ(fail.status, 1);
    EXPECT_TRUE(fail.out.contains(QStringLiteral("✗ Gelb leuchtet jedes Mal mindestens 1 s."))) << fail.out.toStdString();
    // A failed check reports the variant, the virtual time, and the program line where it
    // happened.
    EXPECT_TRUE(fail.out.contains(QStringLiteral("Variante 1, bei 1,003 s, Zeile 11 (DELAY 3000)"))) << fail.out.toStdString();
}

TEST(KelvorCheck, UsageAndFileProblemsEndWithTwo)
{
    struct Row {
        QStringList args;
        const char* message;
    };
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("kaputt.json"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"title\": \"x\",\n\"text\": \"y\",\n\"scene\": \"Ampel\",\n\"farbe\": 1}");
    f.close();
    const std::vector<Row> rows = {
        {{}, "Keine Aufgabe und kein Programm angegeben."},
        {{task("ampel_fussgaenger")}, "Kein Programm angegeben."},
        {{QStringLiteral("--jobs"), QStringLiteral("0"), task("ampel_fussgaenger"), QStringLiteral("x.ffl")}, "--jobs"},
        {{broken, program("ampel_fussgaenger", "loesung.ffl")}, "kaputt.json, Zeile 4, Feld „farbe“: unbekanntes Feld"},
        {{task("ampel_fussgaenger"), dir.filePath(QStringLiteral("fehlt.ffl"))}, "fehlt.ffl: keine Datei und kein Ordner"},
    };
    // Every row has to end with status 2 and put its message on stderr.
    for (const Row& row : rows) {
        const Result r = check(row.args);
        EXPECT_EQ(r.status, 2) << row.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(row.message))) << r.err.toStdString();
    }
    // --help is not a usage error: it exits with 0 and describes the exit codes.
    const Result help = check({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Rückgabewert: 0")));
}

TEST(KelvorCheck, ClassReportsForAFolder)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("klasse.csv"));
    const QString junit = dir.filePath(QStringLiteral("klasse.xml"));
    const QString pages = dir.filePath(QStringLiteral("seiten"));
    const QString folder = QStringLiteral(KELVOR_TASK_PROGRAMS "/aufzug_ruf");
    const QString checked = QDir(folder).filePath(QStringLiteral("falsch_zu_frueh.ffl"));
    // The text and modification time are taken before the run, to show afterwards that the tool
    // left the program untouched.
    const QDateTime modified = QFileInfo(checked).lastModified();
    const QString before = readText(checked);
    const Result r = check({QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--csv"), csv,
                            QStringLiteral("--junit"), junit, QStringLiteral("--html"), pages, task("aufzug_ruf"), folder});
    // The status is 1 because only one of the four programs passes every check.
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 von 4 Programmen erfüllen alle Prüfungen."))) << r.out.toStdString();
    // The programs are only read.
    EXPECT_EQ(readText(checked), before);
    EXPECT_EQ(QFileInfo(checked).lastModified(), modified);
    // The pupils' summary hides the hidden check's sentence.
    EXPECT_FALSE(r.out.contains(QStringLiteral("über Etage 3 hinaus")));

    // The CSV has a header plus one row per program: 5 rows for the 4 programs.
    const QStringList rows = readText(csv).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Datei,Punkte,Maximum,Die Kabine erreicht Etage 3")));
    // The last row is the solution: 10 of 10 points and a 1 in each of the seven check columns.
    EXPECT_TRUE(rows[4].endsWith(QStringLiteral("loesung.ffl,10,10,1,1,1,1,1,1,1"))) << rows[4].toStdString();

    QXmlStreamReader xml(readText(junit));
    int suites = 0;
    int cases = 0;
    int failures = 0;
    // Every start element is counted by its name, so failures counts failure elements across all
    // suites.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        suites += xml.name() == u"testsuite";
        cases += xml.name() == u"testcase";
        failures += xml.name() == u"failure";
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(suites, 4);
    EXPECT_EQ(cases, 4 * (6 * 8 + 1));  // six checks in eight variants, one in the fault run
    EXPECT_GT(failures, 0);

    // There is one page per program, named after its file.
    const QString page = readText(QDir(pages).filePath(QStringLiteral("falsch_faehrt_durch.html")));
    EXPECT_TRUE(page.contains(QStringLiteral("versteckte Prüfung")));
    EXPECT_FALSE(page.contains(QStringLiteral("über Etage 3 hinaus")));
    // The page must carry no script and load nothing from outside.
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_FALSE(page.contains(QStringLiteral("src=")));

    // --teacher shows the hidden check's sentence, both in the summary and in the page that it
    // rewrites.
    const Result teacher = check({QStringLiteral("--teacher"), QStringLiteral("--html"), pages, task("aufzug_ruf"),
                                  program("aufzug_ruf", "falsch_faehrt_durch.ffl")});
    EXPECT_TRUE(teacher.out.contains(QStringLiteral("✗ Die Kabine fährt nie über Etage 3 hinaus."))) << teacher.out.toStdString();
    EXPECT_TRUE(readText(QDir(pages).filePath(QStringLiteral("falsch_faehrt_durch.html")))
                    .contains(QStringLiteral("über Etage 3 hinaus")));
}

TEST(KelvorCheck, TheManualPageNamesEveryOption)
{
    // The manual page writes hyphens as \-, so they are turned back into plain hyphens before
    // searching.
    const QString page = readText(QStringLiteral(KELVOR_CHECK_MAN_PAGE)).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString help = check({QStringLiteral("--help")}).out;
    // Every option has to appear in both the help text and the manual page.
    for (const char* option : {"--jobs", "--csv", "--junit", "--html", "--teacher", "--quiet", "--help", "--version"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
        EXPECT_TRUE(page.contains(QLatin1String(option))) << option;
    }
}

}  // namespace
