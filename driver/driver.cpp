// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver.h"

#include "serial_box.h"

#include <grp.h>
#include <sys/stat.h>

namespace kelvor::driver {

// Implements the interface driver: it keeps at most one open Box, sends each port name through
// PortMap to either the simulated BoxSource or a SerialBox, and records why an opening failed or
// why an open box was lost. Every call that reaches the box then calls noteLoss(), so a loss is
// counted right after the call that revealed it. The C functions at the end pick the driver of
// their block, or the default driver for a null block or a null driver pointer, and return its
// result unchanged. Until openInterface() succeeds, reads give IF_ERROR or 0 and motor calls do
// nothing.
Driver::~Driver()
{
    // Closing a box switches its motors off first, whoever forgot to.
    if (m_box)
        m_box->close();
}

int32_t Driver::openInterface(const char* port)
{
    // A null port becomes the empty name, so it goes through resolve() like any other text instead
    // of being read through a null pointer.
    const QString name = QString::fromLatin1(port ? port : "");
    // A box whose device vanished (unplugged adapter) is replaced without a close,
    // so that plugging it in again and pressing "Init" is enough.
    if (m_box && m_box->lost())
        closeInterface();
    if (m_box)
        return fail(OpenFailure::AlreadyOpen, QStringLiteral("Das Interface ist bereits geöffnet."));
    // resolve() tries "SIM" first, then the mapped names, then a text that starts with "/".
    const std::optional<PortTarget> target = m_ports.resolve(name);
    if (!target)
        return fail(OpenFailure::UnknownPort, QStringLiteral("Unbekannter Anschluss „%1“.").arg(name));
    if (target->kind == PortTarget::Kind::Simulated) {
        if (!m_simulated)
            return fail(OpenFailure::UnknownPort, QStringLiteral("Dieses Programm hat kein simuliertes Interface."));
        QString error;
        m_box = m_simulated->open(&error);
        // The source gives no box only while one is open already, so this failure is reported as
        // AlreadyOpen.
        if (!m_box)
            return fail(OpenFailure::AlreadyOpen, error);
    } else {
        // Recorded before the opening, so accessHint() and the loss messages name this device even
        // when the opening fails.
        m_lastDevice = target->devicePath;
        QString error;
        OpenFailure failure = OpenFailure::None;
        SerialBox::Options options;
        options.observer = m_serialObserver;
        m_box = SerialBox::open(target->devicePath, &failure, &error, std::move(options));
        // SerialBox::open() may leave [failure] at None; it is mapped to NoDevice so that a failed
        // opening never reports None.
        if (!m_box)
            return fail(failure == OpenFailure::None ? OpenFailure::NoDevice : failure, error);
    }
    m_lastError.clear();
    m_lastFailure = OpenFailure::None;
    // Cleared so that a loss of the new box is counted again, even after the previous box was
    // lost.
    m_lossNoted = false;
    return 0;
}

void Driver::noteLoss()
{
    // Only the first call that sees the box lost counts it. For example, lossCount() goes from 0
    // to 1 on the read that timed out, and stays at 1 for every later call on the same box.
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
    // Only a missing permission gets the hint, because only then can the user remedy it by joining
    // a group.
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
    // Group id 0 keeps the default name, so the hint never suggests joining the group with id 0.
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
        // close() comes before reset(), so the box can send its motors off while its line still
        // exists.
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
    // Inputs outside 1 to 32 answer 0 without reading the box.
    if (input < 1 || input > 32)
        return 0;
    const int32_t word = getInputs();
    if (word == IF_ERROR)
        return 0;
    // The cast makes the shift logical. Example: word 5 (binary 101) gives input 3 as (5 >> 2) & 1
    // = 1, so -1, and input 2 as (5 >> 1) & 1 = 0, so 0.
    return (uint32_t(word) >> (input - 1)) & 1u ? -1 : 0;
}

int32_t Driver::getAnalog(int32_t channel)
{
    if (!m_box || channel < 0 || channel > 1)
        return 0;
    const int32_t value = m_box->analog(channel);
    noteLoss();
    // A failed read reads as 0, the same as a closed interface.
    return value == IF_ERROR ? 0 : value;
}

int32_t Driver::setMotor(int32_t motor, int32_t code)
{
    // Out-of-range motors or codes are dropped silently; the result is 0 in every case.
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
    // A function-local static, built on the first call and destroyed at process exit, which closes
    // any box still open.
    static Driver driver;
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
