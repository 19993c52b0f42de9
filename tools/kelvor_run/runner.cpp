// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner.h"

#include "app/program_file.h"
#include "device/interface_layer.h"
#include "driver/driver.h"
#include "driver/simulated_box.h"
#include "interpreter/interpreter.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace kelvor::runner {

namespace {

void writeLine(std::FILE* file, const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), file);
    std::fputc('\n', file);
    std::fflush(file);
}

// The program file's lines, one program line each, read at every use.
class ListSource final : public ProgramSource {
public:
    explicit ListSource(QStringList lines)
        : m_lines(std::move(lines))
    {
    }
    int lineCount() override { return int(m_lines.size()); }
    QString line(int index) override { return index >= 0 && index < m_lines.size() ? m_lines[index] : QString(); }

private:
    QStringList m_lines;
};

// Every protocol line at once on standard output; a terminal cannot take lines back,
// so emptying writes nothing.
class StreamProtocol final : public ProtocolSink {
public:
    explicit StreamProtocol(std::FILE* out)
        : m_out(out)
    {
    }
    void clear() override {}
    void append(const QString& line) override { writeLine(m_out, line); }

private:
    std::FILE* m_out;
};

// The --events lines; silent unless enabled.
class EventLog final : public LayerObserver {
public:
    EventLog(std::FILE* err, bool enabled)
        : m_err(err)
        , m_enabled(enabled)
    {
    }
    void write(const QString& line)
    {
        if (m_enabled)
            writeLine(m_err, line);
    }
    void interfaceOpened(const QString& port, bool ok) override
    {
        write(QStringLiteral("open ") + port + (ok ? QStringLiteral(" ok") : QStringLiteral(" failed")));
    }
    void interfaceClosed() override { write(QStringLiteral("close")); }
    void motorsCleared() override { write(QStringLiteral("clear")); }
    void motorSet(uint32_t motor, uint32_t code) override
    {
        write(QStringLiteral("motor %1 %2").arg(motor).arg(code));
    }
    void waitStarted(uint32_t ms) override { write(QStringLiteral("wait %1").arg(ms)); }

private:
    std::FILE* m_err;
    bool m_enabled;
};

class EventSound final : public SoundOutput {
public:
    explicit EventSound(EventLog& log)
        : m_log(log)
    {
    }
    void setTone(uint16_t divisor) override
    {
        if (divisor == 0)
            m_log.write(QStringLiteral("tone off"));
        else
            m_log.write(QStringLiteral("tone %1").arg(std::lround(kToneClockHz / divisor)));
    }
    void beep() override { m_log.write(QStringLiteral("beep")); }

private:
    EventLog& m_log;
};

// Boxes need nobody to press OK: their text goes to the event log and the run goes on.
class RunnerHost final : public InterpreterHost {
public:
    RunnerHost(InterfaceLayer& layer, EventLog& log, std::FILE* err)
        : m_layer(layer)
        , m_log(log)
        , m_err(err)
    {
    }
    void init(const QString& port) override
    {
        if (m_layer.IfOpen(port) != IF_ERROR)
            return;
        m_log.write(QStringLiteral("box ") + kInterfaceProblemText);
        // A missing permission is the one failure the user can mend at once: say how.
        const driver::Driver* drv = m_layer.block().driver;
        if (drv && drv->lastFailure() == driver::OpenFailure::Permission)
            writeLine(m_err, QStringLiteral("kelvor-run: ") + drv->lastError() + u' ' + drv->accessHint());
    }
    void setMotorRefreshInterval(uint32_t ms) override { m_log.write(QStringLiteral("interval %1").arg(ms)); }
    void showMessage(const QString& text) override { m_log.write(QStringLiteral("message ") + text); }
    void beep() override { m_log.write(QStringLiteral("beep")); }

private:
    InterfaceLayer& m_layer;
    EventLog& m_log;
    std::FILE* m_err;
};

class SteadyClock final : public Clock {
public:
    uint32_t tickCount() override { return uint32_t(driver::steadyMilliseconds()); }
};

