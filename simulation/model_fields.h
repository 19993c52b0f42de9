// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parts of a model file (models/README.md) as tables: for each list of parts its
// key, the words of its kinds and one row per field. The reader reads and checks a
// part row by row and the writer writes it by the same rows, so a new kind or field
// is one row here.

#include "simulation/model_description.h"

#include <QtCore/QString>

#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kelvor::simulation {

// The key of every part's kind and of the file's format number, which is 1.
inline constexpr const char* kKindKey = "kind";
inline constexpr const char* kFormatKey = "format";
inline constexpr int kFormatVersion = 1;

// A model file's word for one kind of part ("carriage") and the [kind] it names.
template <typename Kind>
struct KindWord {
    const char* word;
    Kind kind;
};

// The kind of object streams, which have none.
enum class NoKind {};

// The ways a field stands in the file, each with the member of the part it fills.

// A text "…".
template <typename Part>
struct Text {
    QString Part::*member;
};
// A number of at most 1e9 either way.
template <typename Part>
struct Number {
    double Part::*member;
};
// A number above 0.
template <typename Part>
struct PositiveNumber {
    double Part::*member;
};
// A whole number from [lowest] to [highest].
template <typename Part>
struct Whole {
    int Part::*member;
    int lowest;
    int highest;
};
// true or false; written only when true.
template <typename Part>
struct Flag {
    bool Part::*member;
};
// An output or input, "M1" … "M4": [letter] and a number from 1 to [highest].
template <typename Part>
struct Port {
    int Part::*member;
    char16_t letter;
    int highest;
};
// An analog channel, "X" or "Y" for 0 or 1.
template <typename Part>
struct Channel {
    int Part::*member;
};
// The name of an actuator with a position (no lamp) that is read before this part.
template <typename Part>
struct ActuatorName {
    QString Part::*member;
};
// The name of an object stream that is read before this part.
template <typename Part>
struct ObjectsName {
    QString Part::*member;
};

// How one field stands in the file.
template <typename Part>
using FieldValue = std::variant<Text<Part>, Number<Part>, PositiveNumber<Part>, Whole<Part>, Flag<Part>,
                                Port<Part>, Channel<Part>, ActuatorName<Part>, ObjectsName<Part>>;

// Optional: a missing field keeps the member's default (the defaults in
// model_description.h are the file's) and an empty text is not written.
// Required: a missing field is a fault and a text must not be empty.
enum class Need { Optional, Required };

// Some kinds of parts, as the bits of their enum values.
struct KindSet {
    unsigned bits;
};

// The set of the kinds [kinds].
template <typename... Kind>
constexpr KindSet kindsOf(Kind... kinds)
{
    return {((1u << unsigned(kinds)) | ...)};
}

// Which parts have a field: those of some kinds, or those for which another text
// field is set (or empty). An object stream's pusher fields come with its pusher.
template <typename Part>
struct When {
    constexpr When() = default;
    constexpr When(KindSet kindSet)
        : kinds(kindSet.bits)
    {
    }
    unsigned kinds = ~0u;
    QString Part::*set = nullptr;
    QString Part::*empty = nullptr;
};

// Parts whose [leader] is set.
template <typename Part>
constexpr When<Part> whileSet(QString Part::*leader)
{
    When<Part> when;
    when.set = leader;
    return when;
}

// Parts whose [leader] is empty.
template <typename Part>
constexpr When<Part> whileEmpty(QString Part::*leader)
{
    When<Part> when;
    when.empty = leader;
    return when;
}

// A fault a check found: the [field] at fault, in the same part, and [what] is wrong.
struct Fault {
    const char* field;
    QString what;
};

// A check of [part] within the model read so far, [model]; nothing when it holds.
template <typename Part>
using Check = std::optional<Fault> (*)(const Part& part, const ModelDescription& model);

// One field of a part. The reader reads the rows in their order and runs a row's
// check right after the row, so the first fault of a file is the first in this order.
template <typename Part>
struct Field {
    const char* key;
    FieldValue<Part> value;
    Need need = Need::Optional;
    When<Part> when = {};
    Check<Part> check = nullptr;
};

// The visitor of a field's value made of one lambda for each way a field stands.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Whether [part] has the field [field], by its kind and its other fields.
template <typename Part>
bool hasField(const Field<Part>& field, const Part& part)
{
    if constexpr (requires { part.kind; }) {
        if (((field.when.kinds >> unsigned(part.kind)) & 1u) == 0)
            return false;
    }
    if (field.when.set && (part.*field.when.set).isEmpty())
        return false;
    return !field.when.empty || (part.*field.when.empty).isEmpty();
}

// One list of parts in a model file.
template <typename Part, typename Kind>
struct PartTable {
    const char* list;                            // the key of the list: "actuators"
    std::vector<Part> ModelDescription::*parts;  // where the parts go
    bool writtenWhenEmpty;                       // the writer writes "actuators": [] too
    std::span<const KindWord<Kind>> kinds;       // empty for object streams
    std::span<const Field<Part>> fields;
};

// The fields at the top of a model file besides the format and the lists.
extern const std::span<const Field<ModelDescription>> kModelFields;

// The lists of parts.
extern const PartTable<ModelActuator, ModelActuator::Kind> kActuators;
extern const PartTable<ModelObjects, NoKind> kObjects;
extern const PartTable<ModelSensor, ModelSensor::Kind> kSensors;
extern const PartTable<ModelAnalog, ModelAnalog::Kind> kAnalog;

}  // namespace kelvor::simulation
