// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_file.h"

#include "simulation/json_line_finder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <map>
#include <set>

namespace kelvor::simulation {

namespace {

// Model files larger than this are no model: reading stops with a message.
constexpr qint64 kMaxModelBytes = 1 << 20;

// Qt resource folder compiled into the program; builtIns lists every *.json file directly inside
// it and parses each one to learn the scene's name.
const QString kResourceDir = QStringLiteral(":/kelvor/models");

struct Failure {};  // thrown inside the reader; parseModel turns it into its result

// Reads one document into a ModelDescription, field by field, keeping the path of
// the field at hand for messages.
class Reader {
public:
    // The reader keeps a reference to [text], so those bytes must outlive it; parseModel keeps its
    // argument alive for the whole read. [file] is copied and only starts each message.
    Reader(const QByteArray& text, const QString& file)
        : m_text(text)
        , m_file(file)
    {
    }

    // Empty until fail sets it, just before throwing Failure; parseModel copies it into the
    // caller's error string.
    QString error;

    // Builds the model in one pass and throws Failure at the first fault, so a caller sees at most
    // one message. Lists are read by key, not in file order: actuators first, then objects,
    // sensors and analog, because objects, sensors and potentiometers look up actuators by name,
    // and light barriers look up objects, among the parts already pushed into m. Uniqueness is
    // checked only once every list is complete.
    ModelDescription read(const QJsonObject& root)
    {
        ModelDescription m;
        // Any top-level key outside this list fails as an unknown field with the path pointing at
        // that key, so a misspelt field stops the read instead of being ignored.
        allow(root, {"format", "name", "task", "picture", "actuators", "sensors", "analog", "objects"});
        // A missing format key is accepted; integer with the range 1 to 1 already fails on any
        // other present value.
        if (root.contains(QLatin1String("format")) && integer(root, "format", 1, 1, 1) != 1)
            fail("format", QStringLiteral("nur Format 1 wird gelesen"));
        // The name is required and may not be blank; task and picture may be missing and then stay
        // empty strings.
        m.name = text(root, "name", true);
        m.task = text(root, "task", false);
        m.picture = text(root, "picture", false);
        // Each lambda appends to its vector in m while m_path holds the list name and the element
        // index, so faults inside point at the right element.
        each(root, "actuators", [&](const QJsonObject& o) { m.actuators.push_back(actuator(o)); });
        each(root, "objects", [&](const QJsonObject& o) { m.objects.push_back(objects(o, m)); });
        each(root, "sensors", [&](const QJsonObject& o) { m.sensors.push_back(sensor(o, m)); });
        each(root, "analog", [&](const QJsonObject& o) { m.analog.push_back(analog(o, m)); });
        checkUnique(m);
        return m;
    }

