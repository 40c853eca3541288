#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::hid {

// Every report the box link writes or reads has 65 bytes; byte 0 is the report id, always 0.
constexpr size_t kReportSize = 65;

// Result of a transfer: 0 done, kPending when a polled read found nothing yet, otherwise a system
// error code (errno values: ENODEV for a device that is gone, EINVAL for a report of the wrong size,
// EIO, ...).
constexpr int kOk = 0;
constexpr int kPending = -1;

// One present HID interface.
struct HidInterface {
  // Hardware-ID text that contains "VID_xxxx&PID_xxxx" with the device's ids in upper-case hex,
  // e.g. "HID\VID_04D8&PID_0053&REV_0100". Discovery matches it case-insensitively.
  std::string HardwareId;
  // What Open takes: a device node such as /dev/hidraw3, or the simulated box's path.
  std::string Path;
};

enum class OpenMode { Write, Read };

// One open handle on a HID interface. Not shared between threads: each user opens its own.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  // Writes one report of exactly kReportSize bytes (data[0] is the report id 0).
  // Returns kOk or an error code (EINVAL for another length or report id).
  virtual int Write(const uint8_t* data, size_t length) = 0;
  // Reads one report into out, which must hold kReportSize bytes (else EINVAL); out[0] is the report
  // id 0 and out[1..64] the report's data. timeoutMs < 0 blocks until a report arrives; 0 polls;
  // > 0 waits at most that long. Returns kOk, kPending when no report arrived in time, or an error
  // code (EMSGSIZE for a report of another size; a device that is gone gives an error, never a hang).
  virtual int Read(uint8_t* out, size_t capacity, int timeoutMs) = 0;
};

// Where HID interfaces come from: Linux hidraw, or the simulated box.
class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // False when the enumeration facility itself is missing (no hidraw class in sysfs, say): the
  // box link then reports the enumeration entry points as missing and finds no box.
  virtual bool EnumerationAvailable() = 0;
  // The interfaces present now, in enumeration order.
  virtual std::vector<HidInterface> Enumerate() = 0;
  // Opens path. On success returns the handle and sets *error to 0; on failure returns null and
  // sets *error to a non-zero system error code. error may be null.
  virtual std::unique_ptr<HidDevice> Open(const std::string& path, OpenMode mode, uint32_t* error) = 0;
};

// The backend the box link uses. Until SetCurrentBackend is called it is the default backend, linked
// in (hidraw on the real /sys and /dev).
HidBackend& CurrentBackend();
// Replaces the backend (tests, the demo). The object must outlive its use; null restores the default.
void SetCurrentBackend(HidBackend* backend);
// Defined by the library linked as the default backend (boxtool_hid_default, hidraw). Executables link that library themselves; it should be an object library, so its definition is
// taken whatever order the static libraries that call CurrentBackend() come in on the link line.
HidBackend& DefaultBackend();

}  // namespace platform::hid
