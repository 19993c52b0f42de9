// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.h"

namespace kelvor::trace {

namespace {

// The word a failed reading returns (the driver's IF_ERROR): no levels at all.
constexpr uint32_t kNoReading = 0x1FFFF;

}  // namespace

// A maxRecords of 0 becomes 1, so the bound loop in add() still keeps the newest record and never
// empties the deque.
Recorder::Recorder(Clock clock, TimeBase base, size_t maxRecords, uint64_t maxAgeMs)
    : m_clock(std::move(clock))
    , m_base(base)
    , m_maxRecords(maxRecords > 0 ? maxRecords : 1)
    , m_maxAgeMs(maxAgeMs)
{
}

void Recorder::setClock(Clock clock, TimeBase base)
{
    m_clock = std::move(clock);
    m_base = base;
    // The next now() then works out a fresh offset, so the new clock's times continue from the
    // trace's latest time instead of jumping back or ahead.
    m_clockRead = false;
}

// Keeps the clock, the bounds, m_lineTexts and m_defaultInputCause. m_texts starts again with one
// empty entry, so id 0 still reads "". Bumping m_recorded and m_clears tells a reader that
// compares these counters that its copy is void.
void Recorder::clear()
{
    m_records.clear();
    m_levels = Levels();
    m_baseLevels = Levels();
    m_baseMs = 0;
    m_clockRead = false;
    m_lastRaw = 0;
    m_offset = 0;
    m_dropped = 0;
    ++m_recorded;  // a live view must look again
    ++m_clears;
    m_inputCauses = {};
    m_inputWord = 0;
    m_texts = QStringList{QString()};
    m_textIds.clear();
}

// Example: the records end at 5000 ms and a new clock first reads 200, so the offset becomes 4800
// and the call returns 5000. Later, the last raw reading was 900 and the clock now reads 100: the
// offset grows by 800, so the time returned equals the previous one rather than going back.
uint64_t Recorder::now()
{
    const uint64_t raw = m_clock ? m_clock() : 0;
    if (!m_clockRead) {
        // A new clock may start anywhere: the trace goes on from its latest time.
        m_clockRead = true;
        const uint64_t last = m_records.empty() ? m_baseMs : m_records.back().ms;
        // Only a fresh trace, with nothing kept or dropped, takes the clock's time as it stands;
        // it also starts baseMs() there.
        m_offset = m_records.empty() && m_dropped == 0 ? 0 : int64_t(last) - int64_t(raw);
        if (m_records.empty() && m_dropped == 0)
            m_baseMs = raw;
    } else if (raw < m_lastRaw) {
        // A clock that goes back (a scene put back at its start) continues the trace.
        m_offset += int64_t(m_lastRaw - raw);
    }
    // Updated on every call, so a backward step is always measured against the latest reading.
    m_lastRaw = raw;
    return uint64_t(int64_t(raw) + m_offset);
}

// Interns the text. Empty text is 0, and a known text returns its id. Once m_texts holds kMaxTexts
// entries, a new text gets 0 and its record keeps no text, while texts already known still find
// their ids.
uint32_t Recorder::textId(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto found = m_textIds.constFind(text);
    if (found != m_textIds.constEnd())
        return found.value();
    if (m_texts.size() >= kMaxTexts)
        return 0;
    // The id is the text's index in m_texts. Index 0 holds the empty text, so the first real text
    // gets 1.
    const uint32_t id = uint32_t(m_texts.size());
    m_texts.append(text);
    m_textIds.insert(text, id);
    return id;
}

void Recorder::add(Signal signal, int32_t value, Cause cause, int line, const QString& text)
{
    Record record;
    record.ms = now();
    record.value = value;
    // A line-caused change without its own text looks up the program line's text here. The lookup
    // only happens when a change is actually recorded.
    record.text = textId(cause == Cause::Line && text.isEmpty() && m_lineTexts && line >= 0 ? m_lineTexts(line) : text);
    // Line numbers outside -1…32767 do not fit the int16 field and are stored as -1 (none).
    record.line = int16_t(line >= -1 && line <= 32767 ? line : -1);
    record.signal = signal;
    record.cause = cause;
    m_records.push_back(record);
    m_levels.apply(record);
    ++m_recorded;
    // The bound: the newest records, none older than the age bound before the newest.
    const uint64_t oldest = record.ms > m_maxAgeMs ? record.ms - m_maxAgeMs : 0;
    while (m_records.size() > m_maxRecords || m_records.front().ms < oldest) {
        const Record& gone = m_records.front();
        // Each dropped record is folded into m_baseLevels. Replaying the kept records over base()
        // therefore still ends at levels(), and baseMs() moves to the latest dropped time.
        m_baseLevels.apply(gone);
        m_baseMs = gone.ms;
        m_records.pop_front();
        ++m_dropped;
    }
}

// A waiting cause explains the change with its kind, line and text; without one the fallback is
// used with no line. Dropping it afterwards makes a cause explain one change only.
void Recorder::addCaused(Signal signal, int32_t value, Pending& pending, Cause fallback)
{
    if (pending.set)
        add(signal, value, pending.kind, pending.line, pending.text);
    else
        add(signal, value, fallback, -1, QString());
    drop(pending);
}

// A MOTOR line comes without a text: the hot path touches no string.
void Recorder::take(Pending& pending, const TraceCause& cause)
{
    pending.set = true;
    pending.kind = cause.kind;
    pending.line = int16_t(cause.line);
    // The string is assigned only when the new or the old text is non-empty, so a textless cause
    // over a textless slot touches no QString. An empty new text still replaces an old one, so a
    // stale text never carries over.
    if (!cause.text.isEmpty() || !pending.text.isEmpty())
        pending.text = cause.text;
}

void Recorder::drop(Pending& pending)
{
    pending.set = false;
    // Clearing only non-empty text keeps the common empty case free of string work.
    if (!pending.text.isEmpty())
        pending.text.clear();
}

void Recorder::motorSent(int motor, uint8_t code, const TraceCause& cause)
{
    // Only motors 1–4 are recorded. A code equal to the motor's current level adds nothing, and
    // the line is kept only for Cause::Line.
    if (motor < 1 || motor > 4)
        return;
    const Signal s = motorSignal(motor);
    if (m_levels[s] != int32_t(code))
        add(s, code, cause.kind, cause.kind == Cause::Line ? cause.line : -1, cause.text);
}

void Recorder::inputCause(int input, const TraceCause& cause)
{
    if (input < 1 || input > 8)
        return;
    // Inputs 1–8 index the 9-slot array directly; slot 0 is never used.
    take(m_inputCauses[size_t(input)], cause);
}

void Recorder::inputsRead(uint32_t word)
{
    // A failed reading records nothing and leaves every waiting cause in place.
    if (word == kNoReading)
        return;
    // Example: the last word was 0b101 and the reading is 0b110, so changed is 0b011: E1 goes to 0
    // and E2 to 1. Bits above 7 are ignored.
    const uint32_t changed = (word ^ m_inputWord) & 0xFFu;
    if (changed == 0)
        return;
    m_inputWord = word & 0xFFu;
    // Inputs are recorded in order E1…E8, each with its own waiting cause or m_defaultInputCause.
    for (int n = 1; n <= 8; ++n) {
        const uint32_t bit = 1u << (n - 1);
        if (changed & bit)
            addCaused(inputSignal(n), (word & bit) ? 1 : 0, m_inputCauses[size_t(n)], m_defaultInputCause);
    }
}

void Recorder::analogRead(int channel, int32_t value)
{
    // Only channels 0 (X) and 1 (Y) are recorded, and only when the reading differs from the
    // current level, without a cause.
    if (channel != 0 && channel != 1)
        return;
    const Signal s = channel == 0 ? Signal::X : Signal::Y;
    if (m_levels[s] != value)
        add(s, value, Cause::None, -1, QString());
}

void Recorder::mark(Marker marker, int line, const QString& text)
{
    // Markers are always recorded, even when the same marker repeats.
    add(Signal::Marker, int32_t(marker), Cause::None, line, text);
    if (marker != Marker::Lost)
        return;
    // The box's own watchdog stops the motors of a box that nobody feeds any more.
    for (int motor = 1; motor <= 4; ++motor) {
        if (m_levels[motorSignal(motor)] != 0)
            add(motorSignal(motor), 0, Cause::BoxLost, -1, text);
    }
}

QString Recorder::describe(const Record& record) const
{
    const QString& detail = text(record.text);
    QString label;
    if (record.cause == Cause::Line && record.signal != Signal::Marker)
        label = QStringLiteral("Z. ") + QString::number(record.line);
    else {
        label = record.signal == Signal::Marker ? markerLabel(Marker(record.value)) : causeLabel(record.cause);
        if (record.line >= 0)
            label += QStringLiteral(" Z. ") + QString::number(record.line);
    }
    if (!detail.isEmpty())
        label += (label.isEmpty() ? QString() : QStringLiteral(": ")) + detail;
    return label;
}

}  // namespace kelvor::trace
