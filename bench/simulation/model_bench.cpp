// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the scenes in the simulated box:
//   - the cost of one box call with and without a scene (the step is the difference),
//     for "Aufzug" with its cab moving and for a scene with 4 moving carriages and
//     8 sensors;
//   - the counter loop under kelvor-run --virtual-time with and without --model.
// Run: <dir>/bench/driver/model_bench

#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace kelvor::simulation;

// Nanoseconds per readInputs() of a box whose motors 1–4 turn right, the clock moving
// on 1 ms per call; the best of five rounds.
double nsPerCall(std::unique_ptr<SceneModel> model)
{
    uint64_t now = 0;
    SimulatedBox box([&now] { return now; });
    box.setModel(std::move(model));
    box.connect();
    for (int m = 1; m <= 4; ++m)
        box.writeMotor(m, 2);
    constexpr int kCalls = 1'000'000;
    double best = 1e18;
    volatile int32_t sink = 0;
    for (int round = 0; round < 5; ++round) {
        if (box.model())
            box.resetModel();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            ++now;
            sink = sink + box.readInputs();
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns / kCalls);
    }
    return best;
}

ModelDescription busyScene()
{
    ModelDescription d;
    d.name = QStringLiteral("Vier Schlitten");
    for (int m = 1; m <= 4; ++m) {
        ModelActuator a;
        a.kind = ModelActuator::Kind::Carriage;
        a.motor = m;
        a.name = QStringLiteral("S%1").arg(m);
        a.min = 0;
        a.max = 1e8;  // long enough never to reach the end
        a.speed = 10;
        d.actuators.push_back(a);
        ModelSensor s;
        s.kind = ModelSensor::Kind::Switch;
        s.input = m;
        s.name = QStringLiteral("Schalter %1").arg(m);
        s.actuator = a.name;
        s.from = 50;
        s.to = 5e7;
        d.sensors.push_back(s);
        ModelSensor p;
        p.kind = ModelSensor::Kind::Pulse;
        p.input = 4 + m;
        p.name = QStringLiteral("Impuls %1").arg(m);
        p.actuator = a.name;
        p.every = 0.5;
        d.sensors.push_back(p);
    }
    return d;
}

// Iterations per second of the counter loop under kelvor-run --virtual-time [extra].
double counterLoopRate(const QString& runner, const QStringList& extra)
{
    constexpr int kIterations = 2'000'000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zaehler.ffl"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("INIT COM1\r\nMOTOR 1 RECHTS\r\nINFOS\r\nWIEDERHOLE SOLANGE\r\nINC Z1 1\r\nBIS Z1> %1\r\n"
                              "MOTOR 1 AUS\r\nCLOSE\r\n")
                   .arg(kIterations - 1)
                   .toLatin1());
    file.close();
    double best = 1e18;
    for (int round = 0; round < 3; ++round) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(runner, QStringList{QStringLiteral("--virtual-time")} + extra + QStringList{path});
        process.waitForFinished(120000);
        best = std::min(best, double(clock.nsecsElapsed()) / 1e9);
    }
    return kIterations / best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const double bare = nsPerCall(nullptr);
    const double lift = nsPerCall(std::make_unique<SceneModel>(*loadModel(QStringLiteral("Aufzug"), &error)));
    const double busy = nsPerCall(std::make_unique<SceneModel>(busyScene()));
    std::printf("Box call (readInputs, motors running, clock +1 ms per call):\n");
    std::printf("  no scene                          %8.1f ns\n", bare);
    std::printf("  Aufzug (cab moving)               %8.1f ns   step %7.1f ns\n", lift, lift - bare);
    std::printf("  4 moving carriages, 8 sensors     %8.1f ns   step %7.1f ns\n", busy, busy - bare);

    const QString runner = QStringLiteral(KELVOR_RUN_BINARY);
    if (!runner.isEmpty()) {
        const double without = counterLoopRate(runner, {});
        const double with = counterLoopRate(runner, {QStringLiteral("--model"), QStringLiteral("Aufzug")});
        std::printf("Counter loop, kelvor-run --virtual-time (2,000,000 iterations, motor 1 running):\n");
        std::printf("  without --model                   %10.0f iterations/s\n", without);
        std::printf("  with --model Aufzug               %10.0f iterations/s   (%.1f %%)\n", with, 100.0 * with / without);
    }
    return 0;
}
