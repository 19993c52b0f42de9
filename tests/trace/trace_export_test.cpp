// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The export: the CSV reads back into the same levels and causes, and a VCD reader
// written here accepts the VCD and finds the same signals.

#include "trace/recorder.h"
#include "trace/trace_export.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace kelvor::trace {
namespace {

// A small trace with every kind of record, and a text that CSV must quote.
void fill(Recorder& rec, uint64_t& now)
{
    rec.mark(Marker::RunStart);
    // The cause is given before the reading and makes no record of its own: the CSV test expects
    // the second record to be the E2 change carrying this text, whose quote and comma force CSV
    // quoting.
    rec.inputCause(2, {Cause::Sensor, -1, QStringLiteral("Taster \"oben\", links")});
    now = 3;
    rec.inputsRead(0b10);
    // The line cause puts 4 into the Zeile column of this record's CSV row.
    rec.motorSent(1, 2, {Cause::Line, 4, QStringLiteral("MOTOR 1 RECHTS")});
    rec.analogRead(0, 1023);
    now = 8;
    rec.mark(Marker::Error, 6, QStringLiteral("Fehler in Zeile 6 -> MOTR 1 L"));
    rec.motorSent(1, 0, {Cause::Button, -1, {}});
    rec.analogRead(1, 12);
    now = 9;
    // The "$end" inside the text must not close the VCD comment it is written into.
    rec.mark(Marker::Crash, -1, QStringLiteral("Schranke: $end angestoßen"));
    rec.mark(Marker::RunEnd);
}

// Splits one CSV row into its fields ("" quotes a quote inside a quoted field).
QStringList csvFields(const QString& row)
{
    // Starting with one empty field makes an empty row one empty field and a trailing comma an
    // empty last field.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        // Inside quotes a doubled quote is one literal quote, and the second one is skipped; for
        // example, "a""b",c gives the fields a"b and c.
        if (quoted && c == u'"' && i + 1 < row.size() && row[i + 1] == u'"') {
            fields.last() += u'"';
            ++i;
        } else if (c == u'"') {
            // A lone quote only toggles quoting and is not kept in the field.
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

TEST(TraceCsv, ReadsBackIntoTheRecordsLevelsAndCauses)
{
    uint64_t now = 0;
    // The clock reads the same now that fill changes, so records get the times fill sets.
    Recorder rec([&now] { return now; }, TimeBase::Virtual);
    fill(rec, now);
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList rows = QString::fromUtf8(toCsv(rec)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 2 + 1 + int(rec.size()));  // comment, header, start, records
    EXPECT_EQ(rows[0], QStringLiteral("# Kelvor Verlauf; Zeitbasis: virtuelle Zeit"));
    const QStringList header = csvFields(rows[1]);
    ASSERT_EQ(header.size(), 18);
    EXPECT_EQ(header.first(), QStringLiteral("Zeit_ms"));
    EXPECT_EQ(header.mid(9, 7), (QStringList{"M1", "M2", "M3", "M4", "X", "Y", "Zeile"}));

    // The base levels are those before the first record, so applying each record in turn gives the
    // levels its row must show.
    Levels levels = rec.base();
    for (size_t i = 0; i < rec.size(); ++i) {
        const Record& r = rec.at(i);
        levels.apply(r);
        const QStringList fields = csvFields(rows[3 + int(i)]);
        ASSERT_EQ(fields.size(), 18) << rows[3 + int(i)].toStdString();
        EXPECT_EQ(fields[0].toULongLong(), r.ms);
        // Fields 1 to 14 hold every signal before Line, in enum order.
        for (int s = 0; s < int(Signal::Line); ++s)
            EXPECT_EQ(fields[1 + s].toInt(), levels.values[size_t(s)]) << i << " " << s;
        // A negative line level means no line and is written as an empty field.
        EXPECT_EQ(fields[15], levels[Signal::Line] < 0 ? QString() : QString::number(levels[Signal::Line]));
        EXPECT_EQ(fields[17], rec.describe(r));
    }
    // Rows 0 to 2 are comment, header and start row, so row 4 is record 1, the E2 change.
    const QStringList second = csvFields(rows[4]);
    EXPECT_EQ(second[16], QStringLiteral("E2"));
    EXPECT_EQ(second[17], QStringLiteral("Sensor: Taster \"oben\", links"));
    EXPECT_EQ(csvFields(rows[5])[15], QStringLiteral("4"));
}

TEST(TraceCsv, SaysThatOlderRecordsWereDropped)
{
    uint64_t now = 0;
    // Only the last 3 of the 10 records are kept: 7 are dropped, the last of them written at i =
    // 6, i.e. 60 ms, when M1 was set to 6 % 2 + 1 = 1.
    Recorder rec([&now] { return now; }, TimeBase::Model, 3);
    for (int i = 0; i < 10; ++i) {
        now = uint64_t(i) * 10;
        rec.motorSent(1, uint8_t(i % 2 + 1), {});
    }
    const QStringList rows = QString::fromUtf8(toCsv(rec)).split(u'\n', Qt::SkipEmptyParts);
    // The note about dropped records sits after the first comment, which moves the header to row 2
    // and the start row to row 3.
    EXPECT_EQ(rows[1], QStringLiteral("# 7 ältere Einträge verworfen, die letzten bis 60 ms"));
    // The start row holds the levels the dropped records left.
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("60,0,0,0,0,0,0,0,0,1,"))) << rows[3].toStdString();
}

// A reader of VCD as IEEE 1364 defines it, enough for what a viewer needs: the
// declarations, then time stamps that never go back and value changes of declared
// variables only. It fails the test at anything else.
struct Vcd {
    struct Var {
        QString type;
        int width = 0;
        QString name;
    };
    // Filled from $var words in the order type, width, identifier, name.
    QHash<QString, Var> vars;  // by identifier
    QString timescale;
    QStringList comments;
    // Each variable's value changes: time → value as written ("1", "b101", "x").
    QHash<QString, std::vector<std::pair<uint64_t, QString>>> changes;

