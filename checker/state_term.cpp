// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_term.h"

#include "simulation/scene_model.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace kelvor::checker {

using simulation::ModelActuator;

bool StateTerm::holds(const SceneView& view) const
{
    // result is the state without negation; negation is applied once, at the end.
    bool result = false;
    switch (kind) {
    case Kind::Input:
        // Inputs are numbered from 1, so E3 reads bit 2 of the input word.
        result = (view.inputs >> (index - 1)) & 1u;
        break;
    case Kind::Motor: {
        const uint8_t out = view.motors[size_t(index - 1)];
        // Code 3 ("an") matches either direction; codes 0 to 2 must match exactly, so "M1=aus"
        // holds only when out is 0.
        result = code == 3 ? out != 0 : out == code;
        break;
    }
    case Kind::Lamp:
        // Without a model, the lamp, position, zone and crash terms are false before negation.
        // Lamp and position index actuators from 0.
        result = view.model && view.model->actuators()[size_t(index)].lit;
        break;
    case Kind::Position:
        if (view.model) {
            const double p = view.model->actuators()[size_t(index)].position;
            result = p >= low && p <= high;
        }
        break;
    case Kind::Zone:
        if (view.model) {
            const auto& streams = view.model->description().objects;
            result = std::any_of(view.model->objects().begin(), view.model->objects().end(),
                                 [&](const simulation::SceneModel::Object& o) {
                                     // An object spans from x minus its stream's length up to x,
                                     // and counts if that span meets [low, high]. Length 20 at x
                                     // 150 meets 140..160, as 150 ≥ 140 and 130 ≤ 160.
                                     return o.stream == index && o.x >= low
                                            && o.x - streams[size_t(index)].length <= high;
                                 });
        }
        break;
    case Kind::Crash:
        result = view.model && !view.model->crash().isEmpty();
        break;
    }
    return result != negated;
}

bool StateExpression::holds(const SceneView& view) const
{
    // With no terms all_of gives true, which is why an empty expression always holds.
    return std::all_of(terms.begin(), terms.end(), [&](const StateTerm& t) { return t.holds(view); });
}

