// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_file.h"

#include "checker/task_words.h"
#include "simulation/json_line_finder.h"
#include "simulation/model_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cmath>

namespace kelvor::checker {

using simulation::JsonPath;

namespace {

// Thrown by fail() to leave the reading from any depth at once; parseTask catches it and takes the
// message that fail() left in Reader::error.
struct Failure {};

// The largest model time a task may name: ten minutes.
constexpr double kLongestMs = 600000;
// The presses of a task; a run keeps one bit for each.
constexpr size_t kMostStimuli = 64;

// Reads the fields of a task; fail() leaves with file, line and field.
class Reader {
public:
    // Keeps only a reference to the raw text, so the bytes must outlive the reader. The text is
    // needed to turn the path of a failing field into a line number.
    Reader(const QByteArray& text, QString fileName)
        : m_text(text)
        , m_file(std::move(fileName))
    {
    }
    // Set only by fail(), just before it throws; it stays empty while reading goes well.
    QString error;

    // The scene is read before every list, because stimuli, variations, checks and fault runs are
    // all checked against task.scene. Optional numbers that are absent take defaults: seed 1,
    // variants 8, max_ms 60000 and no_progress_ms 10000.
    Task read(const QJsonObject& root)
    {
        Task task;
        task.file = m_file;
        allow(root, {"format", "title", "scene", "text", "seed", "variants", "max_ms", "no_progress_ms", "stimuli",
                     "vary", "checks", "faults"});
        // format may be left out; when it is given, only the value 1 is accepted.
        if (root.contains(QStringLiteral("format")) && whole(root, "format", 1, 1, 1) != 1)
            fail("format", QStringLiteral("nur Format 1 wird gelesen"));
        task.title = text(root, "title", true);
        task.text = text(root, "text", true);
        task.sceneName = text(root, "scene", true);
        // The scene is loaded as soon as its name is read, so a missing or broken model fails at
        // the scene field.
        task.scene = scene(task.sceneName);
        // The upper bound 2147483647 keeps the seed inside the int that whole() returns before it
        // is cast to uint32_t.
        task.seed = uint32_t(whole(root, "seed", 0, 2147483647, 1));
        task.variants = whole(root, "variants", 1, 100, 8);
        task.maxMs = uint64_t(whole(root, "max_ms", 100, int(kLongestMs), 60000));
        task.noProgressMs = uint64_t(whole(root, "no_progress_ms", 1000, int(kLongestMs), 10000));
        // Each list is optional. Each element is read against the task as built so far, whose
        // scene is already set.
        forEach(root, "stimuli", [&](const QJsonObject& o) { task.stimuli.push_back(stimulus(o, task)); });
        forEach(root, "vary", [&](const QJsonObject& o) { task.variations.push_back(variation(o, task)); });
        forEach(root, "checks", [&](const QJsonObject& o) { task.checks.push_back(check(o, task)); });
        forEach(root, "faults", [&](const QJsonObject& o) { task.faults.push_back(faultRun(o, task)); });
        // These checks run only after all lists are read: a task with no checks fails, and so does
        // one with more than kMostStimuli presses.
        if (task.checks.empty())
            fail("checks", QStringLiteral("eine Aufgabe braucht mindestens eine Prüfung"));
        if (task.stimuli.size() > kMostStimuli)
            fail("stimuli", QStringLiteral("höchstens %1 Tastendrücke").arg(kMostStimuli));
        return task;
    }

private:
    // With a field name, it is pushed onto m_path first; with nullptr, the caller has already
    // pushed the path element that is at fault. m_path is not unwound, since the throw ends the
    // reading.
    [[noreturn]] void fail(const char* field, const QString& what)
    {
        if (field)
            m_path.push_back(QString::fromLatin1(field));
        error = QStringLiteral("%1, Zeile %2, Feld „%3“: %4")
                    .arg(m_file)
                    .arg(simulation::jsonLineOf(m_text, m_path))
                    .arg(simulation::jsonPathText(m_path), what);
        throw Failure{};
    }

