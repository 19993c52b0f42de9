// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The error type of files/: the message of every code and how errno values map to codes.

#include "files/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace kelvor {
namespace {

TEST(FileErrorMessages, ByCode)
{
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {2, "Datei nicht gefunden"},
        {3, "Ungültiger Dateiname"},
        {4, "Zu viele geöffnete Dateien"},
        {5, "Dateizugriff verweigert"},
        {100, "Versuch hinter dem Dateiende zu lesen"},
        {101, "Zu wenig Speicherplatz"},
        {106, "Ungültige numerische Eingabe"},
        {1117, "E/A-Fehler 1117"},
        {32, "E/A-Fehler 32"},
        {0, "E/A-Fehler 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileErrorMessage(c.code), QString::fromUtf8(c.message)) << c.code;
        const FileError error(c.code, fileErrorMessage(c.code));
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.line(), -1);
    }
}

TEST(FileErrorMessages, FromErrno)
{
    const struct {
        int err;
        int code;
    } cases[] = {
        {ENOENT, kFileNotFound},   {ENOTDIR, kPathNotFound},   {ENAMETOOLONG, kPathNotFound},
        {EMFILE, kTooManyOpenFiles}, {EACCES, kAccessDenied},  {EPERM, kAccessDenied},
        {EISDIR, kAccessDenied},   {EROFS, kAccessDenied},     {ENOSPC, kDiskFull},
        {EDQUOT, kDiskFull},       {EFBIG, kDiskFull},
        // Numbers that would read as one of the codes with a text of their own.
        {EIO, kDeviceError},       {EINTR, kDeviceError},      {ENETDOWN, kDeviceError},
        {ENETUNREACH, kDeviceError}, {EISCONN, kDeviceError},
        // Anything else keeps its number.
        {ENOMEM, ENOMEM},          {EBUSY, EBUSY},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileErrorCodeFromErrno(c.err), c.code) << "errno " << c.err << " (" << strerror(c.err) << ")";
}

}  // namespace
}  // namespace kelvor
