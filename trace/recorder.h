// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trace/trace_sink.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

namespace kelvor::trace {

// One change of one signal, or one marker, as a trace keeps it.
struct Record {
    uint64_t ms = 0;      // on the trace's clock
    int32_t value = 0;    // the new level: 0/1 for an input, 0–2 for a motor, a
                          // reading for X and Y; the Marker for a marker
    uint32_t text = 0;    // Recorder::text(): the cause's or the marker's text
    int16_t line = -1;    // the program line that caused it (-1: none)
    Signal signal = Signal::Marker;
    Cause cause = Cause::None;
};

// Every signal's level at one moment; Signal::Line is the program line of the latest
// change that a line caused (-1: none yet).
struct Levels {
    std::array<int32_t, kSignalCount + 1> values = [] {
        std::array<int32_t, kSignalCount + 1> v{};
        v[size_t(Signal::Line)] = -1;
        return v;
    }();
    int32_t operator[](Signal s) const { return values[size_t(s)]; }
    // Takes [record] into the levels.
    void apply(const Record& record)
    {
        if (record.signal != Signal::Marker)
            values[size_t(record.signal)] = record.value;
        if (record.line >= 0 && (record.cause == Cause::Line || record.signal == Signal::Marker))
            values[size_t(Signal::Line)] = record.line;
    }
};

// The one recorder of a signal trace: it keeps every change of the inputs E1–E8,
// the motors M1–M4 and the analog values X and Y with its time and cause, and the
// markers of runs, errors and the scene, for the "Verlauf" window, the export and
// whatever else reads it.
//
// It is bounded: it keeps the newest [maxRecords] records, and none older than
// [maxAgeMs] before the newest one, whichever leaves fewer. What it drops goes into
// base(), the levels before the oldest kept record, and dropped() counts it. At the
// default bound of a million records it holds some 25 MB.
//
// Only changes are kept: a reading that returns the levels known already, or a motor
// told what it does already, leaves no record (but a reading uses up the input
// causes that waited for it, so that an old cause never explains a later change).
class Recorder final : public TraceSink {
public:
    // The time of a change in milliseconds. Where it goes back (a scene put back at
    // its start) or a new clock is set, the trace goes on from its latest time.
    using Clock = std::function<uint64_t()>;

    static constexpr size_t kDefaultMaxRecords = 1'000'000;
    static constexpr uint64_t kDefaultMaxAgeMs = 3'600'000;
    // Distinct texts (program lines, sensor names, messages) that a trace keeps;
    // beyond it a record keeps no text.
    static constexpr int kMaxTexts = 65'536;

    // [clock] gives the times and [base] says what they are.
    explicit Recorder(Clock clock = {}, TimeBase base = TimeBase::Monotonic, size_t maxRecords = kDefaultMaxRecords,
                      uint64_t maxAgeMs = kDefaultMaxAgeMs);

    void setClock(Clock clock, TimeBase base);
    TimeBase timeBase() const { return m_base; }
    // Says that the clock's times are [base] from now on (a clock that changes what it
    // follows, as the window's does when a scene comes or goes).
    void setTimeBase(TimeBase base) { m_base = base; }
    // The cause of an input change that no source explained: Cause::Box for a real
    // box, Cause::Simulation (the default) for the simulated one.
    void setDefaultInputCause(Cause cause) { m_defaultInputCause = cause; }

    // [texts] gives the text of a program line now; a change that a line caused keeps
    // it when the line's source gave no text (the interpreter gives none, so that a
    // MOTOR line that changes nothing costs no text).
    void setLineTexts(std::function<QString(int line)> texts) { m_lineTexts = std::move(texts); }

    // Forgets every record and level; the bound, the clock and the line texts stay.
    void clear();

    // TraceSink.
    void motorSent(int motor, uint8_t code, const TraceCause& cause) override;
    void inputCause(int input, const TraceCause& cause) override;
    void inputsRead(uint32_t word) override;
    void analogRead(int channel, int32_t value) override;
    void mark(Marker marker, int line = -1, const QString& text = QString()) override;

    // --- Reading: records oldest first.
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const Record& at(size_t index) const { return m_records[index]; }
    const std::deque<Record>& records() const { return m_records; }
    // The levels before the oldest kept record, and after the newest.
    const Levels& base() const { return m_baseLevels; }
    const Levels& levels() const { return m_levels; }
    // The time that base() holds at: the time of the latest dropped record, or of
    // the first reading of the clock.
    uint64_t baseMs() const { return m_baseMs; }
    // The time of the newest record (baseMs() when there is none).
    uint64_t lastMs() const { return m_records.empty() ? m_baseMs : m_records.back().ms; }
    // How many records were dropped to keep the bound.
    uint64_t dropped() const { return m_dropped; }
    // How many records were ever made; moves on with every record and with clear()
    // (for live views).
    uint64_t recorded() const { return m_recorded; }
    // How often clear() was called: what a reader kept of the records before is void.
    uint64_t clears() const { return m_clears; }
    // The text with id [id] (Record::text); "" for 0.
    const QString& text(uint32_t id) const { return m_texts[qsizetype(id < uint32_t(m_texts.size()) ? id : 0)]; }
    size_t maxRecords() const { return m_maxRecords; }
    uint64_t maxAgeMs() const { return m_maxAgeMs; }

    // A record's cause for people: "Zeile 5: MOTOR 1 L", "Sensor Schranke oben", …
    QString describe(const Record& record) const;

private:
    struct Pending {
        bool set = false;
        Cause kind = Cause::None;
        int16_t line = -1;
        QString text;
    };

    uint64_t now();
    uint32_t textId(const QString& text);
    void add(Signal signal, int32_t value, Cause cause, int line, const QString& text);
    void addCaused(Signal signal, int32_t value, Pending& pending, Cause fallback);
    static void take(Pending& pending, const TraceCause& cause);
    static void drop(Pending& pending);

    Clock m_clock;
    TimeBase m_base;
    size_t m_maxRecords;
    uint64_t m_maxAgeMs;
    Cause m_defaultInputCause = Cause::Simulation;
    std::function<QString(int)> m_lineTexts;

    std::deque<Record> m_records;
    Levels m_levels;
    Levels m_baseLevels;
    uint64_t m_baseMs = 0;
    bool m_clockRead = false;
    uint64_t m_lastRaw = 0;  // the clock's latest reading
    int64_t m_offset = 0;    // trace time minus clock time
    uint64_t m_dropped = 0;
    uint64_t m_recorded = 0;
    uint64_t m_clears = 0;
    std::array<Pending, 9> m_inputCauses;  // 1–8
    uint32_t m_inputWord = 0;              // E1–E8 as last recorded
    QStringList m_texts{QString()};
    QHash<QString, uint32_t> m_textIds;
};

}  // namespace kelvor::trace
