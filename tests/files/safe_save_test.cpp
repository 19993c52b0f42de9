// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The safe save on its own: any bytes, not only program text, arrive exactly as given.
// Its guarantees when a save fails are tested through the program files that use it.

#include "files/safe_save.h"
#include "tests/support/qt_print.h"
#include "tests/files/scratch_folder.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace kelvor {
namespace {

using test::entries;
using test::readBytes;
using test::writeBytes;

class SafeSave : public test::ScratchFolder {};

QByteArray everyByte()
{
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

TEST_F(SafeSave, BytesArriveExactly)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"CR, LF, NUL, Ctrl+Z and high bytes", BYTES("\0A\r\nB\rC\n\r\r\n\0\x1A" "D\xFF\x80\0")},
        {"nothing", QByteArray()},
        {"every byte value", everyByte()},
        {"larger than the old file", QByteArray(100000, '\0') + BYTES("\r\n")},
    };
    const QString file = path(QStringLiteral("daten.bin"));
    const QString fresh = path(QStringLiteral("neu.bin"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, BYTES("an old file of a few bytes\r\n"));
        saveFileSafely(file, c.bytes);
        EXPECT_EQ(readBytes(file), c.bytes);
        QFile::remove(fresh);
        saveFileSafely(fresh, c.bytes);
        EXPECT_EQ(readBytes(fresh), c.bytes);
        EXPECT_EQ(entries(dir()), (QStringList{QStringLiteral("daten.bin"), QStringLiteral("neu.bin")}));
    }
}

}  // namespace
}  // namespace kelvor
