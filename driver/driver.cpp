// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver.h"

#include "simulated_box.h"

#include <grp.h>
#include <sys/stat.h>

namespace kelvor::driver {

namespace {

// The simulated box seen through the Box interface.
class SimulatedConnection final : public Box {
public:
    explicit SimulatedConnection(SimulatedBox& box)
        : m_box(box)
    {
    }
    void close() override { m_box.disconnect(); }
    int32_t inputs() override { return m_box.readInputs(); }
    int32_t analog(int32_t channel) override { return m_box.readAnalog(channel); }
    void setMotor(int32_t motor, int32_t code) override { m_box.writeMotor(motor, code); }
    void clearMotors() override { m_box.writeAllOff(); }

private:
    SimulatedBox& m_box;
};

}  // namespace

PortMap::PortMap()
{
    for (int n = 1; n <= 4; ++n)
        m_names.insert(QStringLiteral("COM%1").arg(n), PortTarget::device(QStringLiteral("/dev/ttyS%1").arg(n - 1)));
}

void PortMap::map(const QString& name, PortTarget target)
{
    m_names.insert(name.toUpper(), std::move(target));
}

void PortMap::simulateAll()
{
    for (int n = 1; n <= 4; ++n)
        map(QStringLiteral("COM%1").arg(n), PortTarget::simulated());
}

bool PortMap::parseMapping(const QString& mapping)
{
    const qsizetype eq = mapping.indexOf(u'=');
    if (eq <= 0 || eq == mapping.size() - 1)
        return false;
    const QString name = mapping.left(eq).trimmed();
    const QString target = mapping.mid(eq + 1).trimmed();
    if (name.isEmpty() || target.isEmpty())
        return false;
    map(name, target.compare(u"SIM", Qt::CaseInsensitive) == 0 ? PortTarget::simulated() : PortTarget::device(target));
    return true;
}

std::optional<PortTarget> PortMap::resolve(const QString& portName) const
{
    if (portName.compare(u"SIM", Qt::CaseInsensitive) == 0)
        return PortTarget::simulated();
    const auto it = m_names.constFind(portName.toUpper());
    if (it != m_names.constEnd())
        return *it;
    if (portName.startsWith(u'/'))
        return PortTarget::device(portName);
    return std::nullopt;
}

Driver::Driver(SimulatedBox& simulated)
    : m_simulated(simulated)
{
}

Driver::~Driver()
{
    // Closing a box switches its motors off first, whoever forgot to.
    if (m_box)
        m_box->close();
}

int32_t Driver::openInterface(const char* port)
{
    const QString name = QString::fromLatin1(port ? port : "");
    // A box whose device vanished (unplugged adapter) is replaced without a close,
    // so that plugging it in again and pressing "Init" is enough.
    if (m_box && m_box->lost())
        closeInterface();
    if (m_box)
        return fail(OpenFailure::AlreadyOpen, QStringLiteral("Das Interface ist bereits geöffnet."));
    const std::optional<PortTarget> target = m_ports.resolve(name);
    if (!target)
        return fail(OpenFailure::UnknownPort, QStringLiteral("Unbekannter Anschluss „%1“.").arg(name));
    if (target->kind == PortTarget::Kind::Simulated) {
        if (!m_simulated.connect())
            return fail(OpenFailure::AlreadyOpen, QStringLiteral("Das simulierte Interface ist bereits geöffnet."));
        m_box = std::make_unique<SimulatedConnection>(m_simulated);
    } else {
        m_lastDevice = target->devicePath;
        QString error;
        OpenFailure failure = OpenFailure::None;
        m_box = openSerialBox(target->devicePath, &error, &failure, m_serialObserver);
        if (!m_box)
            return fail(failure == OpenFailure::None ? OpenFailure::NoDevice : failure, error);
    }
    m_lastError.clear();
    m_lastFailure = OpenFailure::None;
    m_lossNoted = false;
    return 0;
}

void Driver::noteLoss()
{
    if (m_lossNoted || !m_box || !m_box->lost())
        return;
    m_lossNoted = true;
    m_lossReason = m_box->lossCause() == LossCause::HungUp
        ? QStringLiteral("Die Verbindung zu %1 ist abgerissen (Gerät getrennt).").arg(m_lastDevice)
        : QStringLiteral("Das Interface an %1 antwortet nicht mehr.").arg(m_lastDevice);
    ++m_lossCount;
}

QString Driver::failureReason() const
{
    if (m_lastFailure == OpenFailure::Permission)
        return m_lastError + u' ' + accessHint();
    return m_lastError;
}

int32_t Driver::fail(OpenFailure failure, QString message)
{
    m_lastFailure = failure;
    m_lastError = std::move(message);
    return IF_ERROR;
}

QString Driver::accessHint() const
{
    QString group = QStringLiteral("dialout");
    struct stat info {};
    if (!m_lastDevice.isEmpty() && ::stat(m_lastDevice.toLocal8Bit().constData(), &info) == 0 && info.st_gid != 0) {
        if (const struct group* entry = ::getgrgid(info.st_gid))
            group = QString::fromLocal8Bit(entry->gr_name);
    }
    return QStringLiteral("Zugriff auf serielle Anschlüsse haben Mitglieder der Gruppe %1. "
                          "Abhilfe: sudo usermod -a -G %1 $USER eingeben, danach ab- und wieder anmelden.")
        .arg(group);
}

int32_t Driver::closeInterface()
{
    if (m_box) {
        m_box->close();
        m_box.reset();
    }
    return 0;
}

int32_t Driver::getInputs()
{
    if (!m_box)
        return IF_ERROR;
    const int32_t word = m_box->inputs();
    noteLoss();
    return word;
}

int32_t Driver::getInput(int32_t input)
{
    if (input < 1 || input > 32)
        return 0;
    const int32_t word = getInputs();
    if (word == IF_ERROR)
        return 0;
    return (uint32_t(word) >> (input - 1)) & 1u ? -1 : 0;
}

int32_t Driver::getAnalog(int32_t channel)
{
    if (!m_box || channel < 0 || channel > 1)
        return 0;
    const int32_t value = m_box->analog(channel);
    noteLoss();
    return value == IF_ERROR ? 0 : value;
}

int32_t Driver::setMotor(int32_t motor, int32_t code)
{
    if (m_box && motor >= 1 && motor <= 4 && code >= 0 && code <= 2) {
        m_box->setMotor(motor, code);
        noteLoss();
    }
    return 0;
}

int32_t Driver::clearMotors()
{
    if (m_box) {
        m_box->clearMotors();
        noteLoss();
    }
    return 0;
}

Driver& defaultDriver()
{
    static SimulatedBox box;
    static Driver driver(box);
    return driver;
}

Driver& driverOf(InterfaceBlock& block)
{
    return block.driver ? *block.driver : defaultDriver();
}

}  // namespace kelvor::driver

using kelvor::driver::Driver;

namespace {
Driver& driverOf(InterfaceBlock* block)
{
    return block ? kelvor::driver::driverOf(*block) : kelvor::driver::defaultDriver();
}
}  // namespace

extern "C" {

int32_t OpenInterface(InterfaceBlock* block, const char* port)
{
    return driverOf(block).openInterface(port);
}

int32_t CloseInterface(InterfaceBlock* block)
{
    return driverOf(block).closeInterface();
}

int32_t GetInputs(InterfaceBlock* block)
{
    return driverOf(block).getInputs();
}

int32_t GetInput(InterfaceBlock* block, int32_t input)
{
    return driverOf(block).getInput(input);
}

int32_t GetAnalog(InterfaceBlock* block, int32_t channel)
{
    return driverOf(block).getAnalog(channel);
}

int32_t SetMotor(InterfaceBlock* block, int32_t motor, int32_t code)
{
    return driverOf(block).setMotor(motor, code);
}

int32_t ClearMotors(InterfaceBlock* block)
{
    return driverOf(block).clearMotors();
}

}  // extern "C"
