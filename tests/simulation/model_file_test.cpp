// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Model files: the built-in scenes, messages for faulty files, writing and reading
// back every kind and field, and a fuzz run over random and mutated files.

#include "simulation/model_fields.h"
#include "simulation/model_file.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace kelvor::simulation {
namespace {

// Reads the raw bytes of a built-in model from the Qt resource tree, giving an empty array if it
// cannot be opened; the fuzz test uses these as seeds.
QByteArray builtInText(const QString& file)
{
    QFile f(QStringLiteral(":/kelvor/models/") + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Loading goes by scene name in lower case but yields the canonical name, and writing and parsing
// again must give an equal model.
TEST(ModelFile, BuiltInScenesLoadByNameInAnyCaseAndReadBackEqualAfterWriting)
{
    const QStringList names = builtInModelNames();
    for (const char* scene : {"Ampel", "Aufzug", "Garagentor", "Schranke", "Sortieranlage"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(scene))) << scene;
    for (const QString& name : names) {
        QString error;
        const auto model = loadModel(name.toLower(), &error);
        ASSERT_TRUE(model) << error.toStdString();
        EXPECT_EQ(model->name, name);
        EXPECT_FALSE(model->task.isEmpty());
        // The label "written" stands in the place of a file name in any error text, so a failed
        // round trip says where the text came from.
        const auto again = parseModel(writeModel(*model), QStringLiteral("written"), &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_TRUE(*again == *model) << name.toStdString();
    }
}

// A path that is no scene name is opened as a file, and output "M2" becomes motor 2. A name that
// is neither a scene nor a file gives an error naming it and listing the scenes there are.
TEST(ModelFile, AFileThatIsNoSceneNameIsReadFromDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal file, just a name and one lamp, so every other field must fall back to its
    // default.
    file.write(R"({"name": "Meins", "actuators": [{"output": "M2", "kind": "lamp", "name": "L"}]})");
    file.close();
    QString error;
    const auto model = loadModel(path, &error);
    ASSERT_TRUE(model) << error.toStdString();
    EXPECT_EQ(model->actuators.at(0).motor, 2);

    EXPECT_FALSE(loadModel(QStringLiteral("Kirmes"), &error));
    EXPECT_TRUE(error.contains(u"„Kirmes“ ist weder ein eingebautes Modell")) << error.toStdString();
    EXPECT_TRUE(error.contains(u"Aufzug")) << "names the scenes there are";
}

// One faulty file, the reason it is faulty, and a part of the message it must produce.
struct BadFile {
    const char* what;
    const char* json;
    const char* message;  // expected in the error text
};

const BadFile kBadFiles[] = {
    {"broken JSON", "{\n  \"name\": \"X\",\n  \"task\" \"no colon\"\n}", "m.json, Zeile 3: kein gültiges JSON"},
    {"no object", "[1, 2]", "m.json, Zeile 1: ein Modell ist ein Objekt"},
    {"no name", "{\n\"task\": \"t\"\n}", "Feld „name“: fehlt"},
    {"unknown field", "{\"name\": \"X\",\n\"sensor\": []}", "m.json, Zeile 2, Feld „sensor“: unbekanntes Feld"},
    {"unknown kind",
     "{\"name\": \"X\", \"actuators\": [\n{\"output\": \"M1\",\n \"kind\": \"rocket\", \"name\": \"R\"}]}",
     "Zeile 3, Feld „actuators[0].kind“: „rocket“ ist keine der Arten carriage, rotor, lamp"},
    {"output M5", "{\"name\": \"X\", \"actuators\": [{\"output\": \"M5\", \"kind\": \"lamp\", \"name\": \"R\"}]}",
     "Feld „actuators[0].output“: M1 bis M4 erwartet, nicht „M5“"},
    {"two actuators on M1",
     "{\"name\": \"X\", \"actuators\": [\n{\"output\": \"M1\", \"kind\": \"lamp\", \"name\": \"A\"},\n"
     "{\"output\": \"M1\", \"kind\": \"lamp\", \"name\": \"B\"}]}",
     "Zeile 3, Feld „actuators[1].output“: an M1 hängt schon A"},
    {"range outside the track",
     "{\"name\": \"X\", \"actuators\": [{\"output\": \"M1\", \"kind\": \"carriage\", \"name\": \"K\", \"min\": 0,"
     " \"max\": 100, \"speed\": 5}],\n\"sensors\": [\n{\"input\": \"E1\", \"kind\": \"switch\", \"name\": \"S\","
     " \"actuator\": \"K\",\n \"from\": 90, \"to\": 120}]}",
     "Zeile 4, Feld „sensors[0].to“: liegt außerhalb der Bahn von K (0 bis 100)"},
    {"unknown actuator",
     "{\"name\": \"X\", \"sensors\": [{\"input\": \"E1\", \"kind\": \"pulse\", \"name\": \"S\", \"actuator\": \"Q\","
     " \"every\": 3}]}",
     "Feld „sensors[0].actuator“: kein Aktor heißt „Q“"},
    {"text for a number",
     "{\"name\": \"X\", \"actuators\": [{\"output\": \"M1\", \"kind\": \"rotor\", \"name\": \"R\", \"speed\": \"fast\"}]}",
     "Feld „actuators[0].speed“: eine Zahl erwartet"},
    {"two sensors on E2",
     "{\"name\": \"X\", \"sensors\": [{\"input\": \"E2\", \"kind\": \"button\", \"name\": \"A\"},"
     " {\"input\": \"e2\", \"kind\": \"button\", \"name\": \"B\"}]}",
     "Feld „sensors[1].input“: an E2 hängt schon A"},
    {"many objects without interval",
     "{\"name\": \"X\", \"objects\": [{\"name\": \"T\", \"speed\": 1, \"end\": 5, \"count\": 3}]}",
     "Feld „objects[0].interval_ms“: muss größer als 0 sein"},
};

// Besides its own text, every message must begin with the file label and a line, even where the
// fault is a missing field.
TEST(ModelFile, FaultsAreNamedByFileLineAndField)
{
    for (const BadFile& bad : kBadFiles) {
        QString error;
        EXPECT_FALSE(parseModel(bad.json, QStringLiteral("m.json"), &error)) << bad.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(bad.message)))
            << bad.what << ": " << error.toStdString() << "\n  expected: " << bad.message;
        EXPECT_TRUE(error.startsWith(u"m.json, Zeile ")) << bad.what << ": " << error.toStdString();
    }
}

// A model the examples below are added to, with parts they may name.
const char* const kExampleBase = R"({"name": "Basis",
    "actuators": [{"output": "M1", "kind": "carriage", "name": "Wagen", "min": 0, "max": 100, "speed": 10},
                  {"output": "M2", "kind": "rotor", "name": "Band", "speed": 5}],
    "objects": [{"name": "Teile", "speed": 5, "end": 50}]})";

