// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery_file.h"

#include "descriptor.h"
#include "file_error.h"
#include "safe_save.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvor {

namespace {

// The format's name and version, the first thing a reader checks.
const QString kFormat = QStringLiteral("kelvor-recovery");
// Written into every file and compared exactly by fromJson(), so a file with any other version
// reads as damaged.
constexpr int kVersion = 1;

// The errno goes through fileErrorCodeFromErrno() and fileErrorMessage(), so the user sees the
// same wording as for program files.
QString unreadable(int err)
{
    return QStringLiteral("Sie kann nicht gelesen werden: %1.").arg(fileErrorMessage(fileErrorCodeFromErrno(err)));
}

QString damaged()
{
    return QStringLiteral("Sie ist beschädigt oder hat nicht das Format einer Wiederherstellungsdatei.");
}

// The [recovery] from the JSON object [root]; none when a field is missing or wrong.
std::optional<Recovery> fromJson(const QJsonObject& root)
{
    // QJsonValue::toInt() gives 0 for a missing or non-numeric version, which never equals
    // kVersion, so such a file is refused.
    if (root.value(u"format").toString() != kFormat || root.value(u"version").toInt() != kVersion)
        return std::nullopt;
    const QJsonValue lines = root.value(u"lines");
    const QJsonValue file = root.value(u"file");
    if (!lines.isArray() || !file.isString())
        return std::nullopt;
    Recovery recovery;
    // One non-string element rejects the whole file instead of dropping that line.
    for (const QJsonValue& line : lines.toArray()) {
        if (!line.isString())
            return std::nullopt;
        recovery.lines.append(line.toString());
    }
    recovery.fileName = file.toString();
    // The date is not checked: a missing or malformed "written" gives an invalid QDateTime, not a
    // refusal.
    recovery.written = QDateTime::fromString(root.value(u"written").toString(), Qt::ISODate);
    return recovery;
}

}  // namespace

void writeRecoveryFile(const QString& path, const Recovery& recovery)
{
    QJsonObject root;
    root.insert(u"format", kFormat);
    root.insert(u"version", kVersion);
    root.insert(u"file", recovery.fileName);
    root.insert(u"written", recovery.written.toUTC().toString(Qt::ISODate));
    root.insert(u"lines", QJsonArray::fromStringList(recovery.lines));
    // saveFilePrivately() gives the file mode 0600, which passes the group and other write check
    // in readRecoveryFile().
    saveFilePrivately(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

RecoveryRead readRecoveryFile(const QString& path, uid_t owner, qint64 maxBytes)
{
    // The checks are made on the open file, so that nothing can be swapped in between.
    const Descriptor file(retryOnSignal(
        [&] { return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
    // With O_NOFOLLOW, a symbolic link as the last path component fails here and is reported
    // through unreadable().
    if (file.get() < 0)
        return {std::nullopt, unreadable(errno)};
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {std::nullopt, QStringLiteral("Sie ist keine gewöhnliche Datei.")};
    if (st.st_uid != owner)
        return {std::nullopt, QStringLiteral("Sie gehört einem anderen Benutzer.")};
    // Group or world write bits mean another user could have changed the content, so it is not
    // restored.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {std::nullopt, QStringLiteral("Andere Benutzer dürfen sie ändern.")};
    if (st.st_size > maxBytes)
        return {std::nullopt, QStringLiteral("Sie ist zu groß (%1 Bytes).").arg(qint64(st.st_size))};

    // Read no more than the limit allows, should the file grow while it is read.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    // The buffer is one byte larger than the reported size, so a file that did not grow ends with
    // a zero read before the buffer fills.
    qsizetype got = 0;
    for (;;) {
        const ssize_t n = retryOnSignal([&] { return ::read(file.get(), bytes.data() + got, size_t(bytes.size() - got)); });
        if (n < 0)
            return {std::nullopt, unreadable(errno)};
        if (n == 0)
            break;
        got += n;
        // A full buffer means the file grew. For example, with a size of 10 the buffer holds 11
        // bytes; if all 11 arrive and maxBytes is 10, the file is refused, otherwise the buffer
        // doubles to 22.
        if (got == bytes.size()) {
            if (got > maxBytes)
                return {std::nullopt, QStringLiteral("Sie ist zu groß (mehr als %1 Bytes).").arg(maxBytes)};
            bytes.resize(got * 2);
        }
    }
    bytes.truncate(got);

    // Both a parse error and a top-level value that is not an object count as damage.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, damaged()};
    std::optional<Recovery> recovery = fromJson(document.object());
    if (!recovery)
        return {std::nullopt, damaged()};
    return {std::move(recovery), QString()};
}

}  // namespace kelvor
