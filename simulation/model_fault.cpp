// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_fault.h"

#include <array>

namespace kelvor::simulation {

namespace {

// One row per fault kind ties the enum to its command-line word and its window label. parse, text
// and label all search this table.
struct KindName {
    ModelFault::Kind kind;
    const char* word;   // in the command-line form
    const char* label;  // in the window
};

constexpr std::array kKinds = {
    KindName{ModelFault::Kind::StuckOpen, "offen", "klemmt offen"},
    KindName{ModelFault::Kind::StuckClosed, "geschlossen", "klemmt geschlossen"},
    KindName{ModelFault::Kind::Bounce, "prellt", "prellt"},
    KindName{ModelFault::Kind::Blind, "blind", "unterbricht nie"},
    KindName{ModelFault::Kind::Jam, "blockiert", "blockiert"},
    KindName{ModelFault::Kind::Slow, "langsam", "läuft halb so schnell"},
};

}  // namespace

std::optional<ModelFault> ModelFault::parse(const QString& written, QString* error)
{
    // Before the first '=' is the port and after it the fault. Without '=', left(-1) yields the
    // whole string and what stays empty, so no row matches.
    const qsizetype eq = written.indexOf(u'=');
    const QString where = written.left(eq).trimmed().toUpper();
    const QString what = eq < 0 ? QString() : written.mid(eq + 1).trimmed().toLower();
    bool ok = false;
    // mid(1) drops the letter: "E3" gives 3. For "E" alone or "E3x", toInt leaves ok false.
    const int port = where.mid(1).toInt(&ok);
    const bool input = where.startsWith(u'E') && ok && port >= 1 && port <= 8;
    const bool motor = where.startsWith(u'M') && ok && port >= 1 && port <= 4;
    for (const KindName& k : kKinds) {
        if (what != QLatin1String(k.word))
            continue;
        ModelFault fault{k.kind, port};
        // A word valid only on the other kind of port, such as "M1=offen", matches the row but
        // falls through to the error.
        if ((fault.onInput() && input) || (!fault.onInput() && motor))
            return fault;
    }
    *error = QStringLiteral("Fehler „%1“: erwartet En=offen, En=geschlossen, En=prellt, En=blind (n 1 bis 8) "
                            "oder Mn=blockiert, Mn=langsam (n 1 bis 4)")
                 .arg(written);
    return std::nullopt;
}

// Rebuilds the form parse reads, so parse(f.text()) returns f for any port in range.
QString ModelFault::text() const
{
    for (const KindName& k : kKinds) {
        if (k.kind == kind)
            return (onInput() ? QStringLiteral("E") : QStringLiteral("M")) + QString::number(port) + u'='
                   + QLatin1String(k.word);
    }
    return {};
}

// Labels are UTF-8 literals ("läuft"), hence fromUtf8.
QString ModelFault::label(Kind kind)
{
    for (const KindName& k : kKinds) {
        if (k.kind == kind)
            return QString::fromUtf8(k.label);
    }
    return {};
}

}  // namespace kelvor::simulation
