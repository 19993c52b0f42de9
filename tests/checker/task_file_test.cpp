// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Task files: the shipped ones read, faulty ones get file, line and field, states are
// read against the scene, and random and mutated files never crash the reader.

#include "checker/checker.h"
#include "checker/task_file.h"

#include "simulation/model_file.h"
#include "simulation/scene_model.h"

#include "tests/support/qt_print.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

namespace kelvor::checker {
namespace {

// Only regular *.json files, sorted by name, so every run visits the tasks in the same order.
QStringList shippedTasks()
{
    QStringList paths;
    const QDir dir(QStringLiteral(KELVOR_TASKS_DIR));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

TEST(TaskFile, EveryShippedTaskReads)
{
    const QStringList paths = shippedTasks();
    // Requires at least five tasks, so that a wrong or empty directory cannot pass through an
    // empty loop.
    ASSERT_GE(paths.size(), 5);
    for (const QString& path : paths) {
        QString error;
        const std::optional<Task> task = loadTask(path, &error);
        ASSERT_TRUE(task) << error.toStdString();
        EXPECT_FALSE(task->checks.empty());
    }
}

TEST(TaskFile, WrittenTasksReadBackEqual)
{
    for (const QString& path : shippedTasks()) {
        QString error;
        const std::optional<Task> task = loadTask(path, &error);
        ASSERT_TRUE(task) << error.toStdString();
        // Writing a task and reading it back under the same path must give a task equal to the one
        // that was read from the file.
        const std::optional<Task> again = parseTask(writeTask(*task), path, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_TRUE(*again == *task) << path.toStdString();
    }
}

struct BadFile {
    const char* name;
    const char* json;
    // The expected message starts with the line, then the field if there is one, then the reason.
    const char* message;  // what the message ends with, after the file name
};

class BadTaskFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadTaskFile, GetsFileLineAndField)
{
    QString error;
    EXPECT_FALSE(parseTask(QByteArray(GetParam().json), QStringLiteral("t.json"), &error));
    EXPECT_EQ(error, QStringLiteral("t.json, ") + QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadTaskFile,
    testing::Values(
        BadFile{"Malformed", "{\n\"title\": \"x\",\n}", "Zeile 3: kein gültiges JSON (object is missing after a comma)"},
        BadFile{"NoObject", "[1]", "Zeile 1: eine Aufgabe ist ein Objekt { … }"},
        BadFile{"UnknownField", "{\"title\":\"t\",\n\"text\":\"t\",\n\"scene\":\"Ampel\",\n\"colour\":1}",
                "Zeile 4, Feld „colour“: unbekanntes Feld"},
        BadFile{"NoScene", "{\"title\":\"t\",\"text\":\"t\"}", "Zeile 1, Feld „scene“: fehlt"},
        BadFile{"UnknownScene", "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Kirmes\"}",
                "Zeile 1, Feld „scene“: „Kirmes“ ist weder ein eingebautes Modell (Ampel, Aufzug, Garagentor, Schranke, "
                "Sortieranlage) noch eine Modelldatei."},
        BadFile{"NoChecks", "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\"}",
                "Zeile 1, Feld „checks“: eine Aufgabe braucht mindestens eine Prüfung"},
        BadFile{"InputTheSceneLacks",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"checks\":[\n{\"text\":\"x\",\"rule\":\"never\",\n"
                "\"state\":\"E5\"}]}",
                "Zeile 3, Feld „checks[0].state“: „E5“: das Modell Ampel hat an E5 nichts"},
        BadFile{"LampTheSceneLacks",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"checks\":[{\"text\":\"x\",\"rule\":\"never\","
                "\"state\":\"Blau=an\"}]}",
                "Zeile 1, Feld „checks[0].state“: „Blau=an“: das Modell Ampel hat keine Lampe „Blau“"},
        BadFile{"ObjectTheSceneLacks",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"checks\":[{\"text\":\"x\",\"rule\":\"never\","
                "\"state\":\"Zug in 1..2\"}]}",
                "Zeile 1, Feld „checks[0].state“: „Zug in 1..2“: das Modell Ampel hat keinen Teil „Zug“ mit einer Lage"},
        BadFile{"UnknownRule",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"checks\":[{\"text\":\"x\",\"rule\":\"sometimes\"}]}",
                "Zeile 1, Feld „checks[0].rule“: never, within, holds, at_end, count oder motors_off erwartet"},
        BadFile{"FieldOfAnotherRule",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"checks\":[{\"text\":\"x\",\"rule\":\"at_end\","
                "\"state\":\"Rot=an\",\"ms\":5}]}",
                "Zeile 1, Feld „checks[0].ms“: gehört nicht zur Regel at_end"},
        BadFile{"ImpossibleTimeRange",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"stimuli\":[\n{\"input\":\"E1\",\"from_ms\":900,\n"
                "\"to_ms\":100}],\"checks\":[{\"text\":\"x\",\"rule\":\"motors_off\"}]}",
                "Zeile 3, Feld „stimuli[0].to_ms“: liegt vor from_ms"},
        BadFile{"NegativeTime",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"stimuli\":[{\"input\":\"E1\",\"at_ms\":-5}],"
                "\"checks\":[{\"text\":\"x\",\"rule\":\"motors_off\"}]}",
                "Zeile 1, Feld „stimuli[0].at_ms“: eine ganze Zahl von 0 bis 600000 erwartet"},
        BadFile{"VariantOutsideTheTrack",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Aufzug\",\"vary\":[{\"part\":\"Kabine\",\"field\":\"start\","
                "\"from\":10,\n\"to\":300}],\"checks\":[{\"text\":\"x\",\"rule\":\"motors_off\"}]}",
                "Zeile 2, Feld „vary[0].to“: liegt außerhalb der Bahn von Kabine (0 bis 220)"},
        BadFile{"RangeOutsideTheTrack",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Aufzug\",\"checks\":[{\"text\":\"x\",\"rule\":\"never\","
                "\"state\":\"Kabine>=400\"}]}",
                "Zeile 1, Feld „checks[0].state“: „Kabine>=400“ liegt außerhalb der Bahn von Kabine (0 bis 220)"},
        BadFile{"FaultOnNothing",
                "{\"title\":\"t\",\"text\":\"t\",\"scene\":\"Ampel\",\"checks\":[{\"text\":\"x\",\"rule\":\"motors_off\"}],"
                "\"faults\":[{\"fault\":\"M4=blockiert\",\"checks\":[{\"text\":\"y\",\"rule\":\"motors_off\"}]}]}",
                "Zeile 1, Feld „faults[0].fault“: das Modell Ampel hat an M4 nichts"}),
    [](const testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

// A scene in which a carriage, a lamp and objects can be seen: the states that read
// positions, lamps and zones.
TEST(StateTerm, ReadsPositionsLampsAndZones)
{
    QString error;
    // Garagentor is loaded by its built-in model name, not from a file path.
    const std::optional<simulation::ModelDescription> scene = simulation::loadModel(QStringLiteral("Garagentor"), &error);
    ASSERT_TRUE(scene) << error.toStdString();
    simulation::SceneModel model(*scene);
    model.reset(0);
    SceneView view;
    // The view reads positions, lamps and objects through this pointer, so the model must outlive
    // every call to holds.
    view.model = &model;
    // Parses a state against the scene description and evaluates it on the current view; a parse
    // failure is recorded as a failed expectation and counts as false.
    const auto holds = [&](const char* text) {
        QString problem;
        const std::optional<StateExpression> e = parseState(QString::fromUtf8(text), *scene, &problem);
        EXPECT_TRUE(e) << problem.toStdString();
        return e && e->holds(view);
    };
    EXPECT_TRUE(holds("Tor<=0 und Warnlicht=aus und nicht Unfall"));
    EXPECT_FALSE(holds("Tor>=0,5"));
    EXPECT_FALSE(holds("Auto in 0..300"));
    // The car arrives at 6 s and runs at 40 units a second; the lamp follows M2.
    for (uint64_t ms = 10; ms <= 7000; ms += 10)
        model.advance(ms, {0, 1, 0, 0}, ms, 0);
    // The object count is printed on failure, which shows whether any car exists at all.
    EXPECT_TRUE(holds("Auto in 30..35")) << model.objects().size();
    EXPECT_TRUE(holds("Warnlicht=an"));
    EXPECT_FALSE(holds("Auto in 45..50"));
}

// Random bytes and shipped tasks with bytes changed, dropped or repeated: every one
// either reads or gets a message that names the file; nothing crashes or hangs.
TEST(TaskFile, FuzzedFilesReadOrGetAMessage)
{
    // The fixed seed 18 makes every run draw the same inputs, so a failure can be reproduced.
    QRandomGenerator random(18);
    std::vector<QByteArray> seeds;
    for (const QString& path : shippedTasks()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seeds.push_back(file.readAll());
    }
    // JSON punctuation, digits and fragments of state words, so that a replaced byte often leaves
    // the text close to valid.
    const QByteArray alphabet = "{}[]\":,0123456789.-eE truefalsnM1E9\nundicht<=>..";
    int read = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray text;
        // Rounds 0, 4, 8 and so on use fully random bytes, from 0 to 199 of them; the other rounds
        // mutate a copy of a shipped task.
        if (round % 4 == 0) {
            text.resize(random.bounded(200));
            for (char& c : text)
                c = char(random.bounded(256));
        } else {
            text = seeds[size_t(random.bounded(int(seeds.size())))];
            // One to five mutations, because the upper bound of bounded is exclusive; the loop
            // stops once the text is empty, since a position needs a non-empty range.
            for (int n = random.bounded(1, 6); n > 0 && !text.isEmpty(); --n) {
                const int at = random.bounded(int(text.size()));
                switch (random.bounded(3)) {
                case 0:
                    text[at] = alphabet[random.bounded(int(alphabet.size()))];
                    break;
                case 1:
                    // Drops 1 to 11 bytes; QByteArray::remove stops at the end of the data.
                    text.remove(at, random.bounded(1, 12));
                    break;
                default:
                    // Repeats up to 29 bytes in place, inserting a copy of the span that starts at
                    // the chosen position right before it.
                    text.insert(at, text.mid(at, random.bounded(1, 30)));
                    break;
                }
            }
        }
        QString error;
        if (parseTask(text, QStringLiteral("fuzz.json"), &error))
            ++read;
        else
            EXPECT_TRUE(error.startsWith(u"fuzz.json, Zeile ")) << error.toStdString();
    }
    // At least one mutated input must still read as a task, so that the rounds reach past the
    // first checks of the parser.
    EXPECT_GT(read, 0) << "some mutations keep a valid task";
}

}  // namespace
}  // namespace kelvor::checker
