// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_run.h"

#include "simulation/model_fault.h"
#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <QtCore/QRegularExpression>

namespace kelvor::runner {

namespace {

struct Press {
    int input;
    uint64_t from;
    uint64_t to;
};

// "E3@1500" (held 300 ms) or "E3@1500-2000".
std::optional<Press> parsePress(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[Ee]([1-8])@(\\d{1,9})(?:-(\\d{1,9}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const uint64_t from = m.captured(2).toULongLong();
    const uint64_t to = m.captured(3).isEmpty() ? from + 300 : m.captured(3).toULongLong();
    if (to <= from)
        return std::nullopt;
    return Press{m.captured(1).toInt(), from, to};
}

}  // namespace

std::vector<ModelOptionHelp> modelOptionHelp()
{
    return {
        {QStringLiteral("model"),
         QStringLiteral("Führt das Programm an einem Modell aus: einem eingebauten (%1) oder einer Modelldatei "
                        "(siehe models/README.md). Seine Sensoren schalten die Eingänge, seine Teile folgen den "
                        "Motoren, auf der Uhr des Ablaufs. Mit --virtual-time dauert jede Abfrage des Interface "
                        "1 ms und eine Wartezeit vergeht in Schritten von 10 ms, so sieht auch ein Programm ohne "
                        "DELAY das Modell sich bewegen.")
             .arg(simulation::builtInModelNames().join(QStringLiteral(", "))),
         QStringLiteral("NAME|DATEI")},
        {QStringLiteral("fault"),
         QStringLiteral("Baut einen Fehler ins Modell ein (mehrfach möglich): En=offen (klemmt offen), "
                        "En=geschlossen (klemmt geschlossen), En=prellt (flackert 20 ms nach jedem Wechsel), "
                        "En=blind (eine Lichtschranke, die nie unterbricht), Mn=blockiert, Mn=langsam (halbe "
                        "Geschwindigkeit)."),
         QStringLiteral("FEHLER")},
        {QStringLiteral("press"),
         QStringLiteral("Jemand hält den Eingang Ek von T bis U ms Modellzeit geschlossen (U fehlt: T+300), "
                        "z. B. einen Ruftaster. Mehrfach möglich."),
         QStringLiteral("Ek@T[-U]")},
        {QStringLiteral("max-ms"),
         QStringLiteral("Beendet den Ablauf nach T ms Programmzeit mit Rückgabewert 3, so lassen sich auch "
                        "endlose Programme prüfen."),
         QStringLiteral("T")},
    };
}

bool takeModelOption(const QString& name, const QString& value, ModelOptions* options, QString* error)
{
    if (name == u"--model") {
        if (value.trimmed().isEmpty()) {
            *error = QStringLiteral("--model: ein Modellname oder eine Modelldatei fehlt.");
            return false;
        }
        options->model = value;
    } else if (name == u"--fault") {
        QString why;
        if (!simulation::ModelFault::parse(value, &why)) {
            *error = QStringLiteral("--fault: ") + why;
            return false;
        }
        options->faults << value;
    } else if (name == u"--press") {
        if (!parsePress(value)) {
            *error = QStringLiteral("--press: „%1“ hat nicht die Form Ek@T oder Ek@T-U (k 1 bis 8, T < U in ms).")
                         .arg(value);
            return false;
        }
        options->presses << value;
    } else if (name == u"--max-ms") {
        bool ok = false;
        const qulonglong ms = value.toULongLong(&ok);
        if (!ok || ms == 0 || ms > 0x7FFFFFFFull) {
            *error = QStringLiteral("--max-ms: „%1“ ist keine Zahl von Millisekunden von 1 bis 2147483647.").arg(value);
            return false;
        }
        options->maxMs = uint32_t(ms);
    } else {
        return false;
    }
    return true;
}

bool installModel(const ModelOptions& options, simulation::SimulatedBox& box, const std::function<void(const QString&)>& write,
                  QString* error)
{
    if (options.model.isEmpty()) {
        if (!options.faults.isEmpty() || !options.presses.isEmpty()) {
            *error = QStringLiteral("--fault und --press brauchen --model.");
            return false;
        }
        return true;
    }
    const std::optional<simulation::ModelDescription> description = simulation::loadModel(options.model, error);
    if (!description)
        return false;
    auto model = std::make_unique<simulation::SceneModel>(*description);
    for (const QString& fault : options.faults) {
        QString ignored;
        model->addFault(*simulation::ModelFault::parse(fault, &ignored));
    }
    for (const QString& press : options.presses) {
        const Press p = *parsePress(press);
        model->addPress(p.input, p.from, p.to);
    }
    model->setEventListener([write](uint64_t ms, const QString& text) {
        write(QStringLiteral("model %1 @%2").arg(text).arg(ms));
    });
    box.setModel(std::move(model));
    return true;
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
  limit T                      (die Grenze von --max-ms ist erreicht)
)");
}

}  // namespace kelvor::runner
