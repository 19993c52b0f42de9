// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_file.h"

#include "simulation/json_line_finder.h"
#include "simulation/model_fields.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cmath>
#include <map>
#include <set>

namespace kelvor::simulation {

namespace {

struct Failure {};  // thrown inside the reader; parseModel turns it into its result

// Reads one document into a ModelDescription by the tables of model_fields.h, keeping
// the path of the field at hand for messages.
class Reader {
public:
    // Keeps a reference to [text] for mapping paths to lines, so the bytes must outlive the
    // reader, as they do in parseModel.
    Reader(const QByteArray& text, const QString& file)
        : m_text(text)
        , m_file(file)
    {
    }

    // Set by fail just before it throws Failure; parseModel hands it to the caller.
    QString error;

    // The model in [root]; throws Failure with [error] set at the first fault.
    ModelDescription read(const QJsonObject& root)
    {
        ModelDescription m;
        // The top level allows the model's own field keys, the format key and the four list names;
        // any other key fails as an unknown field.
        QStringList keys = keysOf(kModelFields);
        keys << QString::fromLatin1(kFormatKey) << QString::fromLatin1(kActuators.list)
             << QString::fromLatin1(kSensors.list) << QString::fromLatin1(kAnalog.list)
             << QString::fromLatin1(kObjects.list);
        allow(root, keys);
        const QJsonValue format = root.value(QLatin1String(kFormatKey));
        // A missing format is accepted; a present one goes through whole with the range
        // kFormatVersion to kFormatVersion, so any other number already fails inside whole.
        if (!format.isUndefined() && whole(format, kFormatKey, kFormatVersion, kFormatVersion) != kFormatVersion)
            fail(kFormatKey, QStringLiteral("nur Format 1 wird gelesen"));
        // m is both the part being filled and the model handed to checks, since these fields
        // belong to the model itself.
        readFields(root, kModelFields, m, m);
        // Objects before sensors: a light barrier names the objects it sees.
        readList(root, kActuators, m);
        readList(root, kObjects, m);
        readList(root, kSensors, m);
        readList(root, kAnalog, m);
        // Runs once all lists are in m, comparing the finished lists.
        checkUnique(m);
        return m;
    }

private:
    // Appends [field] when not null, then renders the path as a line of m_text and a readable
    // field path; the path is left as it is because the throw ends the read.
    [[noreturn]] void fail(const char* field, const QString& what)
    {
        if (field)
            m_path.push_back(QString::fromLatin1(field));
        error = QStringLiteral("%1, Zeile %2, Feld „%3“: %4")
                    .arg(m_file)
                    .arg(jsonLineOf(m_text, m_path))
                    .arg(jsonPathText(m_path), what);
        throw Failure{};
    }

    // Collects the JSON keys of a table's rows, in row order, for allow.
    template <typename Part>
    static QStringList keysOf(std::span<const Field<Part>> fields)
    {
        QStringList keys;
        for (const Field<Part>& field : fields)
            keys << QString::fromLatin1(field.key);
        return keys;
    }

    // Every key of [o] is one of [keys]: a misspelt field does not go unnoticed.
    void allow(const QJsonObject& o, const QStringList& keys)
    {
        // QStringList::contains compares exactly and case-sensitively; the unknown key is pushed
        // here, so fail gets nullptr and the message points at that key.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!keys.contains(it.key())) {
                m_path.push_back(it.key());
                fail(nullptr, QStringLiteral("unbekanntes Feld"));
            }
        }
    }

    // The list [table] in [root], if there is one, into [m].
    template <typename Part, typename Kind>
    void readList(const QJsonObject& root, const PartTable<Part, Kind>& table, ModelDescription& m)
    {
        // An absent list counts as empty; a present value that is no array fails at the list key.
        // Each element's index is pushed while it is read and popped afterwards.
        const QJsonValue v = root.value(QLatin1String(table.list));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            fail(table.list, QStringLiteral("eine Liste [ … ] erwartet"));
        m_path.push_back(QString::fromLatin1(table.list));
        const QJsonArray list = v.toArray();
        for (int i = 0; i < list.size(); ++i) {
            m_path.emplace_back(i);
            // Non-object elements fail at their index; objects are read by part and appended to
            // the vector table.parts names in m, so later elements and later lists can see them.
            if (!list[i].isObject())
                fail(nullptr, QStringLiteral("ein Objekt { … } erwartet"));
            (m.*table.parts).push_back(part(list[i].toObject(), table, m));
            m_path.pop_back();
        }
        m_path.pop_back();
    }

    // One part of [table] from [o]; [m] holds the parts read before it.
    template <typename Part, typename Kind>
    Part part(const QJsonObject& o, const PartTable<Part, Kind>& table, const ModelDescription& m)
    {
        // A part may carry kind only when its table lists kind words; the kind is read before the
        // fields, which readFields selects by p.
        QStringList keys = keysOf(table.fields);
        if (!table.kinds.empty())
            keys << QString::fromLatin1(kKindKey);
        allow(o, keys);
        Part p;
        // Tables whose Kind is NoKind have parts without a kind member, so this assignment is
        // compiled only for the others.
        if constexpr (!std::is_same_v<Kind, NoKind>)
            p.kind = kind(o, table.kinds);
        readFields(o, table.fields, p, m);
        return p;
    }