    // Appends [field] to the current path when given, then turns the path into a line of the
    // original text and a readable field path; a bad speed in the second actuator gets the path
    // actuators, 1, speed. The path is not popped again because the throw ends the read.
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

private:
    // Compares each key of [o] exactly and case-sensitively with [keys]; the first unknown key
    // fails. That key is pushed onto the path here and fail gets nullptr, so the message names the
    // stray key itself.
    void allow(const QJsonObject& o, std::initializer_list<const char*> keys)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* key : keys)
                known = known || it.key() == QLatin1String(key);
            if (!known) {
                m_path.push_back(it.key());
                fail(nullptr, QStringLiteral("unbekanntes Feld"));
            }
        }
    }

    // Calls [f] for each element of the array under [key]; a missing key means an empty list and
    // is no error. Path entries are pushed before each element and popped after it, so the path is
    // balanced on every normal return.
    template <typename F>
    void each(const QJsonObject& root, const char* key, F f)
    {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        // A present key whose value is not an array, such as an object or a number, fails at that
        // key.
        if (!v.isArray())
            fail(key, QStringLiteral("eine Liste [ … ] erwartet"));
        m_path.push_back(QString::fromLatin1(key));
        const QJsonArray list = v.toArray();
        for (int i = 0; i < list.size(); ++i) {
            m_path.push_back(i);
            if (!list[i].isObject())
                fail(nullptr, QStringLiteral("ein Objekt { … } erwartet"));
            f(list[i].toObject());
            m_path.pop_back();
        }
        m_path.pop_back();
    }

    // A missing optional text returns an empty string; a required one must be present and contain
    // more than whitespace, though the returned string keeps its surrounding spaces.
    QString text(const QJsonObject& o, const char* key, bool required)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(key, QStringLiteral("fehlt"));
            return {};
        }
        if (!v.isString())
            fail(key, QStringLiteral("ein Text in \"…\" erwartet"));
        if (required && v.toString().trimmed().isEmpty())
            fail(key, QStringLiteral("darf nicht leer sein"));
        return v.toString();
    }

    // Returns [fallback] only when the key is absent; a present value must be a JSON number that
    // is finite and within ±1e9, so a quoted "3" and 2e9 both fail.
    double number(const QJsonObject& o, const char* key, double fallback, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(key, QStringLiteral("fehlt"));
            return fallback;
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > 1e9)
            fail(key, QStringLiteral("eine Zahl erwartet"));
        return v.toDouble();
    }

    // Reads through number, so an absent key yields [fallback], and that value is checked against
    // the range too. Fractions fail: 2.5 differs from floor(2.5) = 2. The range check keeps int(d)
    // within int.
    int integer(const QJsonObject& o, const char* key, int fallback, int lowest, int highest)
    {
        const double d = number(o, key, fallback);
        if (d != std::floor(d) || d < lowest || d > highest)
            fail(key, QStringLiteral("eine ganze Zahl von %1 bis %2 erwartet").arg(lowest).arg(highest));
        return int(d);
    }

    // An absent flag is false; only JSON true or false are accepted, a string such as "true"
    // fails.
    bool flag(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(key, QStringLiteral("true oder false erwartet"));
        return v.toBool();
    }

    // "M1" … "M4" (letter prefix [letter]) to 1 … [highest].
    int port(const QJsonObject& o, const char* key, QChar letter, int highest)
    {
        // The text is trimmed and upper-cased first, so " m2 " reads as 2; the characters after
        // the first must parse as a whole number, so "M" alone or "MX" fail with ok false, as does
        // "M5" when [highest] is 4.
        const QString t = text(o, key, true).trimmed().toUpper();
        bool ok = false;
        const int n = t.mid(1).toInt(&ok);
        if (!t.startsWith(letter) || !ok || n < 1 || n > highest)
            fail(key, QString(letter) + QStringLiteral("1 bis ") + letter + QString::number(highest)
                          + QStringLiteral(" erwartet, nicht „") + t + QStringLiteral("“"));
        return n;
    }

    // Matches the required kind text exactly and case-sensitively against [kinds] in order; on no
    // match the message lists every accepted word. fail never returns, so nothing follows the
    // loop.
    template <typename E>
    E kind(const QJsonObject& o, std::initializer_list<std::pair<const char*, E>> kinds)
    {
        const QString t = text(o, "kind", true);
        QStringList names;
        for (const auto& [name, value] : kinds) {
            if (t == QLatin1String(name))
                return value;
            names << QString::fromLatin1(name);
        }
        fail("kind", QStringLiteral("„%1“ ist keine der Arten %2").arg(t, names.join(QStringLiteral(", "))));
    }

    // The actuator named in [key]; [needTrack]: it must have a position (no lamp).
    const ModelActuator& actuatorRef(const QJsonObject& o, const char* key, const ModelDescription& m)
    {
        // Looks the name up only among actuators already in [m]; the returned reference points
        // into m.actuators and stays valid while that vector is unchanged, which holds while
        // objects, sensors and analog entries are read.
        const QString name = text(o, key, true);
        const int i = m.actuatorIndex(name);
        if (i < 0)
            fail(key, QStringLiteral("kein Aktor heißt „%1“").arg(name));
        if (m.actuators[size_t(i)].kind == ModelActuator::Kind::Lamp)
            fail(key, QStringLiteral("„%1“ ist eine Lampe und hat keine Stellung").arg(name));
        return m.actuators[size_t(i)];
    }

    // What is read depends on the kind: lamps stop after output, name and reversed; rotors add a
    // required positive speed and an optional start; carriages further need min below max with
    // start between them. Keys of other kinds, such as min on a lamp, pass allow but are not read.
    ModelActuator actuator(const QJsonObject& o)
    {
        allow(o, {"output", "kind", "name", "min", "max", "start", "speed", "reversed", "crash_min", "crash_max"});
        ModelActuator a;
        a.kind = kind<ModelActuator::Kind>(o, {{"carriage", ModelActuator::Kind::Carriage},
                                               {"rotor", ModelActuator::Kind::Rotor},
                                               {"lamp", ModelActuator::Kind::Lamp}});
        a.motor = port(o, "output", u'M', 4);
        a.name = text(o, "name", true);
        a.reversed = flag(o, "reversed");
        if (a.kind == ModelActuator::Kind::Lamp)
            return a;
        // Speed is required for rotors and carriages and must be above zero; 0 or -1 fails at
        // speed.
        a.speed = number(o, "speed", 0, true);
        if (a.speed <= 0)
            fail("speed", QStringLiteral("muss größer als 0 sein"));
        a.start = number(o, "start", 0);
        if (a.kind == ModelActuator::Kind::Rotor)
            return a;
        a.min = number(o, "min", 0, true);
        a.max = number(o, "max", 0, true);
        if (a.max <= a.min)
            fail("max", QStringLiteral("muss größer als min sein"));
        // Start is read before min and max but checked only now, against the inclusive track: with
        // min 0 and max 100, start 100 passes and 120 fails at start.
        if (a.start < a.min || a.start > a.max)
            fail("start", QStringLiteral("liegt außerhalb der Bahn (%1 bis %2)").arg(a.min).arg(a.max));
        a.crashMin = text(o, "crash_min", false);
        a.crashMax = text(o, "crash_max", false);
        return a;
    }

    // The kind decides which further fields are needed; keys of other kinds are allowed and
    // ignored. Sensors are read after actuators and objects, so names of both resolve here.
    ModelSensor sensor(const QJsonObject& o, const ModelDescription& m)
    {
        allow(o, {"input", "kind", "name", "actuator", "from", "to", "every", "objects", "at", "inverted"});
        ModelSensor s;
        s.kind = kind<ModelSensor::Kind>(o, {{"switch", ModelSensor::Kind::Switch},
                                             {"pulse", ModelSensor::Kind::Pulse},
                                             {"light_barrier", ModelSensor::Kind::LightBarrier},
                                             {"button", ModelSensor::Kind::Button}});
        s.input = port(o, "input", u'E', 8);
        s.name = text(o, "name", true);
        s.inverted = flag(o, "inverted");
        switch (s.kind) {
        // A switch covers from … to of an actuator's position; the range is checked against min
        // and max only for carriages, a rotor's from and to are unrestricted.
        case ModelSensor::Kind::Switch: {
            const ModelActuator& a = actuatorRef(o, "actuator", m);
            s.actuator = a.name;
            s.from = number(o, "from", 0, true);
            s.to = number(o, "to", 0, true);
            // from equal to to is allowed; with from 10 and to 5 the fault is reported at to.
            if (s.to < s.from)
                fail("to", QStringLiteral("muss mindestens from sein"));
            if (a.kind == ModelActuator::Kind::Carriage && (s.from < a.min || s.from > a.max))
                fail("from", QStringLiteral("liegt außerhalb der Bahn von %1 (%2 bis %3)").arg(a.name).arg(a.min).arg(a.max));
            if (a.kind == ModelActuator::Kind::Carriage && (s.to < a.min || s.to > a.max))
                fail("to", QStringLiteral("liegt außerhalb der Bahn von %1 (%2 bis %3)").arg(a.name).arg(a.min).arg(a.max));
            break;
        }
        case ModelSensor::Kind::Pulse:
            s.actuator = actuatorRef(o, "actuator", m).name;
            s.every = number(o, "every", 0, true);
            if (s.every <= 0)
                fail("every", QStringLiteral("muss größer als 0 sein"));
            break;
        // The named objects stream must already exist, and at must lie between 0 and that stream's
        // end inclusive, for example 0 to 80 for an end of 80.
        case ModelSensor::Kind::LightBarrier: {
            s.objects = text(o, "objects", true);
            const int i = m.objectsIndex(s.objects);
            if (i < 0)
                fail("objects", QStringLiteral("keine Objekte heißen „%1“").arg(s.objects));
            s.at = number(o, "at", 0, true);
            if (s.at < 0 || s.at > m.objects[size_t(i)].end)
                fail("at", QStringLiteral("liegt außerhalb des Wegs von %1 (0 bis %2)").arg(s.objects).arg(m.objects[size_t(i)].end));
            break;
        }
        case ModelSensor::Kind::Button:
            break;
        }
        return s;
    }

    // Channel X becomes 0 and Y becomes 1, compared after trimming and upper-casing. A user entry
    // carries only a fixed value from 0 to 1024, default 0; a potentiometer follows a carriage,
    // with low defaulting to 0 and high to 1024.
    ModelAnalog analog(const QJsonObject& o, const ModelDescription& m)
    {
        allow(o, {"channel", "kind", "actuator", "low", "high", "value"});
        ModelAnalog a;
        a.kind = kind<ModelAnalog::Kind>(o, {{"potentiometer", ModelAnalog::Kind::Potentiometer},
                                             {"user", ModelAnalog::Kind::User}});
        const QString channel = text(o, "channel", true).trimmed().toUpper();
        if (channel != u"X" && channel != u"Y")
            fail("channel", QStringLiteral("X oder Y erwartet, nicht „%1“").arg(channel));
        a.channel = channel == u"X" ? 0 : 1;
        if (a.kind == ModelAnalog::Kind::User) {
            a.value = integer(o, "value", 0, 0, 1024);
            return a;
        }
        // actuatorRef already rejects lamps; this also rejects rotors, since only a carriage has
        // the min and max a potentiometer follows.
        const ModelActuator& act = actuatorRef(o, "actuator", m);
        if (act.kind != ModelActuator::Kind::Carriage)
            fail("actuator", QStringLiteral("ein Potentiometer folgt nur einem Schlitten (carriage)"));
        a.actuator = act.name;
        a.low = integer(o, "low", 0, 0, 1024);
        a.high = integer(o, "high", 1024, 0, 1024);
        return a;
    }

    // Objects are read after actuators, so conveyor, pusher and gate name actuators that must
    // exist and not be lamps. With a conveyor the speed key is not read; without one, speed is
    // required and must be positive.
    ModelObjects objects(const QJsonObject& o, const ModelDescription& m)
    {
        allow(o, {"name", "conveyor", "speed", "length", "end", "first_ms", "interval_ms", "count", "end_event",
                  "pusher", "push_from", "push_to", "push_reach", "push_event", "gate", "gate_from", "gate_to",
                  "zone_from", "zone_to", "gate_crash"});
        ModelObjects s;
        s.name = text(o, "name", true);
        if (o.contains(QLatin1String("conveyor"))) {
            s.conveyor = actuatorRef(o, "conveyor", m).name;
        } else {
            s.speed = number(o, "speed", 0, true);
            if (s.speed <= 0)
                fail("speed", QStringLiteral("muss größer als 0 sein (oder conveyor angeben)"));
        }
        s.length = number(o, "length", 10);
        if (s.length <= 0)
            fail("length", QStringLiteral("muss größer als 0 sein"));
        s.end = number(o, "end", 0, true);
        if (s.end <= 0)
            fail("end", QStringLiteral("muss größer als 0 sein"));
        // Both times are whole milliseconds from 0 to 86400000; count defaults to 1.
        s.firstMs = integer(o, "first_ms", 0, 0, 86400000);
        s.intervalMs = integer(o, "interval_ms", 0, 0, 86400000);
        s.count = integer(o, "count", 1, 0, 1000000);
        // Any count other than 1, including 0, needs a positive interval; count 3 with interval_ms
        // 0 fails at interval_ms.
        if (s.count != 1 && s.intervalMs == 0)
            fail("interval_ms", QStringLiteral("muss größer als 0 sein, wenn mehr als ein Objekt kommt"));
        s.endEvent = text(o, "end_event", false);
        // Push and gate fields are read only when their actuator key is present; then all their
        // numbers are required, and gate_crash must be non-blank text.
        if (o.contains(QLatin1String("pusher"))) {
            s.pusher = actuatorRef(o, "pusher", m).name;
            s.pushFrom = number(o, "push_from", 0, true);
            s.pushTo = number(o, "push_to", 0, true);
            s.pushReach = number(o, "push_reach", 0, true);
            s.pushEvent = text(o, "push_event", false);
            if (s.pushTo < s.pushFrom)
                fail("push_to", QStringLiteral("muss mindestens push_from sein"));
        }
        if (o.contains(QLatin1String("gate"))) {
            s.gate = actuatorRef(o, "gate", m).name;
            s.gateFrom = number(o, "gate_from", 0, true);
            s.gateTo = number(o, "gate_to", 0, true);
            s.zoneFrom = number(o, "zone_from", 0, true);
            s.zoneTo = number(o, "zone_to", 0, true);
            s.gateCrash = text(o, "gate_crash", true);
            if (s.gateTo < s.gateFrom)
                fail("gate_to", QStringLiteral("muss mindestens gate_from sein"));
            if (s.zoneTo < s.zoneFrom)
                fail("zone_to", QStringLiteral("muss mindestens zone_from sein"));
        }
        return s;
    }

    // Two actuators on one output, two sensors on one input, two parts of one name.
    void checkUnique(const ModelDescription& m)
    {
        // Replaces the whole path with list name and index, since this runs after every list is
        // read and the path no longer points at any element.
        auto twice = [&](const char* list, size_t i, const char* field, const QString& what) {
            m_path = {QString::fromLatin1(list), int(i)};
            fail(field, what);
        };
        // Maps each motor number to the first actuator on it, so a duplicate's message names that
        // earlier actuator. Sensor names are not compared, and an objects stream may share a name
        // with an actuator because streams use their own set.
        std::map<int, QString> outputs;
        std::set<QString> names;
        for (size_t i = 0; i < m.actuators.size(); ++i) {
            const ModelActuator& a = m.actuators[i];
            if (outputs.count(a.motor))
                twice("actuators", i, "output", QStringLiteral("an M%1 hängt schon %2").arg(a.motor).arg(outputs[a.motor]));
            outputs[a.motor] = a.name;
            if (!names.insert(a.name).second)
                twice("actuators", i, "name", QStringLiteral("der Name „%1“ kommt zweimal vor").arg(a.name));
        }
        std::map<int, QString> inputs;
        for (size_t i = 0; i < m.sensors.size(); ++i) {
            const ModelSensor& s = m.sensors[i];
            if (inputs.count(s.input))
                twice("sensors", i, "input", QStringLiteral("an E%1 hängt schon %2").arg(s.input).arg(inputs[s.input]));
            inputs[s.input] = s.name;
        }
        std::set<int> channels;
        // X and Y are the only channels analog accepts, so a third analog entry always fails here.
        for (size_t i = 0; i < m.analog.size(); ++i) {
            if (!channels.insert(m.analog[i].channel).second)
                twice("analog", i, "channel", QStringLiteral("der Kanal ist schon belegt"));
        }
        std::set<QString> streams;
        for (size_t i = 0; i < m.objects.size(); ++i) {
            if (!streams.insert(m.objects[i].name).second)
                twice("objects", i, "name", QStringLiteral("der Name „%1“ kommt zweimal vor").arg(m.objects[i].name));
        }
    }

    // The caller's bytes; jsonLineOf uses them to map a path back to a line.
    const QByteArray& m_text;
    QString m_file;
    // Stack of keys and array indices leading to the field being read.
    JsonPath m_path;
};

