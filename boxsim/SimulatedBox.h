#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boxsim/BoxConfig.h"
#include "boxsim/BoxIdentity.h"
#include "platform/hid/HidDevice.h"

namespace boxsim {

class BoxCore;

// A simulated box: a HID device with a two-target boot loader that stands for the real USB box in
// tests, benchmarks and the demo. It is a HidBackend, so the box link finds and opens it exactly as
// it would a hidraw device (hand it to platform::hid::SetCurrentBackend).
//
// Enumeration: while present the box is listed (after BoxConfig::OtherInterfaces) with
// HardwareId "HID\VID_1598&PID_0001" in update mode, or "HID\VID_04D8&PID_xxxx" (the configured
// application PID, upper-case hex) in application mode, and Path BoxConfig::Path.
//
// Handles: Open gives independent write and read handles on the same box. Every read handle open
// at the moment the box sends a reply gets its own copy of it, as with hidraw; a reply sent while
// no read handle is open is lost. Opening fails with ENODEV when the box is not on the bus or the
// path is unknown. Once the box leaves the bus (Vanish, SetPresent(false), or re-enumeration after
// Reset/Restart/SetMode) every handle opened before returns ENODEV from Write and Read, and a
// blocked Read wakes up with ENODEV. Handles may outlive the SimulatedBox.
//
// Transfers: Write takes exactly kReportSize bytes with report id 0 (anything else: EINVAL).
// Read needs capacity >= kReportSize (else EINVAL); timeoutMs < 0 blocks until a reply is ready,
// 0 polls (kPending when none is ready), > 0 waits at most that long. Write on a read handle or
// Read on a write handle gives EBADF.
//
// Commands (byte 1; code + 0x20 addresses target 1, 0x50 has no target-1 form). Addresses are in
// device address units; counts (byte 6) in bytes. A command whose count exceeds the target's
// BytesPerPacket or 58 (the bytes 7..64 of a report) is recorded and otherwise ignored, as is any
// command the box does not know.
//   0x01 Query: one reply: byte 1 the command as received, byte 2 BytesPerPacket, byte 3 the
//        family code, from byte 4 the (at most four) regions, 9 bytes each (Type, Address uint32
//        LE, Size uint32 LE), then an entry whose Type is 0xFF.
//   0x02 Erase: every byte of the non-configuration regions (Type != 3) below the programming
//        limit becomes 0xFF; the identity and settings blocks above the limit are kept.
//   0x03 ProgramData: the n = byte 6 data bytes are written from the address at bytes 2..5. With
//        BytesPerPacket 48 they are bytes 7..6+n (data-at-7 layout); otherwise they end at byte 64
//        (bytes 65-n..64, right-justified layout). Writes go straight into memory.
//   0x04 ProgramComplete: nothing to do, since ProgramData writes at once.
//   0x05 GetData: one reply: byte 1 the command as received, bytes 2..5 the address, byte 6 the
//        count n, and the n bytes from that address, encrypted with key A:
//          - data-at-7 layout (BytesPerPacket 48): the data at bytes 7..6+n; each whole 16-byte
//            group from byte 7 (7..22, 23..38, ...) is AES-128 encrypted in place, a remainder of
//            n mod 16 bytes at the end stays plain;
//          - right-justified layout: the data at bytes 65-n..64; each whole 16-byte group counted
//            back from byte 64 (49..64, 33..48, ...) is encrypted in place, a remainder of n mod 16
//            bytes at the front stays plain. The bytes before the data are 0.
//   0x06 Reset: target 0 of a box in application mode starts its boot loader: the box leaves the
//        bus and re-enumerates in update mode. In update mode, and on target 1 (which sits behind
//        target 0 and owns no USB link), nothing happens.
//   0x09 EraseUserData: the settings block (0x1000 addresses at E - 0x1000) becomes 0xFF.
//   0x10 SettingsData: the n data bytes at 7..6+n, each whole 16-byte group decrypted with key B
//        (a remainder of n mod 16 bytes stays plain), are stored from the packet's address.
//   0x12 Restart: target 0's application restarts: the box re-enumerates in application mode.
//        On target 1 nothing visible happens, so that a restart of both targets (0x32, then 0x12
//        on the same handle) reaches both.
//   0x50 nothing.
//
// Memory model: each target keeps one byte buffer per configured region, Size x BytesPerAddress
// bytes long (BytesPerAddress 2 for family 2, else 1). Byte k of a region's buffer is byte
// k mod BytesPerAddress of device address Address + k / BytesPerAddress. All bytes start 0xFF
// (erased), phantom bytes of the PIC24 family included. A run of bytes given by a device address
// and a byte count starts at the first byte of that address and continues through the following
// addresses; bytes that fall in no region read as 0xFF and are dropped when written. The memory
// survives vanishing and re-enumeration.
//
// Faults and timing (all off by default, so tests run fast):
//   - SetAnswering(false): the box hangs: every report is still recorded, but nothing is carried
//     out and no reply is sent; reads find nothing.
//   - Vanish(): the box is unplugged (see Handles). SetPresent(true) plugs it back in.
//   - SetReplyDelay(d): the box needs d for each reply, one reply after the other.
//   - SetReplyOrder(o): queued replies are handed out in another order (see ReplyOrder).
//   - SetFullSpeedTiming(true): full-speed USB: at most one report per 1 ms frame in each
//     direction; a Write waits for the next free OUT frame, and each reply becomes readable in the
//     next free IN frame.
//   - ScheduleFault(fault, n): the box vanishes or falls silent by itself once it has received n
//     more reports: the n-th report is still recorded and carried out (its Write returns kOk),
//     and the fault strikes right after it. With n 0 it strikes at once. A box brought back
//     (SetAnswering(true) after a silence, SetPresent(true) after it left the bus) is in order
//     again: a countdown for that fault still armed, one armed again while the box was silent or
//     away, say, is dropped, so the box does not fall silent or leave again by itself until a
//     fault is scheduled anew. A real box that hung and was revived carries nothing over either.
//
// Records for tests: every report received (Received), the most GetData requests outstanding at
// once (MostGetDataOutstanding: requests received whose reply no read handle has taken yet,
// unanswered ones included; leaving the bus drops them all), and how many reads are blocked
// waiting for a reply right now (BlockedReads).
//
// Thread safety: every member and every handle may be used from any thread; one handle should be
// used by one thread at a time.
class SimulatedBox final : public platform::hid::HidBackend {
 public:
  explicit SimulatedBox(BoxConfig config = DefaultBoxConfig());
  ~SimulatedBox() override;
  SimulatedBox(const SimulatedBox&) = delete;
  SimulatedBox& operator=(const SimulatedBox&) = delete;