    template <typename Kind>
    Kind kind(const QJsonObject& o, std::span<const KindWord<Kind>> kinds)
    {
        // kind must be present and non-blank text; it is matched exactly against each word in
        // table order, and on no match the message lists all the words.
        const QString t = text(present(o, kKindKey), kKindKey, true);
        QStringList words;
        for (const auto& [word, value] : kinds) {
            if (t == QLatin1String(word))
                return value;
            words << QString::fromLatin1(word);
        }
        fail(kKindKey, QStringLiteral("„%1“ ist keine der Arten %2").arg(t, words.join(QStringLiteral(", "))));
    }

    // Every field [p] has by its kind, in the rows' order, each followed by its check.
    template <typename Part>
    void readFields(const QJsonObject& o, std::span<const Field<Part>> fields, Part& p, const ModelDescription& m)
    {
        // Rows for which hasField is false are skipped entirely, neither read nor checked. A
        // required field must be present; an absent optional one leaves p's member at its initial
        // value.
        for (const Field<Part>& field : fields) {
            if (!hasField(field, p))
                continue;
            const QJsonValue v = field.need == Need::Required ? present(o, field.key) : o.value(QLatin1String(field.key));
            if (!v.isUndefined())
                readValue(v, field, p, m);
            // The check runs after the row's value is set, even when the key was absent, and can
            // see only rows read before it in p and parts read before p in m; reordering rows
            // changes what a check sees.
            const std::optional<Fault> fault = field.check ? field.check(p, m) : std::nullopt;
            if (fault)
                fail(fault->field, fault->what);
        }
    }

    template <typename Part>
    void readValue(const QJsonValue& v, const Field<Part>& field, Part& p, const ModelDescription& m)
    {
        const char* key = field.key;
        // Overloaded joins one lambda per value kind, and std::visit calls the one matching the
        // row's alternative; each writes through its pointer to a member of Part.
        std::visit(Overloaded{
                       [&](const Text<Part>& t) { p.*t.member = text(v, key, field.need == Need::Required); },
                       [&](const Number<Part>& n) { p.*n.member = number(v, key); },
                       [&](const PositiveNumber<Part>& n) { p.*n.member = positive(v, key); },
                       [&](const Whole<Part>& w) { p.*w.member = whole(v, key, w.lowest, w.highest); },
                       [&](const Flag<Part>& f) { p.*f.member = flag(v, key); },
                       [&](const Port<Part>& port) { p.*port.member = portNumber(v, key, port.letter, port.highest); },
                       [&](const Channel<Part>& c) { p.*c.member = channel(v, key); },
                       [&](const ActuatorName<Part>& a) { p.*a.member = actuatorName(v, key, m); },
                       [&](const ObjectsName<Part>& s) { p.*s.member = objectsName(v, key, m); },
                   },
                   field.value);
    }

    // The value of [key] in [o], which must be there.
    QJsonValue present(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            fail(key, QStringLiteral("fehlt"));
        return v;
    }

    // The readers of one value [v] of the field [key], which is there.

    QString text(const QJsonValue& v, const char* key, bool nonEmpty)
    {
        // Blank text is refused only when [nonEmpty]; the string is returned untrimmed.
        if (!v.isString())
            fail(key, QStringLiteral("ein Text in \"…\" erwartet"));
        if (nonEmpty && v.toString().trimmed().isEmpty())
            fail(key, QStringLiteral("darf nicht leer sein"));
        return v.toString();
    }

