// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The call contract of our interface driver: seven functions with C linkage whose
// first argument is always the control block. Every argument and result is 32 bits
// wide. The functions accept every call also while no interface is open.

#include <cstdint>

namespace kelvor::driver {
class Driver;
}

extern "C" {

// One control block per connection. Zero-filled, it uses the process-wide default
// driver (see driver.h); a test or tool points [driver] at a driver of its own.
struct InterfaceBlock {
    kelvor::driver::Driver* driver;
};

// Returned by OpenInterface for a failed opening and by GetInputs for a failed read.
inline constexpr int32_t IF_ERROR = 131071;  // 0x1FFFF

// Opens the interface on [port], a zero-terminated 8-bit text ("COM1" … "COM4" in
// any letter case, "SIM", or a device path). Returns IF_ERROR when the interface did
// not open or one is already open (one whose device has gone, such as an unplugged
// adapter, is replaced); any other value means it is open.
int32_t OpenInterface(InterfaceBlock* block, const char* port);

// Closes the interface. Harmless while none is open. The result means nothing.
int32_t CloseInterface(InterfaceBlock* block);

// The input word: bit k-1 set while input k is closed. IF_ERROR when no interface
// can be read (also while closed).
int32_t GetInputs(InterfaceBlock* block);

// -1 (all bits set) when input [input] (1 or more) is set, 0 otherwise.
int32_t GetInput(InterfaceBlock* block, int32_t input);

// The analog reading of [channel] 0 (X) or 1 (Y) as it comes from the box; 0 while
// closed or for any other channel.
int32_t GetAnalog(InterfaceBlock* block, int32_t channel);

// Sets motor [motor] (1 to 4) to [code]: 0 off, 1 left, 2 right. Other values are
// ignored. The result means nothing.
int32_t SetMotor(InterfaceBlock* block, int32_t motor, int32_t code);

// Switches all motors off at once. The result means nothing.
int32_t ClearMotors(InterfaceBlock* block);

}  // extern "C"