class VirtualClock final : public Clock {
public:
    uint32_t now = 0;
    uint32_t tickCount() override { return now; }
};

// There are no window events. A real wait sleeps in steps of at most 10 ms, so the
// inputs are polled about that often; virtual time just moves the clock on.
class RunnerPump final : public EventPump {
public:
    explicit RunnerPump(VirtualClock* virtualClock)
        : m_virtual(virtualClock)
    {
    }
    void processEvents() override {}
    void idle(uint32_t maxMs) override
    {
        if (m_virtual) {
            m_virtual->now += maxMs;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(maxMs, 10)));
    }

private:
    VirtualClock* m_virtual;
};

class NoEscape final : public EscapeKey {
public:
    bool escapePressed() override { return false; }
};

bool parseWord(const QString& text, uint32_t* word)
{
    bool ok = false;
    qulonglong value = 0;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        const QString digits = text.mid(2);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return false;
        }
        value = digits.toULongLong(&ok, 16);
    } else {
        if (text.isEmpty())
            return false;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        value = text.toULongLong(&ok, 10);
    }
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    *word = uint32_t(value);
    return true;
}

}  // namespace

bool parseInputWords(const QString& text, std::vector<uint32_t>* words)
{
    std::vector<uint32_t> result;
    for (const QString& part : text.split(u',')) {
        uint32_t word = 0;
        if (!parseWord(part.trimmed(), &word))
            return false;
        result.push_back(word);
    }
    *words = std::move(result);
    return true;
}

QString usageText()
{
    return QStringLiteral(
        "usage: kelvor-run [--inputs W1,W2,...] [--virtual-time] [--events] [--port COMn=DEVICE]... [--simulate] "
        "PROGRAM.ffl");
}

QString helpText()
{
    return usageText() + QStringLiteral(R"(

Runs a Kelvor program file once, as the start button would, on the simulated
interface box, and writes its run protocol to standard output: every line in
UTF-8 followed by a line feed as soon as it is written, starting with
"Ablaufprotokoll / Fehlermeldungen:".

The file is read like the program window reads it: code page 1252, a line ends
at CR (CR LF is one end), a lone LF is a character of its line, Ctrl+Z ends the
file, and the last line needs no end. Each line of the file is one program line.

Options:
  --inputs W1,W2,...   the input words that successive readings of the digital
                       inputs return while the box is open (decimal or 0x-hex;
                       bit k-1 is input Ek). Every reading takes the next word,
                       the polls inside a wait included; the last word repeats.
                       Default: 0.
  --virtual-time       waits take no real time: the clock jumps to their end,
                       so long DELAYs run at once and deterministically.
  --events             writes every effect on the outside world to standard
                       error, one line each, in order:
                         open PORT ok | open PORT failed | close | clear
                         motor N CODE          (each motor command sent)
                         wait MS               (each wait, MS unsigned)
                         tone HZ | tone off    (the speaker tone)
                         beep
                         message TEXT          (the ZEIGE WERT box)
                         box TEXT              (the interface problem box)
                         interval MS           (the motor refresh period)
                       Boxes need nobody to press OK: the run goes on.
  --port COMn=DEVICE   lets port COMn of the program reach a serial interface
                       on DEVICE (for example /dev/ttyUSB0) instead of the
                       simulated box; COMn=SIM maps it back. Repeatable.
  --simulate           COM1 to COM4 lead to the simulated box (the default).
  --help               shows this text.

Escape is never pressed, so in real time a wait of 2^31 ms or more (DELAY with
a negative counter) does not end. With --virtual-time the clock jumps on and
such a wait ends too, except a wait of 4294967295 ms (a counter holding -1),
which only Escape could end.

Exit status: 0 when the run ends normally; 1 on a number conversion error
(standard error then shows "error: " and the error box text); 2 when the file
cannot be read (its message on standard error) or the arguments are wrong.
)");
}