    // Fails at the first key of o that is not among keys, and names that key as the field. Keys
    // are compared exactly, so "Title" is unknown.
    void allow(const QJsonObject& o, std::initializer_list<const char*> keys)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == QLatin1String(k); })) {
                m_path.push_back(it.key());
                fail(nullptr, QStringLiteral("unbekanntes Feld"));
            }
        }
    }

    // An absent key fails only when required; otherwise it reads as an empty string. A present key
    // must be a string, and a required one must hold more than whitespace, so "  " fails.
    QString text(const QJsonObject& o, const char* key, bool required)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(key, QStringLiteral("fehlt"));
            return {};
        }
        if (!v.isString() || (required && v.toString().trimmed().isEmpty()))
            fail(key, required ? QStringLiteral("ein Text \"…\" erwartet, nicht leer") : QStringLiteral("ein Text \"…\" erwartet"));
        return v.toString();
    }

    // An absent key returns otherwise without a range check, so a default such as -1 may lie
    // outside lowest..highest. A present value must be a JSON number with no fraction inside the
    // range: 3.0 reads as 3, while 2.5 or "3" fail.
    int whole(const QJsonObject& o, const char* key, int lowest, int highest, int otherwise)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return otherwise;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || d < lowest || d > highest)
            fail(key, QStringLiteral("eine ganze Zahl von %1 bis %2 erwartet").arg(lowest).arg(highest));
        return int(d);
    }

    // The key is required, fractions are allowed, and any value above 1e9 in size is refused. An
    // absent key is reported as missing, and any other fault as not a number.
    double number(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble() || std::abs(v.toDouble()) > 1e9)
            fail(key, v.isUndefined() ? QStringLiteral("fehlt") : QStringLiteral("eine Zahl erwartet"));
        return v.toDouble();
    }

    // An absent key reads as false; a present one must be true or false.
    bool flag(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isBool())
            fail(key, QStringLiteral("true oder false erwartet"));
        return v.toBool();
    }

    template <typename Each>
    void forEach(const QJsonObject& o, const char* key, Each each)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            fail(key, QStringLiteral("eine Liste [ … ] erwartet"));
        m_path.push_back(QString::fromLatin1(key));
        const QJsonArray list = v.toArray();
        for (int i = 0; i < list.size(); ++i) {
            m_path.emplace_back(i);
            if (!list[i].isObject())
                fail(nullptr, QStringLiteral("ein Objekt { … } erwartet"));
            each(list[i].toObject());
            // Pops back in step with the pushes above, so the path is right again for the next
            // element and for the caller.
            m_path.pop_back();
        }
        m_path.pop_back();
    }

    // Built-in model names match in any case, and absolute paths are used as they stand. Any other
    // name is looked up beside the task file: a task at /a/t/x.json naming m/b.json loads
    // /a/t/m/b.json. The loader's problem text becomes the message.
    simulation::ModelDescription scene(const QString& name)
    {
        QString problem;
        const bool builtIn = simulation::builtInModelNames().contains(name, Qt::CaseInsensitive);
        const QString where = builtIn || QFileInfo(name).isAbsolute()
                                  ? name
                                  : QDir::cleanPath(QFileInfo(m_file).dir().filePath(name));
        std::optional<simulation::ModelDescription> model = simulation::loadModel(where, &problem);
        if (!model)
            fail("scene", problem);
        return *model;
    }

    // The state text is required and is parsed against the scene's parts; the parser's own problem
    // text is the message.
    StateExpression state(const QJsonObject& o, const char* key, const Task& task)
    {
        QString problem;
        std::optional<StateExpression> e = parseState(text(o, key, true), task.scene, &problem);
        if (!e)
            fail(key, problem);
        return *e;
    }

    // Takes E1 to E8 in either case after trimming, so " e3 " gives 3, while "E9", "E" or "X3"
    // fail. The scene must also have a sensor on that input.
    int input(const QJsonObject& o, const char* key, const Task& task)
    {
        const QString written = text(o, key, true).trimmed();
        bool ok = false;
        const int n = written.mid(1).toInt(&ok);
        if (!written.startsWith(u'E', Qt::CaseInsensitive) || !ok || n < 1 || n > 8)
            fail(key, QStringLiteral("ein Eingang E1 bis E8 erwartet"));
        if (std::none_of(task.scene.sensors.begin(), task.scene.sensors.end(),
                         [n](const simulation::ModelSensor& s) { return s.input == n; }))
            fail(key, QStringLiteral("das Modell %1 hat an E%2 nichts").arg(task.scene.name).arg(n));
        return n;
    }

    Stimulus stimulus(const QJsonObject& o, const Task& task)
    {
        // hold_ms defaults to 300 ms and must be at least 1.
        allow(o, {"input", "at_ms", "from_ms", "to_ms", "after_read_ms", "hold_ms"});
        Stimulus s;
        s.input = input(o, "input", task);
        const int max = int(kLongestMs);
        s.holdMs = uint64_t(whole(o, "hold_ms", 1, max, 300));
        // Counts the timing forms that are present. to_ms is not counted, because it only
        // completes from_ms.
        const int forms = int(o.contains(QStringLiteral("at_ms"))) + int(o.contains(QStringLiteral("from_ms")))
                          + int(o.contains(QStringLiteral("after_read_ms")));
        if (forms != 1)
            fail("input", QStringLiteral("genau eines von at_ms, from_ms (mit to_ms) oder after_read_ms erwartet"));
        if (o.contains(QStringLiteral("at_ms"))) {
            s.when = Stimulus::When::At;
            // A fixed press is kept as a window of zero width, with from and to equal.
            s.fromMs = s.toMs = uint64_t(whole(o, "at_ms", 0, max, 0));
        } else if (o.contains(QStringLiteral("from_ms"))) {
            s.when = Stimulus::When::Between;
            s.fromMs = uint64_t(whole(o, "from_ms", 0, max, 0));
            if (!o.contains(QStringLiteral("to_ms")))
                fail("to_ms", QStringLiteral("fehlt"));
            s.toMs = uint64_t(whole(o, "to_ms", 0, max, 0));
            // to_ms equal to from_ms is allowed; only a window running backwards fails.
            if (s.toMs < s.fromMs)
                fail("to_ms", QStringLiteral("liegt vor from_ms"));
        } else {
            s.when = Stimulus::When::AfterRead;
            s.afterReadMs = uint64_t(whole(o, "after_read_ms", 0, max, 0));
        }
        // Runs after the form is known, so a to_ms given beside at_ms or after_read_ms fails here.
        if (o.contains(QStringLiteral("to_ms")) && s.when != Stimulus::When::Between)
            fail("to_ms", QStringLiteral("gehört zu from_ms"));
        return s;
    }

    Variation variation(const QJsonObject& o, const Task& task)
    {
        // A variation names a scene part and one of its fields, and gives the range from..to. Both
        // bounds are required and from must not exceed to.
        allow(o, {"part", "field", "from", "to"});
        Variation v;
        v.part = text(o, "part", true);
        const QString field = text(o, "field", true);
        v.from = number(o, "from");
        v.to = number(o, "to");
        if (v.to < v.from)
            fail("to", QStringLiteral("liegt unter from"));
        // If a name is both an actuator and an object stream, a >= 0 wins and the actuator rows of
        // the table are used.
        const int a = task.scene.actuatorIndex(v.part);
        const int s = task.scene.objectsIndex(v.part);
        if (a < 0 && s < 0)
            fail("part", QStringLiteral("das Modell %1 hat keinen Teil „%2“").arg(task.scene.name, v.part));
        // Matching the word together with the part's kind means "speed" fits both kinds, "start"
        // only actuators, and "first_ms" or "interval_ms" only object streams.
        const auto row = std::find_if(std::begin(kVariationWords), std::end(kVariationWords),
                                      [&](const VariationWord& r) {
                                          return field == QLatin1String(r.word) && r.onActuator == (a >= 0);
                                      });
        if (row == std::end(kVariationWords))
            fail("field", a >= 0 ? QStringLiteral("ein Antrieb hat start oder speed")
                                 : QStringLiteral("Objekte haben speed, first_ms oder interval_ms"));
        v.field = row->field;
        // A lamp has no start position to vary. A carriage's whole range must lie on its track,
        // for example from 0 to 5 with a track of 0 to 4 fails at to.
        if (v.field == Variation::Field::Start) {
            const simulation::ModelActuator& act = task.scene.actuators[size_t(a)];
            if (act.kind == simulation::ModelActuator::Kind::Lamp)
                fail("part", QStringLiteral("eine Lampe hat keine Lage"));
            if (act.kind == simulation::ModelActuator::Kind::Carriage && (v.from < act.min || v.to > act.max))
                fail(v.from < act.min ? "from" : "to",
                     QStringLiteral("liegt außerhalb der Bahn von %1 (%2 bis %3)").arg(act.name).arg(act.min).arg(act.max));
        } else if (v.field == Variation::Field::Speed) {
            // Only from is tested, since to >= from already makes to above 0. An object stream
            // that rides on a conveyor takes the belt's speed, so varying its own speed is
            // refused.
            if (v.from <= 0)
                fail("from", QStringLiteral("eine Geschwindigkeit über 0 erwartet"));
            if (a < 0 && !task.scene.objects[size_t(s)].conveyor.isEmpty())
                fail("part", QStringLiteral("%1 fährt auf einem Band mit; dessen speed ändern").arg(v.part));
        } else if (v.from < 0 || v.to > kLongestMs) {
            fail(v.from < 0 ? "from" : "to", QStringLiteral("eine Zeit von 0 bis %1 ms erwartet").arg(kLongestMs));
        }
        return v;
    }

    Check check(const QJsonObject& o, const Task& task)
    {
        // Every check has text, points (0 to 100, default 1) and hidden (default false); the rule
        // word then decides which other keys it may carry.
        allow(o, {"text", "rule", "state", "event", "after", "after_event", "ms", "min", "max", "points", "hidden"});
        Check c;
        c.text = text(o, "text", true);
        c.points = whole(o, "points", 0, 100, 1);
        c.hidden = flag(o, "hidden");
        const QString word = text(o, "rule", true);
        const auto row = std::find_if(std::begin(kRuleWords), std::end(kRuleWords),
                                      [&](const RuleWord& r) { return word == QLatin1String(r.word); });
        if (row == std::end(kRuleWords))
            fail("rule", QStringLiteral("never, within, holds, at_end, count oder motors_off erwartet"));
        Rule& r = c.rule;
        r.kind = row->kind;
        const bool hasState = o.contains(QStringLiteral("state"));
        const bool hasEvent = o.contains(QStringLiteral("event"));
        // Fails at any key of the rule-specific set that is present but not allowed for this rule.
        // Keys outside the set were already refused by allow().
        const auto only = [&](std::initializer_list<const char*> keys) {
            for (const char* key : {"state", "event", "after", "after_event", "ms", "min", "max"}) {
                if (o.contains(QLatin1String(key))
                    && std::none_of(keys.begin(), keys.end(), [&](const char* k) { return qstrcmp(k, key) == 0; }))
                    fail(key, QStringLiteral("gehört nicht zur Regel %1").arg(word));
            }
        };
        switch (r.kind) {
        case Rule::Kind::Never:
            only({"state", "event"});
            // never needs exactly one of state and event; both, or neither, fail.
            if (hasState == hasEvent)
                fail("rule", QStringLiteral("never braucht entweder state oder event"));
            if (hasState)
                r.state = state(o, "state", task);
            else
                r.event = text(o, "event", true);
            break;
        case Rule::Kind::Within:
            only({"state", "after", "after_event", "ms"});
            r.state = state(o, "state", task);
            // within needs exactly one of after and after_event as its starting point, and always
            // a state and ms.
            if (o.contains(QStringLiteral("after")) == o.contains(QStringLiteral("after_event")))
                fail("rule", QStringLiteral("within braucht entweder after oder after_event"));
            if (o.contains(QStringLiteral("after")))
                r.after = state(o, "after", task);
            else
                r.afterEvent = text(o, "after_event", true);
            r.ms = needMs(o);
            break;
        case Rule::Kind::Holds:
            only({"state", "ms"});
            r.state = state(o, "state", task);
            r.ms = needMs(o);
            break;
        case Rule::Kind::AtEnd:
            only({"state"});
            r.state = state(o, "state", task);
            break;
        case Rule::Kind::Count:
            only({"event", "min", "max"});
            r.event = text(o, "event", true);
            // min defaults to 0 and max to -1, which means no upper bound. At least one of them
            // must be given: min 3 alone leaves max at -1, while min 5 with max 2 fails.
            r.min = whole(o, "min", 0, 100000, 0);
            r.max = whole(o, "max", 0, 100000, -1);
            if (!o.contains(QStringLiteral("min")) && !o.contains(QStringLiteral("max")))
                fail("rule", QStringLiteral("count braucht min oder max"));
            if (r.max >= 0 && r.max < r.min)
                fail("max", QStringLiteral("liegt unter min"));
            break;
        case Rule::Kind::MotorsOff:
            // motors_off takes none of the rule-specific keys.
            only({});
            break;
        }
        return c;
    }

    // ms is required here, and it must be a whole number from 0 to kLongestMs.
    uint64_t needMs(const QJsonObject& o)
    {
        if (!o.contains(QStringLiteral("ms")))
            fail("ms", QStringLiteral("fehlt"));
        return uint64_t(whole(o, "ms", 0, int(kLongestMs), 0));
    }

    FaultRun faultRun(const QJsonObject& o, const Task& task)
    {
        allow(o, {"fault", "checks"});
        FaultRun run;
        QString problem;
        // The fault text is parsed by ModelFault::parse. Its port must exist in the scene: an
        // input fault needs a sensor on that input, and any other fault needs an actuator on that
        // motor. The message names the part of the fault text before the first '='.
        std::optional<simulation::ModelFault> fault = simulation::ModelFault::parse(text(o, "fault", true), &problem);
        if (!fault)
            fail("fault", problem);
        const auto& s = task.scene;
        const bool there = fault->onInput()
                               ? std::any_of(s.sensors.begin(), s.sensors.end(),
                                             [&](const simulation::ModelSensor& x) { return x.input == fault->port; })
                               : std::any_of(s.actuators.begin(), s.actuators.end(),
                                             [&](const simulation::ModelActuator& x) { return x.motor == fault->port; });
        if (!there)
            fail("fault", QStringLiteral("das Modell %1 hat an %2 nichts").arg(s.name, fault->text().section(u'=', 0, 0)));
        run.fault = *fault;
        // The run's own checks are read with the same check(), and the path grows to faults, i,
        // checks, j. A run without checks fails.
        forEach(o, "checks", [&](const QJsonObject& c) { run.checks.push_back(check(c, task)); });
        if (run.checks.empty())
            fail("checks", QStringLiteral("ein Fehlerlauf braucht mindestens eine Prüfung"));
        return run;
    }

    const QByteArray& m_text;
    QString m_file;
    JsonPath m_path;
};

}  // namespace

