// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the scene drawing in the simulated interface window: processor time of
// the whole process over 10 s while a scene moves (the belt of "Sortieranlage" runs
// all the time), beside 10 s with no scene, and the frames drawn meanwhile. Run it on
// a real display (Xvfb) to count the painting: DISPLAY=:92 scene_animation_bench.
// With --shots DIR it instead saves a picture of each built-in scene in motion.

#include "app/simulator/scene_panel.h"
#include "app/simulator/scene_view.h"
#include "app/simulator/simulated_box_window.h"
#include "simulation/model_file.h"
#include "simulation/simulated_box.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

using namespace kelvor;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A motor command at a moment of the scene's time.
struct Step {
    int atMs;
    int motor;
    int code;
};

// Feeds the box as the main window's motor refresh would (every 100 ms), following
// [steps]; counts the frames that the scene view paints.
class Driving : public QObject {
public:
    Driving(simulation::SimulatedBox& box, std::vector<Step> steps)
        : m_box(box)
        , m_steps(std::move(steps))
    {
        m_clock.start();
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, [this] { feed(); });
        m_timer.start();
        feed();
    }

private:
    void feed()
    {
        for (const Step& s : m_steps) {
            if (s.atMs <= m_clock.elapsed())
                m_codes[size_t(s.motor - 1)] = s.code;
        }
        for (int m = 1; m <= 4; ++m)
            m_box.writeMotor(m, m_codes[size_t(m - 1)]);
        m_box.readInputs();
    }

    simulation::SimulatedBox& m_box;
    std::vector<Step> m_steps;
    std::array<int, 4> m_codes{};
    QElapsedTimer m_clock;
    QTimer m_timer;
};

class FrameCounter : public QObject {
public:
    int frames = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++frames;
        return false;
    }
};

void choose(SimulatedBoxWindow& window, const QString& scene)
{
    window.scenePanel()->chooseModel(scene);
}

int shots(const QString& dir)
{
    QDir().mkpath(dir);
    struct Shot {
        const char* scene;
        const char* file;
        int atMs;
        std::vector<Step> steps;
    };
    const std::vector<Shot> list = {
        {"Ampel", "scene_ampel.png", 600, {{0, 1, 1}, {0, 2, 1}}},
        {"Aufzug", "scene_aufzug.png", 2600, {{0, 1, 2}}},
        {"Schranke", "scene_schranke.png", 3000, {{2200, 1, 2}, {2700, 1, 0}}},
        {"Sortieranlage", "scene_sortieranlage.png", 3700, {{0, 1, 2}, {3000, 1, 0}, {3000, 2, 2}}},
        {"Garagentor", "scene_garagentor.png", 8200, {{0, 2, 1}, {0, 1, 2}, {3900, 1, 0}}},
        {"Aufzug", "scene_aufzug_crash.png", 5600, {{0, 1, 2}}},
    };
    for (const Shot& shot : list) {
        simulation::SimulatedBox box;
        box.connect();
        SimulatedBoxWindow window(box);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::printf("the window was not shown on %s\n", qPrintable(QGuiApplication::platformName()));
            return 1;
        }
        choose(window, QString::fromLatin1(shot.scene));
        Driving driving(box, shot.steps);
        QTest::qWait(shot.atMs);
        const QString path = dir + u'/' + QString::fromLatin1(shot.file);
        window.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == u"--shots")
        return shots(args[2]);

    constexpr int kSeconds = 10;
    std::printf("Scene animation in the simulated interface window, %d s each (platform %s)\n", kSeconds,
                qPrintable(QGuiApplication::platformName()));
    for (const char* scene : {"", "Sortieranlage"}) {
        simulation::SimulatedBox box;
        box.connect();
        SimulatedBoxWindow window(box);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::printf("the window was not shown on %s\n", qPrintable(QGuiApplication::platformName()));
            return 1;
        }
        choose(window, QString::fromLatin1(scene));
        FrameCounter counter;
        if (auto* view = window.findChild<SceneView*>())
            view->installEventFilter(&counter);
        Driving driving(box, {{0, 1, 2}});
        QTest::qWait(500);
        counter.frames = 0;
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(kSeconds * 1000);
        const double cpu = cpuSeconds() - cpu0;
        const double seconds = double(wall.elapsed()) / 1000.0;
        std::printf("  %-14s  processor %5.2f %% of a core, %5.1f frames per second\n",
                    *scene ? scene : "no scene", 100.0 * cpu / seconds, double(counter.frames) / seconds);
    }
    return 0;
}