    static std::optional<Vcd> read(const QByteArray& bytes, QString* error)
    {
        Vcd vcd;
        // Splitting on any whitespace loses the original spacing, so comment words are joined back
        // with single spaces.
        const QStringList tokens = QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                  Qt::SkipEmptyParts);
        qsizetype i = 0;
        // Gathers the words up to $end and consumes it; false means the input ended first.
        const auto untilEnd = [&](QStringList* words) {
            while (i < tokens.size() && tokens[i] != u"$end")
                words->append(tokens[i++]);
            if (i == tokens.size())
                return false;
            ++i;
            return true;
        };
        bool definitions = true;
        bool timed = false;
        uint64_t time = 0;
        while (i < tokens.size()) {
            const QString t = tokens[i++];
            QStringList words;
            // These keywords are also accepted after the definitions, so comments may appear among
            // the value changes; only $var is refused there.
            if (t == u"$comment" || t == u"$date" || t == u"$version" || t == u"$timescale" || t == u"$scope" ||
                t == u"$upscope" || t == u"$var" || t == u"$enddefinitions") {
                if (!untilEnd(&words)) {
                    *error = t + QStringLiteral(" without $end");
                    return std::nullopt;
                }
                if (t == u"$comment")
                    vcd.comments << words.join(u' ');
                if (t == u"$timescale")
                    vcd.timescale = words.join(u' ');
                if (t == u"$enddefinitions")
                    definitions = false;
                if (t == u"$var") {
                    if (!definitions || words.size() != 4) {
                        *error = QStringLiteral("bad $var ") + words.join(u' ');
                        return std::nullopt;
                    }
                    vcd.vars.insert(words[2], {words[0], words[1].toInt(), words[3]});
                }
                continue;
            }
            // Before $enddefinitions any other token is an error.
            if (definitions) {
                *error = QStringLiteral("unexpected in the definitions: ") + t;
                return std::nullopt;
            }
            // The $end that closes $dumpvars comes as a lone token and is skipped, and the values
            // inside are read as ordinary changes.
            if (t == u"$dumpvars" || t == u"$end")
                continue;
            QString value;
            QString id;
            if (t.startsWith(u'#')) {
                bool ok = false;
                const uint64_t next = t.mid(1).toULongLong(&ok);
                // A time stamp must be a number and may repeat the previous time but never go
                // below it.
                if (!ok || (timed && next < time)) {
                    *error = QStringLiteral("bad time ") + t;
                    return std::nullopt;
                }
                time = next;
                timed = true;
                continue;
            }
            // A vector value is its own token, and the identifier follows as the next token.
            if (t.startsWith(u'b') || t.startsWith(u'B')) {
                if (i == tokens.size()) {
                    *error = QStringLiteral("vector without identifier");
                    return std::nullopt;
                }
                value = t;
                id = tokens[i++];
            } else {
                // A scalar change is one value character followed directly by the identifier, as
                // in "1!".
                value = t.left(1);
                id = t.mid(1);
            }
            // A change needs an earlier time stamp and a declared identifier, and must start with
            // one of the listed value characters.
            if (!timed || !vcd.vars.contains(id) || !QStringLiteral("01xzXZb").contains(value[0])) {
                *error = QStringLiteral("bad value change ") + t;
                return std::nullopt;
            }
            const Var& var = vcd.vars[id];
            if (value.startsWith(u'b') && var.width == 1) {
                *error = QStringLiteral("vector value for a scalar ") + var.name;
                return std::nullopt;
            }
            // Changes are kept by variable name, which is what valueAt and the tests look up.
            vcd.changes[var.name].push_back({time, value});
        }
        if (definitions) {
            *error = QStringLiteral("no $enddefinitions");
            return std::nullopt;
        }
        return vcd;
    }

