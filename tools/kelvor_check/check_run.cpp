// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_run.h"

#include "reports.h"

#include "checker/task_file.h"
#include "files/file_error.h"
#include "files/program_file.h"
#include "files/safe_save.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <atomic>
#include <thread>

namespace kelvor::checktool {

namespace {

// Writes UTF-8 whatever the locale. Each line is flushed so that lines on out and err appear in
// the order they were written.
void writeLine(std::FILE* file, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), file);
    std::fputc('\n', file);
    std::fflush(file);
}

// A program that cannot be read gives a result with a problem and no verdict; run() counts this as
// file trouble. Only FileError is caught here.
ProgramResult checkFile(const checker::Task& task, const QString& path)
{
    ProgramResult result;
    result.path = path;
    try {
        result.verdict = checker::checkProgram(task, checker::programLines(readProgramBytes(path)));
    } catch (const FileError& e) {
        result.problem = e.message();
    }
    return result;
}

// Writes [bytes] to [path] safely; on a failure says so on [err].
bool writeReport(const QString& path, const QByteArray& bytes, std::FILE* err)
{
    try {
        saveFileSafely(path, bytes);
        return true;
    } catch (const FileError& e) {
        writeLine(err, QStringLiteral("kelvor-check: ") + e.message());
        return false;
    }
}

// A page name per program: its file name with .html, numbered where two are alike.
QStringList pageNames(const std::vector<ProgramResult>& results)
{
    // Names are compared case-insensitively, so pages do not overwrite each other on
    // case-insensitive file systems. For example, a/x.ffl and b/X.ffl give "x.html" and
    // "X-2.html".
    QStringList names;
    for (const ProgramResult& r : results) {
        const QString base = QFileInfo(r.path).completeBaseName();
        QString name = base + QStringLiteral(".html");
        for (int n = 2; names.contains(name, Qt::CaseInsensitive); ++n)
            name = QStringLiteral("%1-%2.html").arg(base).arg(n);
        names << name;
    }
    return names;
}

}  // namespace

// Folder entries are taken only if they are readable files matching *.ffl or *.FFL, sorted by
// name. Other given paths are kept as written. A path that is neither a file nor a folder goes to
// [missing].
QStringList programFiles(const QStringList& programs, QStringList* missing)
{
    QStringList files;
    for (const QString& given : programs) {
        const QFileInfo info(given);
        if (info.isDir()) {
            const QDir dir(given);
            for (const QString& name : dir.entryList({QStringLiteral("*.ffl"), QStringLiteral("*.FFL")},
                                                     QDir::Files | QDir::Readable, QDir::Name))
                files << dir.filePath(name);
        } else if (info.exists()) {
            files << given;
        } else {
            *missing << given;
        }
    }
    return files;
}

int run(const Options& options, std::FILE* out, std::FILE* err)
{
    QString problem;
    // A shipped task may be named without its folder: "aufzug_ruf".
    QString taskPath = options.taskPath;
    const QString builtIn = QStringLiteral(":/kelvor/tasks/%1.json").arg(taskPath);
    // The built-in task is used only when the given path does not exist and has no slash, so an
    // existing file of that name wins.
    if (!QFileInfo::exists(taskPath) && !taskPath.contains(u'/') && QFileInfo::exists(builtIn))
        taskPath = builtIn;
    const std::optional<checker::Task> task = checker::loadTask(taskPath, &problem);
    if (!task) {
        writeLine(err, QStringLiteral("kelvor-check: ") + problem);
        return kExitUsageOrFile;
    }
    QStringList missing;
    const QStringList files = programFiles(options.programs, &missing);
    for (const QString& m : missing)
        writeLine(err, QStringLiteral("kelvor-check: %1: keine Datei und kein Ordner").arg(m));

    // Sized in advance so that each worker writes only the slots it claimed. Results stay in file
    // order whatever thread checked them.
    std::vector<ProgramResult> results(size_t(files.size()));
    // Each fetch-and-increment claims one index, so every file is checked exactly once.
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++)
            results[size_t(i)] = checkFile(*task, files[i]);
    };
    std::vector<std::thread> helpers;
    // The calling thread is one of the workers, so min(jobs, files) − 1 helpers are started. For
    // example, jobs 4 with 2 files starts 1 helper, and jobs 1 starts none.
    for (int j = 1; j < std::min<qsizetype>(options.jobs, files.size()); ++j)
        helpers.emplace_back(work);
    work();
    // All helpers are joined before any result is read.
    for (std::thread& t : helpers)
        t.join();

    const Audience audience = options.teacher ? Audience::Teacher : Audience::Pupil;
    // Missing paths, or no program file at all, lead to the file-trouble exit code even if every
    // checked program passes.
    bool fileTrouble = !missing.isEmpty() || files.isEmpty();
    if (files.isEmpty())
        writeLine(err, QStringLiteral("kelvor-check: keine Programmdatei gefunden"));
    bool allPassed = true;
    int passedPrograms = 0;
    for (const ProgramResult& r : results) {
        if (!options.quiet)
            writeLine(out, summaryText(r, audience));
        if (!r.verdict) {
            writeLine(err, QStringLiteral("kelvor-check: ") + r.problem);
            fileTrouble = true;
        } else if (!r.verdict->passed()) {
            allPassed = false;
        } else {
            ++passedPrograms;
        }
    }
    // The total line is printed only when more than one program was checked.
    if (!options.quiet && results.size() > 1)
        writeLine(out, QStringLiteral("%1 von %2 Programmen erfüllen alle Prüfungen.").arg(passedPrograms).arg(results.size()));
    // Each report is attempted even when an earlier one failed. Every failure only marks file
    // trouble.
    if (!options.csvPath.isEmpty() && !writeReport(options.csvPath, csvTable(*task, results), err))
        fileTrouble = true;
    if (!options.junitPath.isEmpty() && !writeReport(options.junitPath, junitXml(*task, results), err))
        fileTrouble = true;
    if (!options.htmlDir.isEmpty()) {
        if (!QDir().mkpath(options.htmlDir)) {
            writeLine(err, QStringLiteral("kelvor-check: %1: der Ordner kann nicht angelegt werden").arg(options.htmlDir));
            fileTrouble = true;
        } else {
            // names[i] belongs to results[i], since pageNames() keeps the order of the results.
            const QStringList names = pageNames(results);
            for (size_t i = 0; i < results.size(); ++i) {
                if (!writeReport(QDir(options.htmlDir).filePath(names[qsizetype(i)]),
                                 htmlPage(*task, results[i], audience), err))
                    fileTrouble = true;
            }
        }
    }
    // File trouble takes precedence over the pass or fail outcome.
    if (fileTrouble)
        return kExitUsageOrFile;
    return allPassed ? kExitAllPassed : kExitSomeFailed;
}

int runMain(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Options options;
    QString error;
    // Help and version go to stdout and return the success code. An error prints the message and
    // then the usage line.
    switch (parseArguments(args, &options, &error)) {
    case Parsed::Help:
        writeLine(stdout, helpText());
        return kExitAllPassed;
    case Parsed::Version:
        writeLine(stdout, versionText());
        return kExitAllPassed;
    case Parsed::Error:
        writeLine(stderr, QStringLiteral("kelvor-check: ") + error);
        writeLine(stderr, usageText());
        return kExitUsageOrFile;
    case Parsed::Run:
        break;
    }
    return run(options, stdout, stderr);
}

}  // namespace kelvor::checktool
