// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_export.h"

#include "recorder.h"

#include <array>
#include <charconv>
#include <vector>

namespace kelvor::trace {

namespace {

void appendNumber(QByteArray& out, int64_t value)
{
    // Any int64 has at most 20 characters with its sign, so 24 is enough; to_chars writes no
    // terminator, hence the explicit length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// Digits are collected least significant first and appended in reverse. The do-while makes 0 give
// "0". Example: 5 gives "101". Thirty-two digits cover any uint32.
void appendBinary(QByteArray& out, uint32_t value)
{
    char digits[33];
    int n = 0;
    do {
        digits[n++] = char('0' + (value & 1u));
        value >>= 1;
    } while (value != 0);
    while (n > 0)
        out.append(digits[--n]);
}

// [text] as one CSV field: quoted when it holds a separator, a quote or a line break.
QByteArray csvField(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    // Quotes are doubled, then the field is wrapped. Example: say "hi" becomes "say ""hi""".
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

// [text] inside a VCD comment: on one line and without the word that would end it.
QByteArray vcdText(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    // A literal "$end" would close the VCD comment early, so it is split into "$ end".
    utf8.replace('\n', ' ').replace('\r', ' ').replace("$end", "$ end");
    return utf8;
}

// The texts of the records' descriptions, made once per distinct description.
class Descriptions {
public:
    // Caches describe() per distinct key for one export. A single-entry shortcut serves runs of
    // records that share a key without a hash lookup.
    explicit Descriptions(const Recorder& recorder)
        : m_recorder(recorder)
    {
    }
    const QByteArray& of(const Record& r, QByteArray (*form)(const QString&))
    {
        // Records of one kind, cause, line and text say the same.
        const uint64_t key = (uint64_t(r.text) << 32) | (uint64_t(uint16_t(r.line)) << 16)
                             | (uint64_t(r.cause) << 8) | (r.signal == Signal::Marker ? 0x80u + uint64_t(r.value) : 0);
        if (m_last && key == m_lastKey)
            return *m_last;
        auto found = m_cache.constFind(key);
        if (found == m_cache.constEnd())
            found = m_cache.insert(key, form(m_recorder.describe(r)));
        m_lastKey = key;
        m_last = &found.value();
        return *m_last;
    }

private:
    const Recorder& m_recorder;
    QHash<uint64_t, QByteArray> m_cache;
    uint64_t m_lastKey = 0;
    const QByteArray* m_last = nullptr;
};

// The names of the signals and markers as they stand in the files, made once.
struct Names {
    // Indexed by Signal value up to and including Line, and by Marker value up to Lost.
    std::array<QByteArray, kSignalCount + 1> signal;
    std::array<QByteArray, int(Marker::Lost) + 1> marker;
    Names()
    {
        for (int s = 0; s <= kSignalCount; ++s)
            signal[size_t(s)] = signalName(Signal(s)).toUtf8();
        for (size_t m = 0; m < marker.size(); ++m)
            marker[m] = markerLabel(Marker(m)).toUtf8();
    }
    const QByteArray& of(const Record& r) const
    {
        static const QByteArray none;
        if (r.signal != Signal::Marker)
            return signal[size_t(r.signal)];
        // A marker value outside the known markers gets an empty name.
        return size_t(r.value) < marker.size() ? marker[size_t(r.value)] : none;
    }
};

QByteArray droppedNote(const Recorder& recorder)
{
    // States how many records were dropped and baseMs(), the time up to which they reach.
    return QStringLiteral("%1 ältere Einträge verworfen, die letzten bis %2 ms")
        .arg(recorder.dropped())
        .arg(recorder.baseMs())
        .toUtf8();
}

// Writes "[ms],[levels]," into [row] (E1–Y, then the line or nothing) and returns
// its end; [row] holds at least kRowChars.
constexpr size_t kRowChars = 20 + 15 * 12 + 2;
char* csvLevels(char* row, uint64_t ms, const Levels& levels)
{
    char* at = std::to_chars(row, row + 20, ms).ptr;
    *at++ = ',';
    for (int s = 0; s < int(Signal::Line); ++s) {
        at = std::to_chars(at, at + 11, levels.values[size_t(s)]).ptr;
        *at++ = ',';
    }
    const int32_t line = levels[Signal::Line];
    if (line >= 0)
        at = std::to_chars(at, at + 11, line).ptr;
    *at++ = ',';
    return at;
}

}  // namespace

std::optional<Format> formatForPath(const QString& path)
{
    // The ending is compared case-insensitively, so "TRACE.CSV" also gives Csv.
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return Format::Csv;
    if (path.endsWith(QStringLiteral(".vcd"), Qt::CaseInsensitive))
        return Format::Vcd;
    return std::nullopt;
}

QByteArray toCsv(const Recorder& recorder)
{
    QByteArray out;
    // Reserves about 48 bytes per record, plus room for the header.
    out.reserve(qsizetype(recorder.size()) * 48 + 256);
    out.append("# Kelvor Verlauf; Zeitbasis: ").append(timeBaseLabel(recorder.timeBase()).toUtf8()).append('\n');
    if (recorder.dropped() > 0)
        out.append("# ").append(droppedNote(recorder)).append('\n');
    out.append("Zeit_ms");
    for (int s = 0; s <= int(Signal::Line); ++s)
        out.append(',').append(signalName(Signal(s)).toUtf8());
    out.append(",Signal,Ursache\n");

    // Levels are replayed from base(), so each row shows every level just after its record.
    Levels levels = recorder.base();
    char row[kRowChars];
    const Names names;
    // The start row holds base() at baseMs(); csvLevels ends with a comma, so the Signal field
    // stays empty and the cause reads "Anfang".
    out.append(row, csvLevels(row, recorder.baseMs(), levels) - row);
    out.append(",Anfang\n");
    Descriptions descriptions(recorder);
    for (const Record& r : recorder.records()) {
        levels.apply(r);
        char* at = csvLevels(row, r.ms, levels);
        out.append(row, at - row);
        out.append(names.of(r));  // no name holds a separator or a quote
        out.append(',');
        out.append(descriptions.of(r, csvField));
        out.append('\n');
    }
    return out;
}

QByteArray toVcd(const Recorder& recorder)
{
    // One identifier character per variable: the signals, then the markers.
    constexpr int kMarkers = int(Marker::Lost) + 1;
    // Identifiers count up from '!': E1 is '!' and Line (index 14) is '/'. The markers follow from
    // '0'.
    const auto id = [](int variable) { return char('!' + variable); };
    const auto markerId = [&](Marker m) { return id(int(Signal::Line) + 1 + int(m)); };

    QByteArray out;
    out.reserve(qsizetype(recorder.size()) * 24 + 1024);
    out.append("$comment Kelvor Verlauf; Zeitbasis: ")
        .append(timeBaseLabel(recorder.timeBase()).toUtf8())
        .append(" $end\n");
    if (recorder.dropped() > 0)
        out.append("$comment ").append(droppedNote(recorder)).append(" $end\n");
    out.append("$timescale 1 ms $end\n$scope module kelvor $end\n");
    for (int s = 0; s <= int(Signal::Line); ++s) {
        const Signal signal = Signal(s);
        // Inputs become 1-bit wires and motors 2-bit wires; X, Y and Line become 32-bit integers.
        const char* kind = isInput(signal) ? "wire 1 " : isMotor(signal) ? "wire 2 " : "integer 32 ";
        out.append("$var ").append(kind).append(id(s)).append(' ').append(signalName(signal).toUtf8()).append(" $end\n");
    }
    for (int m = 0; m < kMarkers; ++m) {
        // Variable names must not hold blanks.
        QByteArray name = markerLabel(Marker(m)).toUtf8();
        name.replace(' ', '_');
        out.append("$var event 1 ").append(markerId(Marker(m))).append(' ').append(name).append(" $end\n");
    }
    out.append("$upscope $end\n$enddefinitions $end\n");

    // Inputs are written as scalars such as "1!". Everything else is a binary vector, for example
    // M1 at 2 gives "b10 )". A Line below 0 is written "bx".
    const auto appendValue = [&](Signal s, int32_t value) {
        if (isInput(s)) {
            out.append(value ? '1' : '0').append(id(int(s))).append('\n');
            return;
        }
        out.append('b');
        if (s == Signal::Line && value < 0)
            out.append('x');
        else
            appendBinary(out, uint32_t(value));
        out.append(' ').append(id(int(s))).append('\n');
    };

    const Levels& base = recorder.base();
    // $dumpvars gives every variable its level from base() at baseMs(), so viewers start from the
    // levels before the oldest kept record.
    out.append('#');
    appendNumber(out, int64_t(recorder.baseMs()));
    out.append("\n$dumpvars\n");
    for (int s = 0; s <= int(Signal::Line); ++s)
        appendValue(Signal(s), base.values[size_t(s)]);
    out.append("$end\n");

    Descriptions descriptions(recorder);
    const Names names;
    uint64_t at = recorder.baseMs();
    int32_t line = base[Signal::Line];
    for (const Record& r : recorder.records()) {
        // A time stamp is written only when the time changes; records of the same millisecond
        // share one.
        if (r.ms != at) {
            at = r.ms;
            out.append('#');
            appendNumber(out, int64_t(at));
            out.append('\n');
        }
        const QByteArray& said = descriptions.of(r, vcdText);
        if (!said.isEmpty())
            out.append("$comment ").append(r.signal == Signal::Marker ? QByteArray() : names.signal[size_t(r.signal)] + ' ').append(said).append(" $end\n");
        // A marker becomes an event, written "1" followed by its identifier.
        if (r.signal == Signal::Marker)
            out.append('1').append(markerId(Marker(r.value))).append('\n');
        else
            appendValue(r.signal, r.value);
        // The same rule as Levels::apply decides when the line moves. Tracking the line locally
        // skips repeats, so Zeile changes only when the line does.
        if (r.line >= 0 && r.line != line && (r.cause == Cause::Line || r.signal == Signal::Marker)) {
            line = r.line;
            appendValue(Signal::Line, line);
        }
    }
    return out;
}

QByteArray exportTrace(const Recorder& recorder, Format format)
{
    // Any format other than Vcd gives CSV.
    return format == Format::Vcd ? toVcd(recorder) : toCsv(recorder);
}

}  // namespace kelvor::trace
