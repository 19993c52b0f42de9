// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program files: byte-exact reading and writing, the name rule, and the guarantees of
// saving (nothing lost or half written when a save fails).

#include "files/file_error.h"
#include "files/program_codec.h"
#include "files/program_file.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/qt_print.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <utility>
#include <iterator>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvor {
namespace {

using test::entries;
using test::errorCodeOf;
using test::readBytes;
using test::writeBytes;

// Gives every test in this group the scratch-folder fixture, which supplies the path() and dir()
// calls used below.
class ProgramFiles : public test::ScratchFolder {};

// --- Byte-exact reading, and writing back what was read --------------------------

struct ByteCase {
    const char* name;
    // The bytes exactly as they lie on disk, before any reading.
    QByteArray file;
    QStringList lines;   // what loading gives
    // Saving always ends each line with CR LF, so this can differ from file. For example "A\rB\r"
    // loads as {"A", "B"} and saves as the six bytes "A\r\nB\r\n".
    QByteArray resaved;  // what saving those lines gives
};

// Shows where CR, LF and Ctrl+Z split or end lines. "Ctrl+Z after the last line end" gives only
// {"A"}, because nothing after the CR LF was read before the stop. "Final empty line" instead ends
// with a CR LF pair that closes a third, empty line. A file with no CR is one line that keeps its
// LFs, and saving adds a CR LF to it.
const std::vector<ByteCase> kByteCases = {
    {"two lines, 26 bytes", BYTES("MOTOR 1 LINKS\r\nDELAY 500\r\n"),
     {"MOTOR 1 LINKS", "DELAY 500"}, BYTES("MOTOR 1 LINKS\r\nDELAY 500\r\n")},
    {"last line without end", BYTES("A\r\nB"), {"A", "B"}, BYTES("A\r\nB\r\n")},
    {"LF only is one line", BYTES("INIT COM1\nBEEP\nCLOSE\n"), {"INIT COM1\nBEEP\nCLOSE\n"},
     BYTES("INIT COM1\nBEEP\nCLOSE\n\r\n")},
    {"Ctrl+Z in the third line", BYTES("A\r\nB\r\nC\x1A" "D\r\nE\r\n"), {"A", "B", "C"}, BYTES("A\r\nB\r\nC\r\n")},
    {"final empty line", BYTES("A\r\nB\r\n\r\n"), {"A", "B", ""}, BYTES("A\r\nB\r\n\r\n")},
    {"empty file", BYTES(""), {""}, BYTES("\r\n")},
    {"starts with Ctrl+Z", BYTES("\x1A" "A\r\nB\r\n"), {""}, BYTES("\r\n")},
    {"Ctrl+Z after the last line end", BYTES("A\r\n\x1A\r\n"), {"A"}, BYTES("A\r\n")},
    {"only a line end", BYTES("\r\n"), {""}, BYTES("\r\n")},
    {"trailing blanks and lower case kept", BYTES("motor 1 links   \r\n   \r\n  delay 5\r\n"),
     {"motor 1 links   ", "   ", "  delay 5"}, BYTES("motor 1 links   \r\n   \r\n  delay 5\r\n")},
    {"umlauts in code page 1252", BYTES("# Z\xE4hler \xD6l \xFC\xDF\xC4\xDC\xF6\r\n"),
     {QStringLiteral("# Zähler Öl üßÄÜö")}, BYTES("# Z\xE4hler \xD6l \xFC\xDF\xC4\xDC\xF6\r\n")},
    {"euro and the other 0x80-0x9F characters", BYTES("\x80 5 \x84\x93\x94 \x96\x85\x99\x9F\r\n"),
     {QStringLiteral("€ 5 „“” –…™Ÿ")}, BYTES("\x80 5 \x84\x93\x94 \x96\x85\x99\x9F\r\n")},
    {"bytes undefined in code page 1252 survive", BYTES("\x81\x8D\x8F\x90\x9D\r\n"),
     {QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
     BYTES("\x81\x8D\x8F\x90\x9D\r\n")},
    {"lone CR ends a line", BYTES("A\rB\r"), {"A", "B"}, BYTES("A\r\nB\r\n")},
    {"CR CR LF is an empty line", BYTES("A\r\r\nB"), {"A", "", "B"}, BYTES("A\r\n\r\nB\r\n")},
    {"LF before CR belongs to the line", BYTES("A\n\r\nB"), {"A\n", "B"}, BYTES("A\n\r\nB\r\n")},
    {"only one LF after a CR is the line end", BYTES("A\r\n\nB\r\n"), {"A", "\nB"}, BYTES("A\r\n\nB\r\n")},
    {"NUL is a character", BYTES("A\0B\r\n"), {QString(QStringLiteral("A")) + QChar(0) + u'B'}, BYTES("A\0B\r\n")},
};

// Each case is checked twice: first the codec in memory, then the same bytes through real files.
TEST_F(ProgramFiles, ByteExactCases)
{
    for (const ByteCase& c : kByteCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeProgram(c.file), c.lines);

        QByteArray encoded;
        int badLine = -1;
        ASSERT_TRUE(encodeProgram(c.lines, &encoded, &badLine));
        EXPECT_EQ(encoded, c.resaved);

        // The same through the files, and a second round changes nothing.
        const QString in = path(QStringLiteral("in.ffl"));
        const QString out = path(QStringLiteral("out.ffl"));
        writeBytes(in, c.file);
        const QStringList loaded = readProgramFile(in);
        EXPECT_EQ(loaded, c.lines);
        writeProgramFile(out, loaded);
        EXPECT_EQ(readBytes(out), c.resaved);
        // Saving what was read from a saved file must give the same bytes again, so resaved is a
        // fixed point of load and save.
        writeProgramFile(out, readProgramFile(out));
        EXPECT_EQ(readBytes(out), c.resaved);
        EXPECT_EQ(readProgramFile(out), c.lines);
    }
}

// 13 characters in "MOTOR 1 LINKS", 9 in "DELAY 500", and two CR LF pairs: 13 + 2 + 9 + 2 = 26
// bytes. Five further load-save rounds must not change that.
TEST_F(ProgramFiles, TwoLinesAre26Bytes)
{
    const QString file = path(QStringLiteral("demo.ffl"));
    const QStringList program = {QStringLiteral("MOTOR 1 LINKS"), QStringLiteral("DELAY 500")};
    writeProgramFile(file, program);
    EXPECT_EQ(QFileInfo(file).size(), 26);
    for (int round = 0; round < 5; ++round) {
        writeProgramFile(file, readProgramFile(file));
        EXPECT_EQ(readProgramFile(file), program) << "round " << round;
    }
    EXPECT_EQ(readBytes(file), BYTES("MOTOR 1 LINKS\r\nDELAY 500\r\n"));
}

// An empty list is written as zero bytes, not as "\r\n", yet reading zero bytes gives one empty
// line. Saving that loaded line therefore gives "\r\n", as the "empty file" byte case expects.
TEST_F(ProgramFiles, EmptyProgramIsAnEmptyFileThatLoadsAsOneEmptyLine)
{
    const QString file = path(QStringLiteral("leer.ffl"));
    writeProgramFile(file, {});
    EXPECT_EQ(readBytes(file), QByteArray());
    EXPECT_EQ(readProgramFile(file), QStringList{QString()});
}

// Checks that the line count has no cap near 255: each of the 600 lines must come back, ended by
// its own CR LF.
TEST_F(ProgramFiles, MoreThan255LinesAreAllSaved)
{
    QStringList program;
    for (int i = 0; i < 600; ++i)
        program.append(QStringLiteral("INC Z1 %1").arg(i));
    const QString file = path(QStringLiteral("lang.ffl"));
    writeProgramFile(file, program);
    EXPECT_EQ(readBytes(file).count("\r\n"), 600);
    EXPECT_EQ(readProgramFile(file), program);
}

// --- The name rule ------------------------------------------------------------------

TEST(ProgramFileName, FullStopFourthFromTheEnd)
{
    // The rule: ".ffl" is appended unless the name's fourth character from the end is a full stop.
    // So "prog.txt", "prog.FFL" and ".abc" stay as they are. "prog.c", "x.ab" and "x.ffl." get the
    // suffix, and "" becomes ".ffl". A full stop in a folder name, as in "/a.b/demo", does not
    // count.
    const struct {
        const char* chosen;
        const char* used;
    } cases[] = {
        {"/home/anna/prog", "/home/anna/prog.ffl"},   {"/home/anna/prog.txt", "/home/anna/prog.txt"},
        {"/home/anna/prog.c", "/home/anna/prog.c.ffl"}, {"/home/anna/x.ab", "/home/anna/x.ab.ffl"},
        {"/home/anna/prog.ffl", "/home/anna/prog.ffl"}, {"/home/anna/prog.FFL", "/home/anna/prog.FFL"},
        {"/a.b/demo", "/a.b/demo.ffl"},                 {"/tmp/.ffl", "/tmp/.ffl"},
        {"/tmp/x.ffl.", "/tmp/x.ffl..ffl"},             {"abc", "abc.ffl"},
        {".abc", ".abc"},                               {"", ".ffl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(programFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.used)) << c.chosen;
}

// --- Failures of real files -------------------------------------------------------

// A file, a folder and a FIFO in the way of the names in kBlockedNames.
class BlockedPlaces : public ProgramFiles {
protected:
    // Puts a regular file, a folder and a FIFO under names ending in .ffl, so that both the reader
    // and the writer meet something that is not a usable program file.
    void SetUp() override
    {
        ProgramFiles::SetUp();
        writeBytes(path(QStringLiteral("datei.ffl")), "A\r\n");
        QDir(dir()).mkdir(QStringLiteral("ordner.ffl"));
        // The test expects a FIFO to be refused with the same message as a folder.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.ffl"))).constData(), 0600), 0);
    }
};

// name is relative to the scratch folder; message is the exact text the FileError must carry.
struct FailureCase {
    const char* name;
    const char* message;
};

// Names that neither reading nor writing can use, and the message each gets.
const FailureCase kBlockedNames[] = {
    {"kein_ordner/demo.ffl", "Ungültiger Dateiname"},
    {"datei.ffl/demo.ffl", "Ungültiger Dateiname"},
    {"ordner.ffl", "Dateizugriff verweigert"},
    {"fifo.ffl", "Dateizugriff verweigert"},
};

// A missing file gets its own message, and every blocked name fails for reading as well. A missing
// parent folder and a regular file used as a folder both count as an invalid file name.
TEST_F(BlockedPlaces, ReadFailures)
{
    std::vector<FailureCase> cases = {{"fehlt.ffl", "Datei nicht gefunden"}};
    cases.insert(cases.end(), std::begin(kBlockedNames), std::end(kBlockedNames));
    for (const auto& c : cases) {
        QString message;
        // errorCodeOf gives the FileError code thrown, or 0 when nothing was thrown, so 0 here
        // means the read wrongly succeeded.
        EXPECT_NE(errorCodeOf([&] { readProgramFile(path(QString::fromUtf8(c.name))); }, &message), 0) << c.name;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    }
}

// Comparing the listing before and after shows that no failed save leaves a temporary or partial
// file. The folder must stay empty, and the regular file must keep its three bytes.
TEST_F(BlockedPlaces, WriteFailuresLeaveNothingBehind)
{
    const QStringList before = entries(dir());
    for (const auto& c : kBlockedNames) {
        QString message;
        EXPECT_NE(errorCodeOf([&] { writeProgramFile(path(QString::fromUtf8(c.name)), {"BEEP"}); }, &message), 0)
            << c.name;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(entries(dir()), before);
    EXPECT_TRUE(entries(path(QStringLiteral("ordner.ffl"))).isEmpty());
    EXPECT_EQ(readBytes(path(QStringLiteral("datei.ffl"))), BYTES("A\r\n"));
}

// Runs [probe] without root's powers: directly for an ordinary user, in a child
// process that has given them up when the tests run as root. Returns the FileError
// code that the probe threw, 0 for none, or -1 when no unprivileged user can be had.
int errorCodeAsOrdinaryUser(const std::function<void()>& probe)
{
    // Without root the file permissions already apply, so the probe runs in this process.
    if (::geteuid() != 0)
        return errorCodeOf(probe);
    // The pipe carries the child's result code back to the parent as one int.
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    // Groups must be dropped before the uid: once the uid is no longer 0, setgroups and setgid
    // would be refused. If any step fails, code stays -1.
    if (child == 0) {
        ::close(channel[0]);
        int code = -1;
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
            code = errorCodeOf(probe);
        // The write's result is ignored; a short write shows up as a short read in the parent.
        [[maybe_unused]] const ssize_t sent = ::write(channel[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(channel[1]);
    int code = -1;
    // A failed fork or a short read both give -1, the same as no unprivileged user.
    if (child < 0 || ::read(channel[0], &code, sizeof code) != ssize_t(sizeof code))
        code = -1;
    ::close(channel[0]);
    // Waits for the child so that no zombie process is left behind.
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return code;
}

// The first probe reads a world-readable file. If even that fails, the unprivileged user cannot
// get through some folder above the scratch folder, and the test is skipped instead of failing.
TEST_F(ProgramFiles, PermissionDenied)
{
    // The ordinary user must reach the folder; only the files' own permissions deny.
    ASSERT_EQ(::chmod(QFile::encodeName(dir()).constData(), 0777), 0);
    const QString open = path(QStringLiteral("offen.ffl"));
    writeBytes(open, "BEEP\r\n");
    ::chmod(QFile::encodeName(open).constData(), 0666);
    if (errorCodeAsOrdinaryUser([&] { readProgramFile(open); }) != 0)
        GTEST_SKIP() << "no unprivileged user can reach " << dir().toStdString();

    const QString secret = path(QStringLiteral("geheim.ffl"));
    writeBytes(secret, "BEEP\r\n");
    ::chmod(QFile::encodeName(secret).constData(), 0000);
    // Mode 0000 lets no ordinary user read the file, which must map to kAccessDenied.
    EXPECT_EQ(errorCodeAsOrdinaryUser([&] { readProgramFile(secret); }), kAccessDenied);

    const QString protectedFile = path(QStringLiteral("schreibgeschuetzt.ffl"));
    writeBytes(protectedFile, "BEEP\r\n");
    ::chmod(QFile::encodeName(protectedFile).constData(), 0444);
    // A read-only file must refuse the save, and its old contents must remain.
    EXPECT_EQ(errorCodeAsOrdinaryUser([&] { writeProgramFile(protectedFile, {"CLOSE"}); }), kAccessDenied);
    EXPECT_EQ(readBytes(protectedFile), BYTES("BEEP\r\n"));

    const QString closedDir = path(QStringLiteral("zu"));
    QDir(dir()).mkdir(QStringLiteral("zu"));
    ::chmod(QFile::encodeName(closedDir).constData(), 0555);
    // A folder with mode 0555 stops any new file being created in it; the check after this shows
    // no temporary file was left there.
    EXPECT_EQ(errorCodeAsOrdinaryUser([&] { writeProgramFile(closedDir + QStringLiteral("/neu.ffl"), {"CLOSE"}); }),
              kAccessDenied);
    EXPECT_TRUE(entries(closedDir).isEmpty());
    ::chmod(QFile::encodeName(closedDir).constData(), 0755);
}

// --- What a save guarantees -------------------------------------------------------

TEST_F(ProgramFiles, RefusedLineWritesNothing)
{
    // shown is how the message names the bad character. A printable one is quoted and followed by
    // its code point, while CR and Ctrl+Z appear only as a code point.
    const struct {
        const char* name;
        QString line;
        QChar bad;
        const char* shown;
    } cases[] = {
        {"check mark", QStringLiteral("MOTOR 1 ✓"), QChar(0x2713), "\"✓\" (U+2713)"},
        {"CR would split the line", QStringLiteral("MOTOR 1\rLINKS"), QChar(u'\r'), "U+000D"},
        {"Ctrl+Z would end the file", QStringLiteral("BEEP\x1A"), QChar(0x1A), "U+001A"},
        {"letter outside code page 1252", QStringLiteral("# Łódź"), QChar(0x141), "\"Ł\" (U+0141)"},
    };
    const QString file = path(QStringLiteral("alt.ffl"));
    const QByteArray old = BYTES("INIT COM1\r\nBEEP\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, old);
        // The second line holds "ä" and "€", which code page 1252 has, so index 2 is the first
        // line that cannot be saved. The message counts from 1 and calls it "Zeile 3".
        const QStringList program = {QStringLiteral("INIT COM1"), QStringLiteral("# Zähler €"), c.line,
                                     QStringLiteral("CLOSE")};

        // Filled in advance so that the check below can show a refused encode leaves its output
        // untouched.
        QByteArray bytes = "untouched";
        int badLine = -1;
        QChar badChar;
        EXPECT_FALSE(encodeProgram(program, &bytes, &badLine, &badChar));
        EXPECT_EQ(bytes, QByteArray("untouched"));
        EXPECT_EQ(badLine, 2);
        EXPECT_EQ(badChar, c.bad);

        // writeProgramFile must throw a FileError whose code, line and message match what
        // encodeProgram reported.
        try {
            writeProgramFile(file, program);
            ADD_FAILURE() << "the save was not refused";
        } catch (const FileError& e) {
            EXPECT_EQ(e.code(), kUnsavableLine);
            EXPECT_EQ(e.line(), 2);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zeile 3 enthält das Zeichen ")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.shown))) << e.message().toStdString();
        }
        // The old file must be unchanged and the folder must hold nothing else after a refusal.
        EXPECT_EQ(readBytes(file), old);
        EXPECT_EQ(entries(dir()), QStringList{QStringLiteral("alt.ffl")});
    }
}

// Holds the file size limit low for the current process, so that writing fails half
// way as on a full disk; the limit and the signal are restored afterwards.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored because its default action ends the process. With it ignored, a write
    // past the limit fails with EFBIG, which maps to kDiskFull. Only the soft limit is lowered, so
    // the old value can be set back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit low = m_old;
        low.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    // Restores the limit and the old signal handler in that order, so later tests can write large
    // files again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

// 200 lines of 13 characters plus CR LF make 3000 bytes, far beyond the 100-byte limit, so the
// write fails part way. The old 24-byte file must survive intact.
TEST_F(ProgramFiles, FailedWriteKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("alt.ffl"));
    const QByteArray old = BYTES("INIT COM1\r\nBEEP\r\nCLOSE\r\n");
    writeBytes(file, old);
    QStringList program;
    for (int i = 0; i < 200; ++i)
        program.append(QStringLiteral("MOTOR 1 LINKS"));

    QString message;
    int code = 0;
    {
        const FileSizeLimit limit(100);
        code = errorCodeOf([&] { writeProgramFile(file, program); }, &message);
    }
    EXPECT_EQ(code, kDiskFull);
    EXPECT_EQ(message, QStringLiteral("Zu wenig Speicherplatz"));
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(entries(dir()), QStringList{QStringLiteral("alt.ffl")});
}

// Saving through a symbolic link writes to the target. The link stays a link, and the target keeps
// its mode of 0640.
TEST_F(ProgramFiles, SaveKeepsPermissionsAndLinks)
{
    const QString file = path(QStringLiteral("prog.ffl"));
    writeBytes(file, "BEEP\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString link = path(QStringLiteral("verweis.ffl"));
    ASSERT_TRUE(QFile::link(file, link));

    writeProgramFile(link, {QStringLiteral("CLOSE")});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(file), BYTES("CLOSE\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A new file gets the usual permissions for new files.
    const mode_t mask = ::umask(022);
    const QString fresh = path(QStringLiteral("neu.ffl"));
    writeProgramFile(fresh, {QStringLiteral("BEEP")});
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // Exactly the three names remain, so the save left no temporary file.
    EXPECT_EQ(entries(dir()), (QStringList{QStringLiteral("neu.ffl"), QStringLiteral("prog.ffl"),
                                           QStringLiteral("verweis.ffl")}));
}

// --- Symbolic links and the protected-links rule ------------------------------------

// A folder shared by everyone, like /tmp: sticky and writable by all. Links in it are
// handed to another user with lchown(), which needs root; without it the cases that
// need a foreign link are skipped.
TEST_F(ProgramFiles, SaveFollowsALinkOnlyWhereTheProtectedLinksRuleAllows)
{
    // The rule: a link is refused only when its folder is sticky and writable by everyone, and the
    // link belongs to neither the saving user nor the folder's owner. Only the second case meets
    // all three conditions.
    constexpr uid_t kOther = 54321;
    const QByteArray old = BYTES("BEEP\r\n");
    const QString target = path(QStringLiteral("ziel.ffl"));
    const struct {
        const char* name;
        mode_t folderMode;
        bool folderOwnedByOther;
        bool linkOwnedByOther;
        int expected;  // 0: saved through the link
    } cases[] = {
        {"own link in a shared folder", 01777, false, false, 0},
        {"foreign link in a shared folder", 01777, false, true, kUnsafeLink},
        {"foreign link in the folder owner's shared folder", 01777, true, true, 0},
        {"foreign link in a sticky folder only its owner writes", 01755, false, true, 0},
        {"foreign link in a folder everyone writes, not sticky", 0777, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // lchown and chown to another uid need root, so without root only the first case runs.
        const bool foreign = c.linkOwnedByOther || c.folderOwnedByOther;
        if (foreign && ::geteuid() != 0)
            continue;
        writeBytes(target, old);
        const QString folder = path(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString link = folder + QStringLiteral("/verweis.ffl");
        ASSERT_TRUE(QFile::link(target, link));
        const QByteArray linkName = QFile::encodeName(link);
        if (c.linkOwnedByOther) {
            // lchown changes the owner of the link itself, not of the file it points to.
            ASSERT_EQ(::lchown(linkName.constData(), kOther, gid_t(-1)), 0);
        }
        if (c.folderOwnedByOther) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOther, gid_t(-1)), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        QString message;
        EXPECT_EQ(errorCodeOf([&] { writeProgramFile(link, {QStringLiteral("CLOSE")}); }, &message), c.expected);
        // The target may change only when the save went through the link; a refusal must leave the
        // old bytes.
        EXPECT_EQ(readBytes(target), c.expected == 0 ? BYTES("CLOSE\r\n") : old);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (c.expected == kUnsafeLink) {
            EXPECT_TRUE(message.contains(QStringLiteral("symbolischer Verweis"))) << message.toStdString();
        }
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("verweis.ffl")});
        // The target lives in the scratch folder, so a temporary made beside it would show up here
        // under a name containing ".tmp".
        EXPECT_EQ(entries(dir()).filter(QStringLiteral(".tmp")), QStringList());
    }
}

// A link to a missing file, and a link to that link, must both be refused. Nothing may be created
// at the missing name.
TEST_F(ProgramFiles, SaveRefusesALinkThatPointsNowhere)
{
    const QString link = path(QStringLiteral("verweis.ffl"));
    const QString chained = path(QStringLiteral("kette.ffl"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("fehlt.ffl")), link));
    ASSERT_TRUE(QFile::link(link, chained));
    for (const QString& name : {link, chained}) {
        QString message;
        EXPECT_EQ(errorCodeOf([&] { writeProgramFile(name, {QStringLiteral("CLOSE")}); }, &message), kDanglingLink);
        EXPECT_TRUE(message.contains(QStringLiteral("nichts gespeichert"))) << message.toStdString();
    }
    EXPECT_EQ(entries(dir()), (QStringList{QStringLiteral("kette.ffl"), QStringLiteral("verweis.ffl")}));

    // A chain of links to a real file is followed to its end.
    writeBytes(path(QStringLiteral("fehlt.ffl")), "BEEP\r\n");
    writeProgramFile(chained, {QStringLiteral("CLOSE")});
    EXPECT_EQ(readBytes(path(QStringLiteral("fehlt.ffl"))), BYTES("CLOSE\r\n"));
    EXPECT_TRUE(QFileInfo(chained).isSymLink());
}

// --- Size limit -----------------------------------------------------------------------

TEST_F(ProgramFiles, FilesLargerThanTheLimitAreRefusedUnread)
{
    // Sparse files: a gigabyte costs no disk space, and must cost no time or memory.
    const QString huge = path(QStringLiteral("riesig.ffl"));
    const QString over = path(QStringLiteral("knapp-zu-gross.ffl"));
    const QString limit = path(QStringLiteral("grenze.ffl"));
    // One file at 1 << 30 bytes, one a single byte over the limit, and one exactly at the limit.
    for (const auto& [name, size] : {std::pair{huge, qint64(1) << 30}, std::pair{over, kMaxProgramFileSize + 1},
                                     std::pair{limit, kMaxProgramFileSize}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    for (const QString& name : {huge, over}) {
        QString message;
        // The size is judged before reading, and the message must name the limit as "16 MB".
        EXPECT_EQ(errorCodeOf([&] { readProgramBytes(name); }, &message), kFileTooLarge);
        EXPECT_TRUE(message.contains(QStringLiteral("16 MB"))) << message.toStdString();
        EXPECT_EQ(errorCodeOf([&] { readProgramFile(name); }), kFileTooLarge);
    }
    // A file exactly at the limit is read in full.
    EXPECT_EQ(readProgramBytes(limit).size(), kMaxProgramFileSize);
}

// Traced offsets: "A" at 0 with size 1, "BB" at 3 with size 2, "" at 7 with size 0, and "C\nD" at
// 9 with size 3. Ctrl+Z stops before "E". With room for 100 lines, more is false.
TEST(ProgramLineSpans, StopAfterTheLinesAskedFor)
{
    const QByteArray bytes = BYTES("A\r\nBB\r\n\r\nC\nD\x1A" "E\r\n");
    bool more = true;
    const QList<LineSpan> all = programLineSpans(bytes, 100, &more);
    EXPECT_FALSE(more);
    QStringList lines;
    for (const LineSpan& span : all)
        lines.append(decodeProgramLine(bytes.constData() + span.begin, span.size));
    EXPECT_EQ(lines, decodeProgram(bytes));
    EXPECT_EQ(lines, (QStringList{"A", "BB", "", "C\nD"}));

    // Asking for 2 lines stops early, and more reports that further lines remain.
    const QList<LineSpan> two = programLineSpans(bytes, 2, &more);
    EXPECT_TRUE(more);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].begin, 3);
    EXPECT_EQ(two[1].size, 2);
}

}  // namespace
}  // namespace kelvor