    double number(const QJsonValue& v, const char* key)
    {
        // Any JSON number passes if finite and within ±1e9; strings such as "3" fail.
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > 1e9)
            fail(key, QStringLiteral("eine Zahl erwartet"));
        return v.toDouble();
    }

    double positive(const QJsonValue& v, const char* key)
    {
        const double d = number(v, key);
        // Zero counts as not positive: 0 and -2 both fail.
        if (d <= 0)
            fail(key, QStringLiteral("muss größer als 0 sein"));
        return d;
    }

    int whole(const QJsonValue& v, const char* key, int lowest, int highest)
    {
        const double d = number(v, key);
        // 3.0 passes as 3 and 3.5 fails; the range check keeps the int conversion in range.
        if (d != std::floor(d) || d < lowest || d > highest)
            fail(key, QStringLiteral("eine ganze Zahl von %1 bis %2 erwartet").arg(lowest).arg(highest));
        return int(d);
    }

    bool flag(const QJsonValue& v, const char* key)
    {
        if (!v.isBool())
            fail(key, QStringLiteral("true oder false erwartet"));
        return v.toBool();
    }

    // "M1" … "M4" (letter prefix [letter]) to 1 … [highest].
    int portNumber(const QJsonValue& v, const char* key, QChar letter, int highest)
    {
        // Trimmed and upper-cased, so " e3 " for the letter E reads as 3; "E" alone fails because
        // toInt on the empty rest sets ok to false.
        const QString t = text(v, key, true).trimmed().toUpper();
        bool ok = false;
        const int n = t.mid(1).toInt(&ok);
        if (!t.startsWith(letter) || !ok || n < 1 || n > highest)
            fail(key, QString(letter) + QStringLiteral("1 bis ") + letter + QString::number(highest)
                          + QStringLiteral(" erwartet, nicht „") + t + QStringLiteral("“"));
        return n;
    }

    int channel(const QJsonValue& v, const char* key)
    {
        const QString t = text(v, key, true).trimmed().toUpper();
        if (t != u"X" && t != u"Y")
            fail(key, QStringLiteral("X oder Y erwartet, nicht „%1“").arg(t));
        // X gives 0 and Y gives 1.
        return t == u"X" ? 0 : 1;
    }

    // The name of an actuator of [m] that has a position (no lamp).
    QString actuatorName(const QJsonValue& v, const char* key, const ModelDescription& m)
    {
        // Only actuators already in m are found, the first exact match counting; lamps are refused
        // because they have no position.
        const QString name = text(v, key, true);
        const int i = m.actuatorIndex(name);
        if (i < 0)
            fail(key, QStringLiteral("kein Aktor heißt „%1“").arg(name));
        if (m.actuators[size_t(i)].kind == ModelActuator::Kind::Lamp)
            fail(key, QStringLiteral("„%1“ ist eine Lampe und hat keine Stellung").arg(name));
        return name;
    }

    QString objectsName(const QJsonValue& v, const char* key, const ModelDescription& m)
    {
        // The name must match an objects stream in m exactly; the name, not an index, is stored.
        const QString name = text(v, key, true);
        if (m.objectsIndex(name) < 0)
            fail(key, QStringLiteral("keine Objekte heißen „%1“").arg(name));
        return name;
    }

    // Two actuators on one output, two sensors on one input, two parts of one name.
    void checkUnique(const ModelDescription& m)
    {
        // Overwrites the path with list and index because the lists are finished and the path no
        // longer points at an element.
        auto twice = [&](const char* list, size_t i, const char* field, const QString& what) {
            m_path = {QString::fromLatin1(list), int(i)};
            fail(field, what);
        };
        // The map keeps the first actuator on each output, so a duplicate's message names the
        // earlier one; sensor names are not compared, and streams and actuators keep separate name
        // sets.
        std::map<int, QString> outputs;
        std::set<QString> names;
        for (size_t i = 0; i < m.actuators.size(); ++i) {
            const ModelActuator& a = m.actuators[i];
            if (outputs.count(a.motor))
                twice(kActuators.list, i, "output", QStringLiteral("an M%1 hängt schon %2").arg(a.motor).arg(outputs[a.motor]));
            outputs[a.motor] = a.name;
            if (!names.insert(a.name).second)
                twice(kActuators.list, i, "name", QStringLiteral("der Name „%1“ kommt zweimal vor").arg(a.name));
        }
        std::map<int, QString> inputs;
        for (size_t i = 0; i < m.sensors.size(); ++i) {
            const ModelSensor& s = m.sensors[i];
            if (inputs.count(s.input))
                twice(kSensors.list, i, "input", QStringLiteral("an E%1 hängt schon %2").arg(s.input).arg(inputs[s.input]));
            inputs[s.input] = s.name;
        }
        std::set<int> channels;
        // X and Y are the only channels, so a third analog entry fails here.
        for (size_t i = 0; i < m.analog.size(); ++i) {
            if (!channels.insert(m.analog[i].channel).second)
                twice(kAnalog.list, i, "channel", QStringLiteral("der Kanal ist schon belegt"));
        }
        std::set<QString> streams;
        for (size_t i = 0; i < m.objects.size(); ++i) {
            if (!streams.insert(m.objects[i].name).second)
                twice(kObjects.list, i, "name", QStringLiteral("der Name „%1“ kommt zweimal vor").arg(m.objects[i].name));
        }
    }

    // The caller's bytes, used by jsonLineOf to find the line of a path.
    const QByteArray& m_text;
    QString m_file;
    // Stack of keys and array indices leading to the field being read.
    JsonPath m_path;
};

}  // namespace

std::optional<ModelDescription> parseModel(const QByteArray& json, const QString& fileName, QString* error)
{
    // When jsonObjectOf returns nothing, parseModel returns nothing as well, leaving [error] as
    // jsonObjectOf set it.
    const std::optional<QJsonObject> root =
        jsonObjectOf(json, fileName, QStringLiteral("ein Modell ist ein Objekt { … }"), error);
    if (!root)
        return std::nullopt;
    Reader reader(json, fileName);
    try {
        // Failure carries no data; the message is taken from reader.error.
        return reader.read(*root);
    } catch (const Failure&) {
        *error = reader.error;
        return std::nullopt;
    }
}

}  // namespace kelvor::simulation
