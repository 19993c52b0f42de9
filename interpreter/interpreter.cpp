#include "interpreter.h"

// FIXME: placeholder until the run loop is written.
namespace kelvor {
struct Interpreter::Impl {
    RunState& state;
    InterfaceLayer& layer;
    ProgramSource& source;
    ProtocolSink& protocol;
    InterpreterHost& host;
    bool stop = false;
};
Interpreter::Interpreter(RunState& state, InterfaceLayer& layer, ProgramSource& source, ProtocolSink& protocol,
                         InterpreterHost& host)
    : d(new Impl{state, layer, source, protocol, host})
{
}
Interpreter::~Interpreter() = default;
void Interpreter::interpret()
{
    d->protocol.clear();
    d->protocol.append(QStringLiteral("Ablaufprotokoll / Fehlermeldungen:"));
    d->state.resetForRun();
}
void Interpreter::schleifen_ende() {}
void Interpreter::requestStop(bool stop)
{
    d->stop = stop;
}
bool Interpreter::stopRequested() const
{
    return d->stop;
}
}  // namespace kelvor
