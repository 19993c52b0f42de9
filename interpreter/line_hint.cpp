// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_hint.h"

#include "hint_texts.h"
#include "number.h"
#include "tokenizer.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace kelvor {

namespace {

using namespace Qt::StringLiterals;
using detail::Decoded;
using detail::Op;

// Each command's first word and how the command is written, in the order of the help
// page "Befehle".
struct FormRow {
    const char* keyword;
    const char16_t* form;
};

// Order matters twice: formOf() returns the first row whose keyword matches, and nearestCommand()
// keeps the earlier keyword when two are equally near, because nearest() replaces its best only on
// a strictly smaller distance.
const FormRow kForms[] = {
    {"INIT", u"INIT COM1"},
    {"CLOSE", u"CLOSE"},
    {"MOTOR", u"MOTOR 1 LINKS, MOTOR 1 RECHTS oder MOTOR 1 AUS"},
    {"DELAY", u"DELAY 500 oder DELAY Z1"},
    {"BEEP", u"BEEP"},
    {"SOUND", u"SOUND Z1"},
    {"SOUNDAUS", u"SOUNDAUS"},
    {"WENN", u"WENN E 1 DANN, WENN NICHT E1 DANN oder WENN Z1>5 DANN"},
    {"WIEDERHOLE", u"WIEDERHOLE SOLANGE"},
    {"BIS", u"BIS E 1, BIS NICHT E 1, BIS Z1>5, BIS ABBRUCH oder BIS ESC"},
    {"SETZE", u"SETZE Z1 = 5"},
    {"INC", u"INC Z1 1"},
    {"DEC", u"DEC Z1 1"},
    {"ZEIGE", u"ZEIGE WERT Z1"},
    {"INTERVAL", u"INTERVAL 100"},
    {"INFOS", u"INFOS"},
};

// Null when [word] is no command's keyword; callers then fall back to suggesting a command or to
// the bare protocol text.
const FormRow* formOf(const QString& word)
{
    for (const FormRow& row : kForms) {
        if (isKeyword(word, QLatin1StringView(row.keyword)))
            return &row;
    }
    return nullptr;
}

QString formText(const FormRow& row)
{
    return QString::fromUtf16(row.form);
}

// How many edits a misspelling of a word of [length] letters may be away from it: one
// for short words, two for longer ones.
int allowedEdits(qsizetype length)
{
    // "BEEP" (4 letters) allows 1 edit and "SOUND" (5 letters) allows 2, so "SOUDN" (two replaced
    // letters) still finds "SOUND".
    return length <= 4 ? 1 : 2;
}

// The word of [candidates] nearest to [word], when it is near enough to be a
// misspelling of it; empty otherwise.
QString nearest(const QString& word, const QStringList& candidates)
{
    // A one-letter word never gets a suggestion.
    if (word.size() < 2)
        return {};
    QString best;
    // Starting one above the word's own allowance means a candidate is taken only if it is within
    // both the word's allowance and its own, so a long misspelling is never matched to a short
    // keyword like "INC" at two edits.
    int bestDistance = allowedEdits(word.size()) + 1;
    for (const QString& candidate : candidates) {
        const int d = editDistance(word, candidate);
        if (d < bestDistance && d <= allowedEdits(candidate.size())) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

QString nearestCommand(const QString& word)
{
    // Built once, on the first call, from the keywords of kForms in table order.
    static const QStringList commands = [] {
        QStringList all;
        for (const FormRow& row : kForms)
            all.append(QString::fromLatin1(row.keyword));
        return all;
    }();
    return nearest(word, commands);
}

// [written] is a misspelt [expected] word of [row]'s form, or the form is simply wrong.
QString wrongWord(const QString& written, const QStringList& expected, const FormRow& row)
{
    const QString word = nearest(written, expected);
    // A distance of 0 means [written] already is an expected word, so there is no misspelling to
    // name and the general form is given instead.
    if (!word.isEmpty() && editDistance(written, word) > 0)
        return hints::wordOfForm(written, word, formText(row));
    return hints::writtenAs(formText(row));
}

bool inRange(const QString& text, int low, int high)
{
    int32_t n = 0;
    // False both for a text that does not convert and for a number outside [low, high].
    return tryToInt(text, &n) && n >= low && n <= high;
}

QString motorHint(const Tokens& t, const FormRow& row)
{
    // The motor word is checked before the number, in the same order as decodeLine() decides.
    if (!isKeyword(t[2], "LINKS"_L1) && !isKeyword(t[2], "RECHTS"_L1) && !isKeyword(t[2], "AUS"_L1))
        return wrongWord(t[2], {"LINKS", "RECHTS", "AUS"}, row);
    if (!inRange(t[1], 1, 4))
        return hints::outOfRange(QStringLiteral("Motor"), t[1], 1, 4);
    return hints::writtenAs(formText(row));
}

QString conditionHint(const Tokens& t, const FormRow& row)
{
    if (!isKeyword(t[3], "DANN"_L1))
        return wrongWord(t[3], {"DANN"}, row);
    // Only the counter form has the 0–10000 limit; decodeLine() reports a counter value outside it
    // as unrecognised.
    if (startsWithLetter(t[1], u'Z') && !inRange(t[2], 0, 10000))
        return hints::outOfRange(QStringLiteral("Vergleichswert"), t[2], 0, 10000);
    return hints::writtenAs(formText(row));
}

QString loopEndHint(const Tokens& t, const FormRow& row)
{
    // Decoding turns an input number outside 1–8 after "BIS E" or "BIS NICHT E" into
    // UnacceptedLoopEnd, so the range is named here.
    if (isKeyword(t[1], "E"_L1) && !inRange(t[2], 1, 8))
        return hints::outOfRange(QStringLiteral("Eingang"), t[2], 1, 8);
    if (isKeyword(t[1], "NICHT"_L1) && isKeyword(t[2], "E"_L1) && !inRange(t[3], 1, 8))
        return hints::outOfRange(QStringLiteral("Eingang"), t[3], 1, 8);
    // "BIS NICHT" not followed by "E": the whole form is shown rather than a misspelling of the
    // second word.
    if (isKeyword(t[1], "NICHT"_L1))
        return hints::writtenAs(formText(row));
    return wrongWord(t[1], {"E", "NICHT", "ABBRUCH", "ESC"}, row);
}

// Why no command accepts [text].
QString unrecognisedHint(const QString& text)
{
    const Tokens t = splitLine(text);
    // Blanks are tested first, on the raw text, before any word is looked at.
    if (text.startsWith(u' ') || text.contains(QStringLiteral("  ")))
        return hints::kDoubleBlank;
    // A line that is exactly ";" decodes as Terminator, so reaching here means ";" stands with
    // more text after it.
    if (t[0] == u";")
        return hints::kTerminatorAlone;
    const FormRow* row = formOf(t[0]);
    if (!row) {
        const QString command = nearestCommand(t[0]);
        return command.isEmpty() ? hints::noCommand(t[0]) : hints::didYouMean(t[0], command);
    }
    const QString keyword = QString::fromLatin1(row->keyword);
    if (keyword == u"MOTOR")
        return motorHint(t, *row);
    // Matches decodeLine(), which rejects a numeric DELAY that is 0 or below or 100000 or above.
    if (keyword == u"DELAY" && !inRange(t[1], 1, 99999))
        return hints::outOfRange(QStringLiteral("Wartezeit"), t[1], 1, 99999);
    if (keyword == u"WENN")
        return conditionHint(t, *row);
    if (keyword == u"BIS")
        return loopEndHint(t, *row);
    if (keyword == u"WIEDERHOLE")
        return wrongWord(t[1], {"SOLANGE"}, *row);
    if (keyword == u"ZEIGE")
        return wrongWord(t[1], {"WERT"}, *row);
    // INIT is unrecognised only when its second word is none of COM1–COM4.
    if (keyword == u"INIT")
        return hints::kPorts;
    return hints::writtenAs(formText(*row));
}

}  // namespace

int editDistance(const QString& a, const QString& b)
{
    // One row of the Levenshtein table is kept: row[j] holds the distance from the first i letters
    // of [a] to the first j of [b]. Example: "BEPP" against "BEEP" gives 1.
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal carries the previous row's value at j-1, which row[j-1] has already
        // overwritten.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            const bool same = upperAscii(a[i - 1].unicode()) == upperAscii(b[j - 1].unicode());
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

QString errorHint(const QString& text, const Decoded& code, const QString& arg)
{
    switch (code.op) {
    case Op::ConversionFails:
        // With the command's form: a number is often missing where a word stands.
        if (const FormRow* row = formOf(splitLine(text)[0]))
            return hints::noNumber(arg) + u' ' + hints::writtenAs(formText(*row));
        return hints::noNumber(arg);
    case Op::CounterZero:
        return hints::kCounters;
    case Op::InputOutOfRange:
        return hints::kInputs;
    case Op::BisZ:
        // loopEnd() puts the digit text in [arg] when the digit is bad, otherwise the value text,
        // so the hint names the text that fails first.
        if (code.flags & (Decoded::kDigitBad | Decoded::kValueBad))
            return hints::noNumber(arg);
        // Digit 0 converts fine but names no counter; a flagged bad digit also leaves a at 0,
        // which is why the flags are tested first.
        return code.a == 0 ? hints::kCounters : QString();
    case Op::Unrecognised:
    case Op::UnacceptedLoopEnd:
        return unrecognisedHint(text);
    // Every other Op yields an empty hint.
    default:
        return {};
    }
}

}  // namespace kelvor
