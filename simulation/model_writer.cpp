// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_file.h"

#include "simulation/model_fields.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace kelvor::simulation {

namespace {

// A text goes into the file unless it is empty and may be left out.
template <typename Part>
void writeText(QJsonObject& o, const Field<Part>& field, const QString& value)
{
    // Required fields are written even when their text is empty; optional ones appear only with
    // text.
    if (field.need == Need::Required || !value.isEmpty())
        o.insert(QLatin1String(field.key), value);
}

// Every field [p] has, by the rows of [fields], into [o].
template <typename Part>
void writeFields(QJsonObject& o, std::span<const Field<Part>> fields, const Part& p)
{
    for (const Field<Part>& field : fields) {
        // Fields that hasField rejects for this part get no key at all.
        if (!hasField(field, p))
            continue;
        const QLatin1String key(field.key);
        // The writer is picked by the row's value kind: numbers go in as they are, a port becomes
        // its letter followed by the member's number (letter M and 2 give "M2"), and channel 0 is
        // written as "X", any other value as "Y".
        std::visit(Overloaded{
                       [&](const Text<Part>& t) { writeText(o, field, p.*t.member); },
                       [&](const Number<Part>& n) { o.insert(key, p.*n.member); },
                       [&](const PositiveNumber<Part>& n) { o.insert(key, p.*n.member); },
                       [&](const Whole<Part>& w) { o.insert(key, p.*w.member); },
                       [&](const Flag<Part>& f) {
                           // A false flag is left out, so only true ever appears in the file.
                           if (p.*f.member)
                               o.insert(key, true);
                       },
                       [&](const Port<Part>& port) { o.insert(key, QChar(port.letter) + QString::number(p.*port.member)); },
                       [&](const Channel<Part>& c) { o.insert(key, p.*c.member == 0 ? QStringLiteral("X") : QStringLiteral("Y")); },
                       [&](const ActuatorName<Part>& a) { writeText(o, field, p.*a.member); },
                       [&](const ObjectsName<Part>& s) { writeText(o, field, p.*s.member); },
                   },
                   field.value);
    }
}

// Finds the word for [kind] by a linear search over the table's rows; the first matching row wins,
// and a kind that no row lists yields an empty word.
template <typename Kind>
QLatin1String kindWord(Kind kind, std::span<const KindWord<Kind>> kinds)
{
    for (const auto& [word, value] : kinds) {
        if (value == kind)
            return QLatin1String(word);
    }
    return QLatin1String("");
}

template <typename Part, typename Kind>
void writeList(QJsonObject& root, const PartTable<Part, Kind>& table, const ModelDescription& m)
{
    QJsonArray list;
    for (const Part& p : m.*table.parts) {
        QJsonObject o;
        // Part types without kinds (NoKind) get no kind key; the branch is dropped at compile
        // time, so p.kind need not exist for them.
        if constexpr (!std::is_same_v<Kind, NoKind>)
            o.insert(QLatin1String(kKindKey), kindWord(p.kind, table.kinds));
        writeFields(o, table.fields, p);
        list.append(o);
    }
    // An empty list is left out unless the table asks for it to be written anyway.
    if (table.writtenWhenEmpty || !list.isEmpty())
        root.insert(QLatin1String(table.list), list);
}

}  // namespace

// The format version is written beside the model's fields and its four part lists; QJsonObject
// sorts its keys, so the order of these calls does not set the order in the text.
QByteArray writeModel(const ModelDescription& m)
{
    QJsonObject root;
    root.insert(QLatin1String(kFormatKey), kFormatVersion);
    writeFields(root, kModelFields, m);
    writeList(root, kActuators, m);
    writeList(root, kObjects, m);
    writeList(root, kSensors, m);
    writeList(root, kAnalog, m);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace kelvor::simulation