Parsed parseArguments(const QStringList& args, Options* options, QString* error)
{
    Options result;
    bool haveProgram = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg.startsWith(u"--") && arg.size() > 2) {
            QString name = arg;
            QString value;
            bool hasValue = false;
            const qsizetype eq = arg.indexOf(u'=');
            if (eq > 0) {
                name = arg.left(eq);
                value = arg.mid(eq + 1);
                hasValue = true;
            }
            const bool takesValue = name == u"--inputs" || name == u"--port";
            if (takesValue && !hasValue) {
                if (i + 1 >= args.size()) {
                    *error = QStringLiteral("option %1 needs a value").arg(name);
                    return Parsed::Error;
                }
                value = args[++i];
                hasValue = true;
            }
            if (!takesValue && hasValue) {
                *error = QStringLiteral("option %1 takes no value").arg(name);
                return Parsed::Error;
            }
            if (name == u"--help") {
                return Parsed::Help;
            } else if (name == u"--virtual-time") {
                result.virtualTime = true;
            } else if (name == u"--events") {
                result.events = true;
            } else if (name == u"--simulate") {
                // The default: COM1 to COM4 lead to the simulated box.
            } else if (name == u"--inputs") {
                if (!parseInputWords(value, &result.inputs)) {
                    *error = QStringLiteral("--inputs: '%1' is not a list of decimal or 0x-hex 32-bit words")
                                 .arg(value);
                    return Parsed::Error;
                }
            } else if (name == u"--port") {
                driver::PortMap check;
                if (!check.parseMapping(value)) {
                    *error = QStringLiteral("--port: '%1' is not of the form COMn=DEVICE").arg(value);
                    return Parsed::Error;
                }
                result.portMappings << value;
            } else {
                *error = QStringLiteral("unknown option %1").arg(arg);
                return Parsed::Error;
            }
            continue;
        }
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg == u"-h") {
            return Parsed::Help;
        }
        if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return Parsed::Error;
        }
        if (haveProgram) {
            *error = QStringLiteral("only one program file can be run");
            return Parsed::Error;
        }
        result.programPath = arg;
        haveProgram = true;
    }
    if (!haveProgram) {
        *error = QStringLiteral("no program file given");
        return Parsed::Error;
    }
    *options = std::move(result);
    return Parsed::Run;
}

int run(const Options& options, std::FILE* out, std::FILE* err)
{
    QStringList lines;
    try {
        lines = readProgramFile(options.programPath);
    } catch (const FileError& e) {
        writeLine(err, errorBoxText(e.message()));
        return kExitUsageOrFile;
    }

    VirtualClock virtualClock;
    SteadyClock steadyClock;
    Clock& clock = options.virtualTime ? static_cast<Clock&>(virtualClock) : steadyClock;
    RunnerPump pump(options.virtualTime ? &virtualClock : nullptr);
    NoEscape escape;
    EventLog log(err, options.events);
    EventSound sound(log);

    driver::SimulatedBox box;
    driver::Driver drv(box);
    drv.ports().simulateAll();
    for (const QString& mapping : options.portMappings)
        drv.ports().parseMapping(mapping);
    if (!options.inputs.empty())
        box.setInputSequence(options.inputs);
    InterfaceBlock block{&drv};

    RunState state;
    InterfaceLayer layer(block, state.MotorZustand, {&clock, &escape, &pump, &sound});
    layer.setObserver(&log);
    ListSource source(std::move(lines));
    StreamProtocol protocol(out);
    RunnerHost host(layer, log, err);
    Interpreter interpreter(state, layer, source, protocol, host);
    try {
        interpreter.interpret();
    } catch (const ConversionError& e) {
        writeLine(err, QStringLiteral("error: ") + errorBoxText(e.message()));
        return kExitConversionError;
    }
    return kExitOk;
}

int runMain(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Options options;
    QString error;
    switch (parseArguments(args, &options, &error)) {
    case Parsed::Help:
        writeLine(stdout, helpText());
        return kExitOk;
    case Parsed::Error:
        writeLine(stderr, QStringLiteral("kelvor-run: ") + error);
        writeLine(stderr, usageText());
        return kExitUsageOrFile;
    case Parsed::Run:
        break;
    }
    return run(options, stdout, stderr);
}

}  // namespace kelvor::runner
