// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Model files: the built-in scenes, messages for faulty files, writing and reading
// back, and a fuzz run over random and mutated files.

#include "simulation/model_file.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace kelvor::simulation {
namespace {

QByteArray builtInText(const QString& file)
{
    QFile f(QStringLiteral(":/kelvor/models/") + file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        const auto again = parseModel(writeModel(*model), QStringLiteral("written"), &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_TRUE(*again == *model) << name.toStdString();
    }
}

TEST(ModelFile, AFileThatIsNoSceneNameIsReadFromDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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

// Random bytes and valid files with bytes changed, dropped or repeated: every one
// either reads or gets a message that names the file; nothing crashes or hangs.
TEST(ModelFile, FuzzedFilesReadOrGetAMessage)
{
    QRandomGenerator random(12);
    std::vector<QByteArray> seeds;
    for (const char* file : {"aufzug.json", "schranke.json", "sortieranlage.json", "garagentor.json", "ampel.json"})
        seeds.push_back(builtInText(QString::fromLatin1(file)));
    const QByteArray alphabet = "{}[]\":,0123456789.-eE truefalsnM1E9\n";
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        if (round % 4 == 0) {
            text.resize(random.bounded(200));
            for (char& c : text)
                c = char(random.bounded(256));
        } else {
            text = seeds[size_t(random.bounded(int(seeds.size())))];
            for (int n = random.bounded(1, 6); n > 0 && !text.isEmpty(); --n) {
                const int at = random.bounded(int(text.size()));
                switch (random.bounded(3)) {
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
        if (parseModel(text, QStringLiteral("fuzz.json"), &error))
            ++read;
        else
            EXPECT_TRUE(error.startsWith(u"fuzz.json, Zeile ")) << error.toStdString();
    }
    EXPECT_GT(read, 0) << "some mutations keep a valid model";
}

}  // namespace
}  // namespace kelvor::simulation
