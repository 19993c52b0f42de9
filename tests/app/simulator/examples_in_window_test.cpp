// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The example programs in the main window, run the way their comments tell the user:
// with the switches of the simulated interface window and the window's own buttons.

#include "app/simulator/scene_panel.h"
#include "tests/app/simulator/both_windows_fixture.h"
#include "tests/tools/examples/examples.h"

#include "files/program_file.h"
#include "simulation/scene_model.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace kelvor::test {
namespace {

class ExamplesInWindowTest : public BothWindowsTest {
protected:
    // Loads examples/[file] into the editor; it must show every file line unwrapped.
    void load(const char* file)
    {
        const QString path = examplesDir() + u'/' + QLatin1String(file);
        m_lines = readProgramFile(path);
        window->loadFile(path);
        ASSERT_EQ(window->program().lineCount(), m_lines.size()) << file << ": the editor wraps a line";
    }

    // Loads and runs examples/[file]; the run must end normally, without a line the
    // interpreter refused and with its leading comments echoed.
    void runExample(const char* file)
    {
        load(file);
        click("BStart");
        const QStringList lines = protocol();
        EXPECT_EQ(lines.last(), kInterpretStopp) << lines.join(u'\n').toStdString();
        for (const QString& line : lines)
            EXPECT_FALSE(line.startsWith(QStringLiteral("Fehler in Zeile"))) << line.toStdString();
        for (const QString& line : m_lines) {
            if (!line.startsWith(u'#'))
                break;
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        }
        EXPECT_TRUE(boxes.shown.empty() || std::all_of(boxes.shown.begin(), boxes.shown.end(), [](const auto& shown) {
            return shown.title != kInterfaceProblemTitle;
        })) << "the interface did not open";
    }

    // The codes that [motor] was switched to, in order; the motor refresh repeats the
    // current code, and repeats are left out.
    std::vector<uint32_t> changes(uint32_t motor) const
    {
        std::vector<uint32_t> codes;
        uint32_t current = 0;
        for (const LayerSpy::Motor& sent : spy.motors) {
            if (sent.motor == motor && sent.code != current) {
                current = sent.code;
                codes.push_back(current);
            }
        }
        return codes;
    }
    // [codes] [times] times over.
    static std::vector<uint32_t> repeated(std::vector<uint32_t> codes, int times)
    {
        std::vector<uint32_t> all;
        for (int i = 0; i < times; ++i)
            all.insert(all.end(), codes.begin(), codes.end());
        return all;
    }

    // Runs [action] as soon as the running program serves events after [ms].
    void during(int ms, std::function<void()> action) { QTimer::singleShot(ms, window.get(), std::move(action)); }

    QWidget* input(int n) { return simChild(QStringLiteral("inputE%1").arg(n)); }

