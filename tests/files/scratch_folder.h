// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh folder for each test of files/, and the plain file helpers that check what
// reading and saving left in it.

#include "files/file_error.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kelvor::test {

inline QByteArray bytesOf(const char* text, qsizetype size)
{
    return QByteArray(text, size);
}
// The bytes of a string literal, NUL bytes included.
#define BYTES(literal) ::kelvor::test::bytesOf(literal, sizeof(literal) - 1)

// Writes [bytes] to [path] with plain QFile calls.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The bytes of [path], "<missing>" when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Every name in [dir], hidden ones included, sorted.
inline QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The code of the FileError that [action] throws, 0 when it throws none; [message]
// receives its message.
inline int errorCodeOf(const std::function<void()>& action, QString* message = nullptr)
{
    try {
        action();
    } catch (const FileError& e) {
        if (message)
            *message = e.message();
        return e.code();
    }
    return 0;
}

// A test with a temporary folder of its own, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

}  // namespace kelvor::test
