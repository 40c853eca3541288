#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hid/HidDevice.h"

namespace boxsim {

// One memory region as the box lists it in its query reply: 9 bytes on the wire (Type, then Address
// and Size as uint32 little-endian), Address and Size in device address units. Type 3 marks a
// configuration region, which Erase leaves alone.
struct BoxRegion {
  uint8_t Type = 1;
  uint32_t Address = 0;
  uint32_t Size = 0;
};

// What one boot-loader target reports about itself and how its memory is laid out.
struct TargetConfig {
  // Data bytes per data packet (query reply byte 2). 48 selects the data-at-7 packet layout, every
  // other value the right-justified one.
  uint8_t BytesPerPacket = 48;
  // Processor family code (query reply byte 3): 1 PIC18, 2 PIC24, 3 PIC32MX775F512H,
  // 4 PIC32MK1024GPE064, 5 PIC32MK1024MCM064, 6 LPC1768. Family 2 has two bytes per address,
  // every other family one.
  uint8_t Family = 3;
  // The regions listed in the query reply, in order; at most four are listed (further entries are
  // kept in memory but not reported). Region 0 fixes the memory map: with E = its Address + Size,
  // the version block is at E - 0x4000, the programming limit at E - 0x3000, the identity block at
  // E - 0x2000 and the settings block (0x1000 addresses) at E - 0x1000.
  std::vector<BoxRegion> Regions;
};

// Bytes a box holds from the start (see SimulatedBox's memory model).
struct MemoryPatch {
  int Target = 0;
  uint32_t Address = 0;
  std::vector<uint8_t> Bytes;
};

// Mode the box is in, which decides the ids it enumerates with.
enum class BoxMode {
  Update,       // its boot loader runs: "HID\VID_1598&PID_0001"
  Application,  // its application runs: "HID\VID_04D8&PID_xxxx" with the configured PID
};

// Everything a test can choose about the box before it is built. DefaultBoxConfig() gives a
// sensible start that tests then change.
struct BoxConfig {
  // Target 0 and target 1 (commands with code + 0x20 address target 1).
  std::array<TargetConfig, 2> Targets;
  // Key A encrypts the data of GetData replies; key B decrypts the SettingsData packets.
  std::array<uint8_t, 16> KeyA{};
  std::array<uint8_t, 16> KeyB{};
  // False: the box is unplugged (not enumerated, opens fail with ENODEV) until SetPresent(true).
  bool Present = true;
  BoxMode Mode = BoxMode::Update;
  // PID used in application mode: 0x0053, 0xE6A7, 0xE6A8 or 0xE6A9 (any value is accepted).
  uint16_t ApplicationPid = 0x0053;
  // Path that Enumerate reports and Open accepts.
  std::string Path = "boxsim:0";
  // Interfaces listed by Enumerate before the box (keyboards, other HID gadgets). Opening one of
  // their paths gives an inert handle: writes are accepted and dropped, reads never find a report.
  std::vector<platform::hid::HidInterface> OtherInterfaces;
  // Memory contents written over the erased memory when the box is built, in order.
  std::vector<MemoryPatch> InitialMemory;
  // How long the box stays off the bus when it re-enumerates after Reset or Restart.
  std::chrono::milliseconds ReenumerateGap{0};
};

// The box's defaults: both targets a PIC32MX775F512H (family 3) with 48-byte packets, 512 KiB of
// program memory at 0x1D000000 (Type 1) and the configuration words at 0x1FC02FF0 (Type 3, 16
// bytes); keys A and B from the built-in installation settings; all memory erased (0xFF); present,
// in update mode.
BoxConfig DefaultBoxConfig();

// One report the box received, as written (all 65 bytes), with the target its command addressed
// (0 or 1; 0 for codes the box does not know) and when it arrived (with full-speed timing, the
// start of the USB frame that carried it).
struct ReceivedReport {
  int Target = 0;
  // The command code without the target offset (0x01 for both 0x01 and 0x21); byte 1 as written
  // for codes the box does not know.
  uint8_t Command = 0;
  std::array<uint8_t, platform::hid::kReportSize> Bytes{};
  std::chrono::steady_clock::time_point Time;
};

// A fault the box brings on itself once it has received a given number of reports
// (SimulatedBox::ScheduleFault), so that a test needs no thread racing the transfer.
enum class BoxFault {
  Vanish,      // the box leaves the bus, as SimulatedBox::Vanish()
  FallSilent,  // the box hangs, as SimulatedBox::SetAnswering(false)
};

// Order in which queued replies are handed to a reader.
enum class ReplyOrder {
  InOrder,  // oldest first, as a real box
  Reverse,  // newest ready reply first
  Swapped,  // pairs swapped: of two ready replies the second comes first, then the first
};

}  // namespace boxsim