  // HidBackend.
  bool EnumerationAvailable() override;
  std::vector<platform::hid::HidInterface> Enumerate() override;
  std::unique_ptr<platform::hid::HidDevice> Open(const std::string& path, platform::hid::OpenMode mode,
                                                 uint32_t* error) override;

  // Switches the enumeration facility off (EnumerationAvailable false, Enumerate empty) or on.
  void SetEnumerationAvailable(bool available);

  // Presence. SetPresent(false) and Vanish unplug the box; SetPresent(true) plugs it in again.
  void SetPresent(bool present);
  void Vanish() { SetPresent(false); }
  // True while the box is listed by Enumerate (plugged in and not between two enumerations).
  bool IsOnBus() const;
  // How often the box has appeared on the bus: 1 after construction when present, +1 for every
  // plug-in and every re-enumeration.
  int EnumerationCount() const;

  // Mode. SetMode re-enumerates the box in the given mode (open handles go stale).
  BoxMode Mode() const;
  void SetMode(BoxMode mode);
  // The hardware-ID text the box enumerates with in its current mode.
  std::string HardwareId() const;
  const std::string& Path() const { return path_; }

  // The memory map of a target (0 or 1), from its region 0: E - 0x4000, E - 0x3000, E - 0x2000,
  // E - 0x1000 (0 when region 0 ends below these). BytesPerAddress is 2 for family 2, else 1.
  uint8_t BytesPerAddress(int target) const;
  uint32_t VersionBlock(int target) const;
  uint32_t ProgramLimit(int target) const;
  uint32_t IdentityBlock(int target) const;
  uint32_t SettingsBlock(int target) const;

  // Direct memory access of a target (see Memory model); an invalid target reads 0xFF and writes
  // nothing.
  std::vector<uint8_t> ReadMemory(int target, uint32_t address, size_t count) const;
  void WriteMemory(int target, uint32_t address, const std::vector<uint8_t>& bytes);
  void FillMemory(int target, uint32_t address, size_t count, uint8_t value);
  // Writes the version block and the identity block of a target from identity.
  void WriteIdentity(int target, const BoxIdentity& identity);

  // Every report written to the box since construction or the last ClearReceived, in order.
  std::vector<ReceivedReport> Received() const;
  size_t ReceivedCount() const;
  // Empties the record of reports and restarts MostGetDataOutstanding from the requests
  // outstanding now.
  void ClearReceived();
  // The most GetData requests outstanding at once since construction or the last ClearReceived.
  int MostGetDataOutstanding() const;
  // Reads (on any handle of the box) that are waiting for a reply at this moment. A read counted
  // here has released the box and sleeps until a reply, its time limit or the box's departure.
  int BlockedReads() const;

  // Fault controls (see above).
  void SetAnswering(bool answering);
  void SetReplyDelay(std::chrono::microseconds delay);
  void SetReplyOrder(ReplyOrder order);
  void SetFullSpeedTiming(bool on);
  // Arms a fault that strikes once n more reports have been received (see above); a later call
  // for the same fault replaces the earlier one, and bringing the box back from that fault drops it.
  void ScheduleFault(BoxFault fault, size_t afterReports);

 private:
  std::shared_ptr<BoxCore> core_;
  std::string path_;
};

}  // namespace boxsim