// Reverse of Reader::kind: returns the first word listed with the value [kind].
template <typename E>
const char* kindName(E kind, std::initializer_list<std::pair<const char*, E>> kinds)
{
    for (const auto& [name, value] : kinds) {
        if (value == kind)
            return name;
    }
    return "";
}

// Leaves optional texts out of the JSON when empty, matching text() in the reader, which turns a
// missing key into an empty string.
void put(QJsonObject& o, const char* key, const QString& value)
{
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

}  // namespace

// Linear search returning the first exact, case-sensitive match, or -1; while reading, duplicates
// are still possible, so the earliest one wins.
int ModelDescription::actuatorIndex(const QString& actuatorName) const
{
    for (size_t i = 0; i < actuators.size(); ++i) {
        if (actuators[i].name == actuatorName)
            return int(i);
    }
    return -1;
}

int ModelDescription::objectsIndex(const QString& objectsName) const
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].name == objectsName)
            return int(i);
    }
    return -1;
}

std::optional<ModelDescription> parseModel(const QByteArray& json, const QString& fileName, QString* error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1, Zeile %2: kein gültiges JSON (%3)")
                     .arg(fileName)
                     .arg(lineAtOffset(json, parseError.offset))
                     .arg(parseError.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("%1, Zeile 1: ein Modell ist ein Objekt { … }").arg(fileName);
        return std::nullopt;
    }
    Reader reader(json, fileName);
    try {
        // read throws Failure at the first fault; the message is in reader.error and the partly
        // built model is dropped.
        return reader.read(doc.object());
    } catch (const Failure&) {
        *error = reader.error;
        return std::nullopt;
    }
}