    // The value of [name] after every change up to [time], as a number (-1: x).
    int64_t valueAt(const QString& name, uint64_t time) const
    {
        // Stays -1 when no change is at or before the time.
        int64_t value = -1;
        // Changes are in time order, since read refuses times that go back, so the last one at or
        // before time wins; e.g. with (3,"b101") and (8,"0"), time 5 gives 5 and time 2 gives -1.
        for (const auto& [at, text] : changes.value(name)) {
            if (at > time)
                break;
            const QString digits = text.startsWith(u'b') ? text.mid(1) : text;
            bool ok = false;
            // Parsed in base 2; "x", "z" or "bx" fail and give -1.
            const int64_t v = digits.toLongLong(&ok, 2);
            value = ok ? v : -1;
        }
        return value;
    }
};

TEST(TraceVcd, AVcdReaderAcceptsItAndFindsTheSameLevels)
{
    uint64_t now = 0;
    Recorder rec([&now] { return now; }, TimeBase::Model);
    fill(rec, now);
    QString error;
    const std::optional<Vcd> vcd = Vcd::read(toVcd(rec), &error);
    ASSERT_TRUE(vcd) << error.toStdString();
    // The model time base is written as a 1 ms timescale.
    EXPECT_EQ(vcd->timescale, QStringLiteral("1 ms"));
    EXPECT_EQ(vcd->vars.size(), 15 + 8);  // signals and the line, and the markers
    // At each record's time, the VCD's values are the levels after the last record
    // of that time.
    Levels levels = rec.base();
    for (size_t i = 0; i < rec.size(); ++i) {
        levels.apply(rec.at(i));
        // A VCD holds only the final value at each time, so levels are compared only after the
        // last record of a time; at 8 ms, after the analog reading.
        if (i + 1 < rec.size() && rec.at(i + 1).ms == rec.at(i).ms)
            continue;
        // This includes the line level, which reads back as -1 from an x or from no change yet.
        for (int s = 0; s <= int(Signal::Line); ++s)
            EXPECT_EQ(vcd->valueAt(signalName(Signal(s)), rec.at(i).ms), levels.values[size_t(s)])
                << signalName(Signal(s)).toStdString() << " at " << rec.at(i).ms;
    }
    // The markers are events at their times, their texts are comments, and a text
    // that would end a comment does not.
    EXPECT_EQ(vcd->changes.value(QStringLiteral("Crash")).size(), 1u);
    EXPECT_EQ(vcd->changes.value(QStringLiteral("Crash")).front().first, 9u);
    EXPECT_TRUE(vcd->comments.contains(QStringLiteral("M1 Z. 4: MOTOR 1 RECHTS"))) << vcd->comments.join(u'|').toStdString();
    // The "$end" in the crash text comes back as "$ end", so the comment was not closed early.
    EXPECT_TRUE(vcd->comments.contains(QStringLiteral("Crash: Schranke: $ end angestoßen")));
}

TEST(TraceVcd, SaysThatOlderRecordsWereDropped)
{
    uint64_t now = 0;
    // Capacity 2: readings 4 and 5 are kept, and the three before them, up to 3 ms, are dropped.
    Recorder rec([&now] { return now; }, TimeBase::Monotonic, 2);
    for (int i = 1; i <= 5; ++i) {
        now = uint64_t(i);
        rec.analogRead(0, i);
    }
    QString error;
    const std::optional<Vcd> vcd = Vcd::read(toVcd(rec), &error);
    ASSERT_TRUE(vcd) << error.toStdString();
    EXPECT_TRUE(vcd->comments.contains(QStringLiteral("3 ältere Einträge verworfen, die letzten bis 3 ms")));
    // The start levels carry the dropped readings' last value, so X is already 3 at 3 ms.
    EXPECT_EQ(vcd->valueAt(QStringLiteral("X"), 3), 3);
    EXPECT_EQ(vcd->valueAt(QStringLiteral("X"), 5), 5);
}

TEST(TraceExport, FormatByTheNamesEnding)
{
    EXPECT_EQ(formatForPath(QStringLiteral("a/b.csv")), Format::Csv);
    EXPECT_EQ(formatForPath(QStringLiteral("LAUF.VCD")), Format::Vcd);
    EXPECT_EQ(formatForPath(QStringLiteral("lauf.txt")), std::nullopt);
    // A bare "csv" with no dot counts as no ending.
    EXPECT_EQ(formatForPath(QStringLiteral("csv")), std::nullopt);
}

}  // namespace
}  // namespace kelvor::trace