namespace {

// Any sensor wired to the input makes "E<n>" valid.
bool hasSensorOn(const simulation::ModelDescription& scene, int input)
{
    return std::any_of(scene.sensors.begin(), scene.sensors.end(),
                       [input](const simulation::ModelSensor& s) { return s.input == input; });
}

bool readNumber(const QString& text, double* value)
{
    // A comma is read as the decimal point, so "1,5" gives 1.5. Values beyond ±1e9 are refused, so
    // no bound goes past the defaults that mean open.
    bool ok = false;
    *value = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok && std::abs(*value) <= 1e9;
}

std::optional<StateTerm> parseTerm(QString text, const simulation::ModelDescription& scene, QString* error)
{
    StateTerm term;
    // Whitespace is collapsed first, so "nicht   E2" works and the 6 skips exactly "nicht ".
    text = text.simplified();
    if (text.startsWith(QStringLiteral("nicht "), Qt::CaseInsensitive)) {
        term.negated = true;
        text = text.mid(6).trimmed();
    }
    // The patterns are built once. Only some ignore case, so " in " in a range must be lower case.
    static const QRegularExpression input(QStringLiteral("^E\\s*([1-8])$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression motor(QStringLiteral("^M([1-4])\\s*=\\s*(\\w+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression compare(QStringLiteral("^(.+?)\\s*(>=|<=)\\s*(\\S+)$"));
    static const QRegularExpression range(QStringLiteral("^(.+?)\\s+in\\s+(\\S+?)\\.\\.(\\S+)$"));
    static const QRegularExpression lamp(QStringLiteral("^(.+?)\\s*=\\s*(an|aus)$"), QRegularExpression::CaseInsensitiveOption);
    if (text.compare(QStringLiteral("Unfall"), Qt::CaseInsensitive) == 0) {
        term.kind = StateTerm::Kind::Crash;
        return term;
    }
    if (const auto m = input.match(text); m.hasMatch()) {
        term.kind = StateTerm::Kind::Input;
        term.index = m.captured(1).toInt();
        // An input with no sensor is refused when the task is read, rather than never holding in a
        // run.
        if (!hasSensorOn(scene, term.index)) {
            *error = QStringLiteral("„%1“: das Modell %2 hat an E%3 nichts").arg(text, scene.name).arg(term.index);
            return std::nullopt;
        }
        return term;
    }
    if (const auto m = motor.match(text); m.hasMatch()) {
        static const QStringList codes{QStringLiteral("aus"), QStringLiteral("links"), QStringLiteral("rechts"),
                                       QStringLiteral("an")};
        term.kind = StateTerm::Kind::Motor;
        term.index = m.captured(1).toInt();
        // The list order gives the code: aus 0, links 1, rechts 2, an 3, as StateTerm::holds
        // expects.
        term.code = int(codes.indexOf(m.captured(2).toLower()));
        if (term.code < 0) {
            *error = QStringLiteral("„%1“: ein Motor ist aus, links, rechts oder an").arg(text);
            return std::nullopt;
        }
        return term;
    }
    const auto findActuator = [&](const QString& name) { return scene.actuatorIndex(name); };
    // The lamp pattern is tried before ranges and comparisons. A name followed by "=an" or "=aus"
    // that is no lamp is an error, not a position.
    if (const auto m = lamp.match(text); m.hasMatch()) {
        const int a = findActuator(m.captured(1));
        if (a < 0 || scene.actuators[size_t(a)].kind != ModelActuator::Kind::Lamp) {
            *error = QStringLiteral("„%1“: das Modell %2 hat keine Lampe „%3“").arg(text, scene.name, m.captured(1));
            return std::nullopt;
        }
        term.kind = StateTerm::Kind::Lamp;
        term.index = a;
        // "aus" flips the negation, so "nicht Rot=aus" means lit.
        term.negated = term.negated != (m.captured(2).toLower() == u"aus");
        return term;
    }
    QString name;
    // ±1e9 stand for an open bound: ">=" sets only low and "<=" only high.
    double low = -1e9;
    double high = 1e9;
    // A range is tried before a comparison. "Zug in 140..160" gives the name "Zug", low 140 and
    // high 160, while 160..140 is refused.
    if (const auto m = range.match(text); m.hasMatch()) {
        name = m.captured(1);
        if (!readNumber(m.captured(2), &low) || !readNumber(m.captured(3), &high) || low > high) {
            *error = QStringLiteral("„%1“: ein Bereich ist A..B mit Zahlen A ≤ B").arg(text);
            return std::nullopt;
        }
    } else if (const auto c = compare.match(text); c.hasMatch()) {
        name = c.captured(1);
        double value = 0;
        if (!readNumber(c.captured(3), &value)) {
            *error = QStringLiteral("„%1“: nach %2 steht keine Zahl").arg(text, c.captured(2));
            return std::nullopt;
        }
        (c.captured(2) == u">=" ? low : high) = value;
    } else {
        *error = QStringLiteral("„%1“ ist kein Zustand (etwa „E3“, „nicht E2“, „M1=rechts“, „Rot=an“, "
                                "„Kabine>=178“, „Zug in 140..160“, „Unfall“)")
                     .arg(text);
        return std::nullopt;
    }
    term.low = low;
    term.high = high;
    // A non-lamp actuator becomes a position term. For a carriage, a range wholly off its track is
    // refused, such as "Kabine>=250" on a track from 0 to 200.
    if (const int a = findActuator(name); a >= 0 && scene.actuators[size_t(a)].kind != ModelActuator::Kind::Lamp) {
        const ModelActuator& actuator = scene.actuators[size_t(a)];
        if (actuator.kind == ModelActuator::Kind::Carriage
            && (high < actuator.min || low > actuator.max)) {
            *error = QStringLiteral("„%1“ liegt außerhalb der Bahn von %2 (%3 bis %4)")
                         .arg(text, name)
                         .arg(actuator.min)
                         .arg(actuator.max);
            return std::nullopt;
        }
        term.kind = StateTerm::Kind::Position;
        term.index = a;
        return term;
    }
    // A name that is no usable actuator is tried as an object stream, giving a zone term.
    if (const int o = scene.objectsIndex(name); o >= 0) {
        term.kind = StateTerm::Kind::Zone;
        term.index = o;
        return term;
    }
    *error = QStringLiteral("„%1“: das Modell %2 hat keinen Teil „%3“ mit einer Lage").arg(text, scene.name, name);
    return std::nullopt;
}

}  // namespace

std::optional<StateExpression> parseState(const QString& text, const simulation::ModelDescription& scene,
                                          QString* error)
{
    StateExpression expression;
    // The stored text is the collapsed one, used in the messages.
    expression.text = text.simplified();
    if (expression.text.isEmpty()) {
        *error = QStringLiteral("der Zustand ist leer");
        return std::nullopt;
    }
    static const QRegularExpression und(QStringLiteral("\\s+und\\s+"), QRegularExpression::CaseInsensitiveOption);
    // Terms joined by "und" in any case are read in order; the first bad term ends reading with
    // its error.
    for (const QString& part : expression.text.split(und)) {
        std::optional<StateTerm> term = parseTerm(part, scene, error);
        if (!term)
            return std::nullopt;
        expression.terms.push_back(*term);
    }
    return expression;
}

}  // namespace kelvor::checker