// Writes format 1 and every part; actuators and sensors are always written, even as empty arrays,
// while objects and analog are left out when empty. Fields a kind does not read are not written:
// lamps get no speed or start, rotors no min or max.
QByteArray writeModel(const ModelDescription& m)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), 1);
    root.insert(QStringLiteral("name"), m.name);
    put(root, "task", m.task);
    put(root, "picture", m.picture);
    QJsonArray actuators;
    for (const ModelActuator& a : m.actuators) {
        QJsonObject o;
        // Motor numbers are written in the text form the reader's port check takes back, motor 3
        // as "M3"; inputs below use E the same way.
        o.insert(QStringLiteral("output"), QStringLiteral("M%1").arg(a.motor));
        o.insert(QStringLiteral("kind"), QLatin1String(kindName(a.kind, {{"carriage", ModelActuator::Kind::Carriage},
                                                                         {"rotor", ModelActuator::Kind::Rotor},
                                                                         {"lamp", ModelActuator::Kind::Lamp}})));
        o.insert(QStringLiteral("name"), a.name);
        if (a.reversed)
            o.insert(QStringLiteral("reversed"), true);
        if (a.kind != ModelActuator::Kind::Lamp) {
            o.insert(QStringLiteral("speed"), a.speed);
            o.insert(QStringLiteral("start"), a.start);
        }
        if (a.kind == ModelActuator::Kind::Carriage) {
            o.insert(QStringLiteral("min"), a.min);
            o.insert(QStringLiteral("max"), a.max);
            put(o, "crash_min", a.crashMin);
            put(o, "crash_max", a.crashMax);
        }
        actuators.append(o);
    }
    root.insert(QStringLiteral("actuators"), actuators);
    QJsonArray objects;
    for (const ModelObjects& s : m.objects) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), s.name);
        // A stream with a conveyor gets conveyor and no speed, as the reader reads speed only
        // without a conveyor.
        if (!s.conveyor.isEmpty())
            o.insert(QStringLiteral("conveyor"), s.conveyor);
        else
            o.insert(QStringLiteral("speed"), s.speed);
        o.insert(QStringLiteral("length"), s.length);
        o.insert(QStringLiteral("end"), s.end);
        o.insert(QStringLiteral("first_ms"), s.firstMs);
        o.insert(QStringLiteral("interval_ms"), s.intervalMs);
        o.insert(QStringLiteral("count"), s.count);
        put(o, "end_event", s.endEvent);
        if (!s.pusher.isEmpty()) {
            o.insert(QStringLiteral("pusher"), s.pusher);
            o.insert(QStringLiteral("push_from"), s.pushFrom);
            o.insert(QStringLiteral("push_to"), s.pushTo);
            o.insert(QStringLiteral("push_reach"), s.pushReach);
            put(o, "push_event", s.pushEvent);
        }
        if (!s.gate.isEmpty()) {
            o.insert(QStringLiteral("gate"), s.gate);
            o.insert(QStringLiteral("gate_from"), s.gateFrom);
            o.insert(QStringLiteral("gate_to"), s.gateTo);
            o.insert(QStringLiteral("zone_from"), s.zoneFrom);
            o.insert(QStringLiteral("zone_to"), s.zoneTo);
            o.insert(QStringLiteral("gate_crash"), s.gateCrash);
        }
        objects.append(o);
    }
    if (!objects.isEmpty())
        root.insert(QStringLiteral("objects"), objects);
    QJsonArray sensors;
    for (const ModelSensor& s : m.sensors) {
        QJsonObject o;
        o.insert(QStringLiteral("input"), QStringLiteral("E%1").arg(s.input));
        o.insert(QStringLiteral("kind"), QLatin1String(kindName(s.kind, {{"switch", ModelSensor::Kind::Switch},
                                                                         {"pulse", ModelSensor::Kind::Pulse},
                                                                         {"light_barrier", ModelSensor::Kind::LightBarrier},
                                                                         {"button", ModelSensor::Kind::Button}})));
        o.insert(QStringLiteral("name"), s.name);
        if (s.inverted)
            o.insert(QStringLiteral("inverted"), true);
        // Written only when non-empty; of the sensor kinds, only switch and pulse set it when
        // read.
        put(o, "actuator", s.actuator);
        if (s.kind == ModelSensor::Kind::Switch) {
            o.insert(QStringLiteral("from"), s.from);
            o.insert(QStringLiteral("to"), s.to);
        } else if (s.kind == ModelSensor::Kind::Pulse) {
            o.insert(QStringLiteral("every"), s.every);
        } else if (s.kind == ModelSensor::Kind::LightBarrier) {
            o.insert(QStringLiteral("objects"), s.objects);
            o.insert(QStringLiteral("at"), s.at);
        }
        sensors.append(o);
    }
    root.insert(QStringLiteral("sensors"), sensors);
    QJsonArray analog;
    for (const ModelAnalog& a : m.analog) {
        QJsonObject o;
        // Channel 0 is written as X and any other value as Y.
        o.insert(QStringLiteral("channel"), a.channel == 0 ? QStringLiteral("X") : QStringLiteral("Y"));
        if (a.kind == ModelAnalog::Kind::User) {
            o.insert(QStringLiteral("kind"), QStringLiteral("user"));
            o.insert(QStringLiteral("value"), a.value);
        } else {
            o.insert(QStringLiteral("kind"), QStringLiteral("potentiometer"));
            o.insert(QStringLiteral("actuator"), a.actuator);
            o.insert(QStringLiteral("low"), a.low);
            o.insert(QStringLiteral("high"), a.high);
        }
        analog.append(o);
    }
    if (!analog.isEmpty())
        root.insert(QStringLiteral("analog"), analog);
    // QJsonDocument::toJson produces indented UTF-8 text.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

