// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A trace as a file for other tools: CSV for spreadsheets and scripts, VCD for
// logic-analyser viewers. Both come as bytes; whoever writes them saves them with
// saveFileSafely() (files/safe_save.h), so a failed export leaves nothing behind.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace kelvor::trace {

class Recorder;

enum class Format { Csv, Vcd };

// The format that the ending of [path] asks for (".csv" or ".vcd", in any letter
// case); nothing for any other ending.
std::optional<Format> formatForPath(const QString& path);

// UTF-8 CSV: comment lines starting with "#" (the time base; how many older records
// were dropped), a header row, a row with the levels at the start, then one row per
// record with the time in ms, every level after it (E1–E8 0/1, M1–M4 0 off, 1 left,
// 2 right, X, Y, the program line or empty), the signal that changed (or the marker)
// and its cause.
QByteArray toCsv(const Recorder& recorder);

// VCD (IEEE 1364) with a time scale of 1 ms: E1–E8 as 1-bit wires, M1–M4 as 2-bit
// wires (0 off, 1 left, 2 right), X, Y and the program line ("Zeile", x while none)
// as integers, and one event per kind of marker; the causes and markers' texts in
// comments, and a comment at the start when older records were dropped.
QByteArray toVcd(const Recorder& recorder);

QByteArray exportTrace(const Recorder& recorder, Format format);

}  // namespace kelvor::trace