// jsonObjectOf handles JSON syntax and a root that is not an object, and sets the error itself.
// Field faults are caught here. error is written without a test, so it must not be null.
std::optional<Task> parseTask(const QByteArray& json, const QString& fileName, QString* error)
{
    const std::optional<QJsonObject> root =
        simulation::jsonObjectOf(json, fileName, QStringLiteral("eine Aufgabe ist ein Objekt { … }"), error);
    if (!root)
        return std::nullopt;
    Reader reader(json, fileName);
    try {
        return reader.read(*root);
    } catch (const Failure&) {
        *error = reader.error;
        return std::nullopt;
    }
}

std::optional<Task> loadTask(const QString& path, QString* error)
{
    // The file is opened before its size is tested, so an unreadable path reports the system's
    // error text. A file over 4 MiB is refused before anything is read.
    QFile file(path);
    // A task file is small; anything far larger is no task.
    constexpr qint64 kLargest = 4 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: kann nicht gelesen werden (%2)").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kLargest) {
        *error = QStringLiteral("%1: zu groß für eine Aufgabe").arg(path);
        return std::nullopt;
    }
    return parseTask(file.readAll(), path, error);
}

// Reads the compiled-in Qt resource folder in file-name order. A task that fails to read is
// skipped, and its error is dropped.
std::vector<Task> builtInTasks()
{
    const QString folder = QStringLiteral(":/kelvor/tasks");
    std::vector<Task> tasks;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QString error;
        if (std::optional<Task> task = loadTask(folder + u'/' + name, &error))
            tasks.push_back(std::move(*task));
    }
    return tasks;
}

}  // namespace kelvor::checker