// One part added to kExampleBase. The list names the JSON array it goes in, and the part is
// written as the writer would write it, so reading and writing it back must give the same object.
struct Example {
    const char* list;
    const char* kind;  // the kind's word; "" for object streams, which have no kinds
    const char* part;  // as the writer writes it, every field of the kind set away from its default
};

// One example for each kind word and two object streams, one with and one without a conveyor.
// Their actuator and object names (Wagen, Band, Teile) refer to parts of kExampleBase.
const Example kExamples[] = {
    {"actuators", "carriage",
     R"({"output": "M3", "kind": "carriage", "name": "Tor", "min": -5, "max": 80, "start": 3, "speed": 7,
         "reversed": true, "crash_min": "unten", "crash_max": "oben"})"},
    {"actuators", "rotor", R"({"output": "M3", "kind": "rotor", "name": "Rad", "start": 2, "speed": 4, "reversed": true})"},
    {"actuators", "lamp", R"({"output": "M3", "kind": "lamp", "name": "Rot", "reversed": true})"},
    {"objects", "",
     R"({"name": "Pakete", "conveyor": "Band", "length": 4, "end": 60, "first_ms": 100, "interval_ms": 2000, "count": 5,
         "end_event": "Paket fertig", "pusher": "Wagen", "push_from": 10, "push_to": 20, "push_reach": 25,
         "push_event": "Paket sortiert", "gate": "Wagen", "gate_from": 1, "gate_to": 9, "zone_from": 30,
         "zone_to": 40, "gate_crash": "Paket klemmt"})"},
    {"objects", "", R"({"name": "Zug", "speed": 3, "length": 12, "end": 90, "first_ms": 500, "interval_ms": 7000, "count": 0})"},
    {"sensors", "switch",
     R"({"input": "E1", "kind": "switch", "name": "Oben", "actuator": "Wagen", "from": 90, "to": 100, "inverted": true})"},
    {"sensors", "pulse", R"({"input": "E1", "kind": "pulse", "name": "Zähler", "actuator": "Band", "every": 3, "inverted": true})"},
    {"sensors", "light_barrier",
     R"({"input": "E1", "kind": "light_barrier", "name": "Lichtschranke", "objects": "Teile", "at": 20, "inverted": true})"},
    {"sensors", "button", R"({"input": "E1", "kind": "button", "name": "Start", "inverted": true})"},
    {"analog", "potentiometer", R"({"channel": "Y", "kind": "potentiometer", "actuator": "Wagen", "low": 10, "high": 900})"},
    {"analog", "user", R"({"channel": "Y", "kind": "user", "value": 300})"},
};

