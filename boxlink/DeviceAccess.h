#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/hid/HidDevice.h"

// How every command routine opens the box and moves one report: through the current HID backend, by
// DevicePath, a fresh handle per routine.
namespace boxlink {

class BootLoader;

using ReportBuffer = uint8_t[platform::hid::kReportSize];

// Open DevicePath for sending or for receiving; store the system error code (0 on success) in
// bl.WriteOpenError or bl.ReadOpenError. Null on failure.
std::unique_ptr<platform::hid::HidDevice> OpenForWriting(BootLoader& bl);
std::unique_ptr<platform::hid::HidDevice> OpenForReading(BootLoader& bl);

// Writes one 65-byte report; true when it was sent.
bool WriteReport(platform::hid::HidDevice& device, const uint8_t* report);
// Writes a fresh report that carries only the command code; true when sent.
bool WriteCommand(platform::hid::HidDevice& device, uint8_t command);
// Reads one 65-byte report, waiting at most timeoutMs (< 0 blocks, 0 polls). Returns platform::hid::kOk,
// kPending when nothing arrived in time, or an error code.
int ReadReport(platform::hid::HidDevice& device, uint8_t* report, int timeoutMs);

// How a routine ends when it cannot go on (a handle does not open, no usable memory map): stores value
// in the routine's status byte, sets Progress to 100 and returns result.
int32_t EndWithStatus(BootLoader& bl, std::atomic<uint8_t>& status, uint8_t value, int32_t result);

// The command code for the current target: + 0x20 for target 1.
uint8_t TargetCommand(const BootLoader& bl, uint8_t command);

}  // namespace boxlink