    StepClock clock{50};

private:
    QStringList m_lines;
};

TEST_F(ExamplesInWindowTest, EveryExampleFitsTheEditorUnwrapped)
{
    makeWindows();
    for (const char* file : kExampleFiles)
        load(file);
}

TEST_F(ExamplesInWindowTest, Motoren)
{
    makeWindows(&clock);
    runExample("motoren.ffl");
    EXPECT_EQ(changes(1), (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(changes(2), (std::vector<uint32_t>{2, 0}));
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(simChild<QLabel>(QStringLiteral("labelOpen"))->text(), QStringLiteral("Interface geschlossen"));
}

TEST_F(ExamplesInWindowTest, Zaehler)
{
    makeWindows(&clock);
    runExample("zaehler.ffl");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Variable 1 hat den Wert 6"));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Variable 2 hat den Wert -58"));
}

TEST_F(ExamplesInWindowTest, BedingungWithE3Latched)
{
    makeWindows(&clock);
    QTest::mouseClick(input(3), Qt::RightButton);
    runExample("bedingung.ffl");
    EXPECT_EQ(changes(1), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(changes(2), std::vector<uint32_t>{});
}

TEST_F(ExamplesInWindowTest, BedingungWithE3Open)
{
    makeWindows(&clock);
    runExample("bedingung.ffl");
    EXPECT_EQ(changes(1), std::vector<uint32_t>{});
    EXPECT_EQ(changes(2), (std::vector<uint32_t>{1, 0}));
}

TEST_F(ExamplesInWindowTest, SchleifeEingangEndsWhenE1IsHeld)
{
    makeWindows(&clock);
    during(100, [this] { QTest::mousePress(input(1), Qt::LeftButton); });
    runExample("schleife_eingang.ffl");
    QTest::mouseRelease(input(1), Qt::LeftButton);
    const std::vector<uint32_t> blinks = changes(1);
    ASSERT_GE(blinks.size(), 2u);
    EXPECT_EQ(blinks, repeated({1, 0}, int(blinks.size() / 2)));
    EXPECT_EQ(box.inputs(), 0u);
}

TEST_F(ExamplesInWindowTest, TasterBeepsAfterE2WasPushedAndLetGo)
{
    makeWindows(&clock);
    during(60, [this] { QTest::mousePress(input(2), Qt::LeftButton); });
    // Let go once the program has seen E2 closed and waits for it to open.
    QTimer letGo;
    QObject::connect(&letGo, &QTimer::timeout, [this, &letGo] {
        if (protocol().contains(QStringLiteral("Ende der Schleife. Abbruchbedingung erfüllt!"))) {
            QTest::mouseRelease(input(2), Qt::LeftButton);
            letGo.stop();
        }
    });
    letGo.start(10);
    runExample("taster.ffl");
    EXPECT_EQ(sound.beeps, 1);
}

TEST_F(ExamplesInWindowTest, SchleifeZaehler)
{
    makeWindows(&clock);
    runExample("schleife_zaehler.ffl");
    EXPECT_EQ(changes(1), repeated({2, 0}, 3));
}

TEST_F(ExamplesInWindowTest, SchleifeAbbruchEndsOnTheAbortButton)
{
    makeWindows(&clock);
    during(100, [this] {
        EXPECT_EQ(motorText(1), QStringLiteral("links"));
        click("BBreak");
    });
    runExample("schleife_abbruch.ffl");
    EXPECT_TRUE(window->state().AbbruchFlag);
    EXPECT_EQ(changes(1), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(motorText(1), QStringLiteral("aus"));
}

TEST_F(ExamplesInWindowTest, Verschachtelt)
{
    makeWindows(&clock);
    runExample("verschachtelt.ffl");
    EXPECT_EQ(changes(1), repeated({1, 0}, 2));
    EXPECT_EQ(changes(2), repeated({2, 0}, 6));
    EXPECT_EQ(window->state().Zaehler[1], 2);
    EXPECT_EQ(window->state().Zaehler[2], 3);
}

TEST_F(ExamplesInWindowTest, Ton)
{
    makeWindows(&clock);
    runExample("ton.ffl");
    EXPECT_EQ(sound.tones, (std::vector<uint16_t>{4561, 4063, 3620, 3417, 3044, 0}));
    EXPECT_EQ(sound.beeps, 1);
}

// The examples that run a scene by themselves, in the window with their scene
// chosen and the box on the window's clock: each reading of the inputs costs [step]
// ms of model time, so the program sees its sensors only that often, as in a busy
// window. The scene starts with "&Start", and the example does its job without a crash.
class SharedClock final : public Clock {
public:
    SharedClock(uint64_t& now, uint32_t step)
        : m_now(now)
        , m_step(step)
    {
    }
    uint32_t tickCount() override { return uint32_t(m_now += m_step); }

private:
    uint64_t& m_now;
    uint32_t m_step;
};

struct SceneExample {
    const char* file;
    const char* scene;
    const char* done;  // the scene's event that shows the job done
    uint32_t step;
};

class SceneExampleInWindow : public ExamplesInWindowTest, public testing::WithParamInterface<SceneExample> {};

TEST_P(SceneExampleInWindow, DoesItsJobWhenTheWindowReadsSlowly)
{
    const SceneExample& c = GetParam();
    SharedClock shared(now, c.step);
    makeWindows(&shared);
    QStringList events;
    ASSERT_TRUE(simulated->scenePanel()->chooseModel(QString::fromLatin1(c.scene)));
    box.model()->setEventListener([&events](uint64_t, const QString& text) { events << text; });
    now += 5000;  // the pupil reads the task first
    box.stepModel();
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    runExample(c.file);
    EXPECT_EQ(box.model()->crash(), QString()) << protocol().join(u'\n').toStdString() << events.join(u',').toStdString();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [&](const QString& e) { return e.contains(QLatin1String(c.done)); }))
        << events.join(u',').toStdString() << "\n" << protocol().join(u'\n').toStdString();
    box.model()->setEventListener({});
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneExampleInWindow,
                         testing::Values(SceneExample{"schranke.ffl", "Schranke", "switch E4 off", 10},
                                         SceneExample{"schranke.ffl", "Schranke", "switch E4 off", 20},
                                         SceneExample{"sortieranlage.ffl", "Sortieranlage", "part sorted", 10},
                                         SceneExample{"sortieranlage.ffl", "Sortieranlage", "part sorted", 20}),
                         [](const testing::TestParamInfo<SceneExample>& param) {
                             return std::string(param.param.scene) + std::to_string(param.param.step) + "ms";
                         });

}  // namespace
}  // namespace kelvor::test