// Compact text of a JSON object, compared as a string so that any difference between two parts
// shows in full in the failure output.
std::string jsonText(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The base model with [example]'s part added at the end of its list, as read.
std::optional<ModelDescription> readExample(const Example& example, QString* error)
{
    // kExampleBase has no "sensors" or "analog" array; value() then gives an undefined value,
    // toArray() an empty array, and the part becomes that list's only element.
    QJsonObject doc = QJsonDocument::fromJson(kExampleBase).object();
    QJsonArray list = doc.value(QLatin1String(example.list)).toArray();
    list.append(QJsonDocument::fromJson(example.part).object());
    doc.insert(QLatin1String(example.list), list);
    // Parsed under the label "example.json", so errors carry that name.
    return parseModel(QJsonDocument(doc).toJson(), QStringLiteral("example.json"), error);
}

// Every kind word of [table] has an example, which reads as that kind.
template <typename Part, typename Kind>
void expectEveryKindReadsAsItself(const PartTable<Part, Kind>& table)
{
    // Checks that the examples cover every kind word in the table. A missing example is recorded
    // as a failure and the loop goes on to the next kind.
    for (const KindWord<Kind>& kind : table.kinds) {
        const Example* example = std::find_if(std::begin(kExamples), std::end(kExamples), [&](const Example& e) {
            return std::strcmp(e.list, table.list) == 0 && std::strcmp(e.kind, kind.word) == 0;
        });
        if (example == std::end(kExamples)) {
            ADD_FAILURE() << "no example of the " << table.list << " kind " << kind.word;
            continue;
        }
        QString error;
        const auto model = readExample(*example, &error);
        ASSERT_TRUE(model) << kind.word << ": " << error.toStdString();
        // table.parts is a pointer to the model's member list for this table. The appended example
        // is its last element, and its parsed kind must be the kind the word stands for.
        EXPECT_EQ(int(((*model).*table.parts).back().kind), int(kind.kind)) << kind.word;
    }
}

// A part in the writer's own form reads and writes back unchanged: a field the reader
// drops or the writer leaves out shows as a difference.
TEST(ModelFile, EveryKindAndFieldReadsAndWritesBackUnchanged)
{
    // Each example is appended last by readExample, so the written model's last element of that
    // list is the part as written back.
    for (const Example& example : kExamples) {
        const QJsonObject part = QJsonDocument::fromJson(example.part).object();
        ASSERT_FALSE(part.isEmpty()) << "the example is no JSON object: " << example.part;
        QString error;
        const auto model = readExample(example, &error);
        if (!model) {
            ADD_FAILURE() << example.list << " " << example.kind << ": " << error.toStdString();
            continue;
        }
        const QJsonObject written = QJsonDocument::fromJson(writeModel(*model)).object();
        const QJsonObject again = written.value(QLatin1String(example.list)).toArray().last().toObject();
        // Comparing with the original part catches a field the reader drops as well as one the
        // writer leaves out.
        EXPECT_EQ(jsonText(again), jsonText(part)) << example.list << " " << example.kind;
    }
    // The round trip alone would pass with an example missing, so the kind tables are checked for
    // full coverage too.
    expectEveryKindReadsAsItself(kActuators);
    expectEveryKindReadsAsItself(kSensors);
    expectEveryKindReadsAsItself(kAnalog);
}

// Random bytes and valid files with bytes changed, dropped or repeated: every one
// either reads or gets a message that names the file; nothing crashes or hangs.
TEST(ModelFile, FuzzedFilesReadOrGetAMessage)
{
    // A fixed seed, so every run tries the same 3000 files and any failure can be repeated.
    QRandomGenerator random(12);
    std::vector<QByteArray> seeds;
    for (const char* file : {"aufzug.json", "schranke.json", "sortieranlage.json", "garagentor.json", "ampel.json"})
        seeds.push_back(builtInText(QString::fromLatin1(file)));
    // Replacement bytes are drawn from characters found in model files, so a mutated seed often
    // stays close to valid JSON and reaches the field checks.
    const QByteArray alphabet = "{}[]\":,0123456789.-eE truefalsnM1E9\n";
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        // Every fourth round is up to 199 random bytes; the others change a built-in file one to
        // five times.
        if (round % 4 == 0) {
            text.resize(random.bounded(200));
            for (char& c : text)
                c = char(random.bounded(256));
        } else {
            text = seeds[size_t(random.bounded(int(seeds.size())))];
            // The mutations stop early once a removal has emptied the text.
            for (int n = random.bounded(1, 6); n > 0 && !text.isEmpty(); --n) {
                const int at = random.bounded(int(text.size()));
                switch (random.bounded(3)) {
                // The case chosen is one of three: replace one byte, remove 1 to 11 bytes, or
                // repeat up to 29 bytes in place.
                case 0:
                    text[at] = alphabet[random.bounded(int(alphabet.size()))];
                    break;
                case 1:
                    text.remove(at, random.bounded(1, 12));
                    break;
                default:
                    text.insert(at, text.mid(at, random.bounded(1, 30)));
                    break;
                }
            }
        }
        QString error;
        // A file that reads is only counted; one that does not must get a message starting with
        // the file label and a line.
        if (parseModel(text, QStringLiteral("fuzz.json"), &error))
            ++read;
        else
            EXPECT_TRUE(error.startsWith(u"fuzz.json, Zeile ")) << error.toStdString();
    }
    // Without any file that reads, the field checks after parsing would never be reached by the
    // fuzzing.
    EXPECT_GT(read, 0) << "some mutations keep a valid model";
}

}  // namespace
}  // namespace kelvor::simulation
