// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_fields.h"

namespace kelvor::simulation {

namespace {

using enum Need;
using Actuator = ModelActuator::Kind;
using Sensor = ModelSensor::Kind;
using Analog = ModelAnalog::Kind;

// Analog rows accept 0 to 1024 inclusive.
constexpr int kAnalogHighest = 1024;
// Milliseconds in a day (24 × 60 × 60 × 1000), the largest first_ms or interval_ms accepted.
constexpr int kDayMs = 86400000;

// The checks that go beyond one field; each runs right after the row that names it.

// A carriage's track runs upwards and holds its start.
std::optional<Fault> trackHoldsStart(const ModelActuator& a, const ModelDescription&)
{
    // Runs on the max row, after min and start are read. A missing start keeps its default 0, so
    // min 10, max 50 with no start fails on start. Equal min and max are rejected too.
    if (a.max <= a.min)
        return Fault{"max", QStringLiteral("muss größer als min sein")};
    if (a.start < a.min || a.start > a.max)
        return Fault{"start", QStringLiteral("liegt außerhalb der Bahn (%1 bis %2)").arg(a.min).arg(a.max)};
    return std::nullopt;
}

// A switch's range runs upwards and, on a carriage, lies on its track.
std::optional<Fault> switchRangeOnTrack(const ModelSensor& s, const ModelDescription& m)
{
    // Equal ends are allowed: a switch closed at a single point.
    if (s.to < s.from)
        return Fault{"to", QStringLiteral("muss mindestens from sein")};
    // Precondition: the earlier actuator row has matched s.actuator to an actuator already read.
    // The index is used unchecked.
    const ModelActuator& a = m.actuators[size_t(m.actuatorIndex(s.actuator))];
    // A rotor has no ends, so any range passes.
    if (a.kind != Actuator::Carriage)
        return std::nullopt;
    const auto offTrack = [&a](double x) { return x < a.min || x > a.max; };
    // When both ends are off the track, from is named. For example, on track 0..100, from -5 and
    // to 120 reports from.
    const char* field = offTrack(s.from) ? "from" : offTrack(s.to) ? "to" : nullptr;
    if (!field)
        return std::nullopt;
    return Fault{field, QStringLiteral("liegt außerhalb der Bahn von %1 (%2 bis %3)").arg(a.name).arg(a.min).arg(a.max)};
}

// A light barrier stands on the path of its objects.
std::optional<Fault> barrierOnPath(const ModelSensor& s, const ModelDescription& m)
{
    // Same precondition for the objects row. Both 0 and end itself are on the path.
    const double end = m.objects[size_t(m.objectsIndex(s.objects))].end;
    if (s.at < 0 || s.at > end)
        return Fault{"at", QStringLiteral("liegt außerhalb des Wegs von %1 (0 bis %2)").arg(s.objects).arg(end)};
    return std::nullopt;
}

// A potentiometer follows a carriage's position along its track.
std::optional<Fault> followsCarriage(const ModelAnalog& a, const ModelDescription& m)
{
    // Only a carriage has a min and max to map onto low and high, so a rotor is turned away here.
    if (m.actuators[size_t(m.actuatorIndex(a.actuator))].kind != Actuator::Carriage)
        return Fault{"actuator", QStringLiteral("ein Potentiometer folgt nur einem Schlitten (carriage)")};
    return std::nullopt;
}

// Objects without a conveyor travel at their own speed.
std::optional<Fault> ownSpeedAboveZero(const ModelObjects& s, const ModelDescription&)
{
    // Named by the speed row, which only streams with an empty conveyor have.
    if (s.speed <= 0)
        return Fault{"speed", QStringLiteral("muss größer als 0 sein (oder conveyor angeben)")};
    return std::nullopt;
}

// More than one object needs time between them.
std::optional<Fault> intervalForMany(const ModelObjects& s, const ModelDescription&)
{
    // count 0 (no end) needs an interval as well as counts above 1. A single object may leave
    // interval_ms at 0.
    if (s.count != 1 && s.intervalMs == 0)
        return Fault{"interval_ms", QStringLiteral("muss größer als 0 sein, wenn mehr als ein Objekt kommt")};
    return std::nullopt;
}

// Hangs on push_event, the last pusher row, so push_from and push_to are both read. Equal ends are
// allowed.
std::optional<Fault> pushRangeUpwards(const ModelObjects& s, const ModelDescription&)
{
    if (s.pushTo < s.pushFrom)
        return Fault{"push_to", QStringLiteral("muss mindestens push_from sein")};
    return std::nullopt;
}

// Hangs on gate_crash, the last gate row. The gate range is tested before the zone, so a file
// wrong in both hears about gate_to.
std::optional<Fault> gateRangesUpwards(const ModelObjects& s, const ModelDescription&)
{
    if (s.gateTo < s.gateFrom)
        return Fault{"gate_to", QStringLiteral("muss mindestens gate_from sein")};
    if (s.zoneTo < s.zoneFrom)
        return Fault{"zone_to", QStringLiteral("muss mindestens zone_from sein")};
    return std::nullopt;
}

// The words of the kinds of parts.

constexpr KindWord<Actuator> kActuatorKinds[] = {
    {"carriage", Actuator::Carriage},
    {"rotor", Actuator::Rotor},
    {"lamp", Actuator::Lamp},
};

// The kind word picks the enum value whose bit the rows test. For example, "pulse" is Pulse = 1,
// so only rows whose kindsOf includes bit 1 << 1 apply. The shift is on unsigned, so a kind enum
// must stay below 32 values.
constexpr KindWord<Sensor> kSensorKinds[] = {
    {"switch", Sensor::Switch},
    {"pulse", Sensor::Pulse},
    {"light_barrier", Sensor::LightBarrier},
    {"button", Sensor::Button},
};

// Only "potentiometer" parts have actuator, low and high; only "user" parts have value.
constexpr KindWord<Analog> kAnalogKinds[] = {
    {"potentiometer", Analog::Potentiometer},
    {"user", Analog::User},
};

// The fields. A row: key, value, need, the parts that have it, check.

constexpr Field<ModelDescription> kTopFields[] = {
    {"name", Text{&ModelDescription::name}, Required},
    {"task", Text{&ModelDescription::task}},
    {"picture", Text{&ModelDescription::picture}},
};

// A lamp has only output, name and reversed, because every later row is limited to carriages or
// rotors. max comes after min and start so that trackHoldsStart sees all three.
constexpr Field<ModelActuator> kActuatorFields[] = {
    {"output", Port{&ModelActuator::motor, u'M', 4}, Required},
    {"name", Text{&ModelActuator::name}, Required},
    {"reversed", Flag{&ModelActuator::reversed}},
    {"speed", PositiveNumber{&ModelActuator::speed}, Required, kindsOf(Actuator::Carriage, Actuator::Rotor)},
    {"start", Number{&ModelActuator::start}, Optional, kindsOf(Actuator::Carriage, Actuator::Rotor)},
    {"min", Number{&ModelActuator::min}, Required, kindsOf(Actuator::Carriage)},
    {"max", Number{&ModelActuator::max}, Required, kindsOf(Actuator::Carriage), trackHoldsStart},
    {"crash_min", Text{&ModelActuator::crashMin}, Optional, kindsOf(Actuator::Carriage)},
    {"crash_max", Text{&ModelActuator::crashMax}, Optional, kindsOf(Actuator::Carriage)},
};

// conveyor precedes speed, whose whileEmpty test reads it, and pusher and gate precede the rows
// their whileSet tests hang on. The {} for count is the default When, with no kind or leader
// limit; ModelObjects has no kind member, so hasField skips the kind test. intervalForMany runs
// after interval_ms is read.
constexpr Field<ModelObjects> kObjectsFields[] = {
    {"name", Text{&ModelObjects::name}, Required},
    {"conveyor", ActuatorName{&ModelObjects::conveyor}},
    {"speed", Number{&ModelObjects::speed}, Required, whileEmpty(&ModelObjects::conveyor), ownSpeedAboveZero},
    {"length", PositiveNumber{&ModelObjects::length}},
    {"end", PositiveNumber{&ModelObjects::end}, Required},
    {"first_ms", Whole{&ModelObjects::firstMs, 0, kDayMs}},
    {"interval_ms", Whole{&ModelObjects::intervalMs, 0, kDayMs}},
    {"count", Whole{&ModelObjects::count, 0, 1000000}, Optional, {}, intervalForMany},
    {"end_event", Text{&ModelObjects::endEvent}},
    {"pusher", ActuatorName{&ModelObjects::pusher}},
    {"push_from", Number{&ModelObjects::pushFrom}, Required, whileSet(&ModelObjects::pusher)},
    {"push_to", Number{&ModelObjects::pushTo}, Required, whileSet(&ModelObjects::pusher)},
    {"push_reach", Number{&ModelObjects::pushReach}, Required, whileSet(&ModelObjects::pusher)},
    {"push_event", Text{&ModelObjects::pushEvent}, Optional, whileSet(&ModelObjects::pusher), pushRangeUpwards},
    {"gate", ActuatorName{&ModelObjects::gate}},
    {"gate_from", Number{&ModelObjects::gateFrom}, Required, whileSet(&ModelObjects::gate)},
    {"gate_to", Number{&ModelObjects::gateTo}, Required, whileSet(&ModelObjects::gate)},
    {"zone_from", Number{&ModelObjects::zoneFrom}, Required, whileSet(&ModelObjects::gate)},
    {"zone_to", Number{&ModelObjects::zoneTo}, Required, whileSet(&ModelObjects::gate)},
    {"gate_crash", Text{&ModelObjects::gateCrash}, Required, whileSet(&ModelObjects::gate), gateRangesUpwards},
};

// actuator precedes from and to, and objects precedes at, so the checks on to and at find a
// matched name. A button has only input, name and inverted.
constexpr Field<ModelSensor> kSensorFields[] = {
    {"input", Port{&ModelSensor::input, u'E', 8}, Required},
    {"name", Text{&ModelSensor::name}, Required},
    {"inverted", Flag{&ModelSensor::inverted}},
    {"actuator", ActuatorName{&ModelSensor::actuator}, Required, kindsOf(Sensor::Switch, Sensor::Pulse)},
    {"from", Number{&ModelSensor::from}, Required, kindsOf(Sensor::Switch)},
    {"to", Number{&ModelSensor::to}, Required, kindsOf(Sensor::Switch), switchRangeOnTrack},
    {"every", PositiveNumber{&ModelSensor::every}, Required, kindsOf(Sensor::Pulse)},
    {"objects", ObjectsName{&ModelSensor::objects}, Required, kindsOf(Sensor::LightBarrier)},
    {"at", Number{&ModelSensor::at}, Required, kindsOf(Sensor::LightBarrier), barrierOnPath},
};

// channel is the only row every analog part has. If missing, low, high and value keep the struct
// defaults 0, 1024 and 0.
constexpr Field<ModelAnalog> kAnalogFields[] = {
    {"channel", Channel{&ModelAnalog::channel}, Required},
    {"value", Whole{&ModelAnalog::value, 0, kAnalogHighest}, Optional, kindsOf(Analog::User)},
    {"actuator", ActuatorName{&ModelAnalog::actuator}, Required, kindsOf(Analog::Potentiometer), followsCarriage},
    {"low", Whole{&ModelAnalog::low, 0, kAnalogHighest}, Optional, kindsOf(Analog::Potentiometer)},
    {"high", Whole{&ModelAnalog::high, 0, kAnalogHighest}, Optional, kindsOf(Analog::Potentiometer)},
};

}  // namespace

// The header's extern declaration gives this constexpr definition external linkage, so other files
// reach kTopFields only through this span.
constexpr std::span<const Field<ModelDescription>> kModelFields = kTopFields;

// A list: key, member, written when empty, kinds, fields.
constexpr PartTable<ModelActuator, ModelActuator::Kind> kActuators = {
    "actuators", &ModelDescription::actuators, true, kActuatorKinds, kActuatorFields};
// Object streams have no kind words, so the kinds span is empty. An empty list is left out when
// writing.
constexpr PartTable<ModelObjects, NoKind> kObjects = {"objects", &ModelDescription::objects, false, {}, kObjectsFields};
// Sensors, like actuators, are written as [] even when there are none.
constexpr PartTable<ModelSensor, ModelSensor::Kind> kSensors = {
    "sensors", &ModelDescription::sensors, true, kSensorKinds, kSensorFields};
// An empty analog list is left out of the written file.
constexpr PartTable<ModelAnalog, ModelAnalog::Kind> kAnalog = {
    "analog", &ModelDescription::analog, false, kAnalogKinds, kAnalogFields};

}  // namespace kelvor::simulation