// Built-in scene name (as in the file's "name") → resource path.
const std::map<QString, QString>& builtIns()
{
    // Built once on first call and reused afterwards; a file that cannot be opened or does not
    // parse is skipped without a message. The key is the model's own name, so of two files with
    // one name, the one whose file name sorts later is kept.
    static const std::map<QString, QString> scenes = [] {
        std::map<QString, QString> found;
        const QStringList files = QDir(kResourceDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            QFile f(kResourceDir + u'/' + file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString error;
            if (const auto model = parseModel(f.readAll(), file, &error))
                found[model->name] = f.fileName();
        }
        return found;
    }();
    return scenes;
}

}  // namespace

// Names come in std::map order, that is QString's case-sensitive ordering.
QStringList builtInModelNames()
{
    QStringList names;
    for (const auto& [name, path] : builtIns())
        names << name;
    return names;
}

// A built-in name is preferred over a file of the same name. The loop runs over all entries
// without stopping, so if two built-in names match ignoring case, the last in map order is used.
std::optional<ModelDescription> loadModel(const QString& nameOrPath, QString* error)
{
    QString path;
    for (const auto& [name, resource] : builtIns()) {
        if (name.compare(nameOrPath, Qt::CaseInsensitive) == 0)
            path = resource;
    }
    const bool builtIn = !path.isEmpty();
    if (!builtIn) {
        // isFile is false for directories and missing paths; the message then lists every built-in
        // name.
        if (!QFileInfo(nameOrPath).isFile()) {
            *error = QStringLiteral("„%1“ ist weder ein eingebautes Modell (%2) noch eine Modelldatei.")
                         .arg(nameOrPath, builtInModelNames().join(QStringLiteral(", ")));
            return std::nullopt;
        }
        path = nameOrPath;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(nameOrPath, file.errorString());
        return std::nullopt;
    }
    // Files above kMaxModelBytes (1 << 20 = 1048576 bytes) are refused before reading; exactly
    // 1048576 bytes still passes.
    if (file.size() > kMaxModelBytes) {
        *error = QStringLiteral("%1: größer als %2 Bytes, das ist keine Modelldatei.").arg(nameOrPath).arg(kMaxModelBytes);
        return std::nullopt;
    }
    // Messages for built-ins name only the resource's file name rather than its resource path; for
    // other files they name the path as the caller gave it.
    return parseModel(file.readAll(), builtIn ? QFileInfo(path).fileName() : nameOrPath, error);
}

}  // namespace kelvor::simulation
