// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_run.h"

#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

namespace kelvor::runner {

// With no model, faults and presses cannot be used, and the call succeeds without touching the
// box. Otherwise the loaded description becomes a scene with every fault and press added in
// command-line order; the scene reports its events through [event] and is then handed to the box,
// which owns it from then on.
bool installModel(const ModelOptions& options, simulation::SimulatedBox& box,
                  const std::function<void(uint64_t ms, const QString& text)>& event, QString* error)
{
    if (options.model.isEmpty()) {
        if (!options.faults.empty() || !options.presses.empty()) {
            *error = QStringLiteral("--fault und --press brauchen --model.");
            return false;
        }
        return true;
    }
    const std::optional<simulation::ModelDescription> description = simulation::loadModel(options.model, error);
    // When loading fails, the call returns false with [error] as loadModel left it.
    if (!description)
        return false;
    auto model = std::make_unique<simulation::SceneModel>(*description);
    for (const simulation::ModelFault& fault : options.faults)
        model->addFault(fault);
    for (const Press& press : options.presses)
        model->addPress(press.input, press.fromMs, press.toMs);
    model->setEventListener(event);
    box.setModel(std::move(model));
    return true;
}

// Only the prefixes count: "crash TEXT" and "jam NAME Mn" are failures, while switch, lamp and
// arrival events are not.
bool isSceneFailure(const QString& text)
{
    return text.startsWith(QStringLiteral("crash ")) || text.startsWith(QStringLiteral("jam "));
}

QString modelEventHelp()
{
    return QStringLiteral(R"(Mit --model kommen die Ereignisse des Modells zwischen die anderen, jedes mit
seiner Modellzeit MS in Millisekunden seit dem Start:
  model switch Ek on|off @MS   (ein Eingang, den das Modell schaltet)
  model lamp NAME on|off @MS
  model crash TEXT @MS         (angestoßen oder ein Unfall)
  model jam NAME Mn @MS        (angetrieben, aber blockiert)
  model arrival NAME @MS       (ein Teil, ein Zug, ein Auto kommt)
  model EREIGNIS @MS           (wie das Modell es nennt: part sorted, ...)
Mit --model enden auch alle anderen Ereigniszeilen mit ihrer Modellzeit, etwa
"motor 1 2 @1500" oder "wait 1000 @2000".
)");
}

}  // namespace kelvor::runner
