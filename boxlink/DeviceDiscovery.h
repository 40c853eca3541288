#pragma once

#include <cstdint>
#include <string>

// Finding the box among the present HID interfaces and remembering where it can be opened.
namespace boxlink {

class BootLoader;

// Path of the found box's interface (what platform::hid::HidBackend::Open takes); empty before a box was
// found and again once the images are released. Every command routine opens the box by it; no handle
// stays open between operations.
extern std::string DevicePath;
// 0 when the box answered as a running boot loader (update mode), 1 when its application runs. Keeps its
// value when no box is found.
extern uint8_t ApplicationMode;
// Set by the window while it reads again a box whose identity failed its checks; cleared by every
// attachment and every release of a box.
extern uint8_t DamagedReread;

// The hardware-ID patterns, tested in this order; index 0 is the boot loader, the others the application.
constexpr int kHardwareIdPatternCount = 5;
extern const char* const HardwareIdPatterns[kHardwareIdPatternCount];

// The texts of the six enumeration entry points reported missing when the backend cannot enumerate.
extern const char* const EnumerationMissingTexts[6];

// Prepares the box link's module state once per process: decoding buffers emptied, no device path, no
// regions, no images, BytesPerAddress 0. Returns 0 (the HID backend is linked in, nothing to load).
int32_t LoadDeviceLibraries();

// Index of the first pattern that occurs in hardwareId (case-insensitive; only the text up to the first
// NUL, the first string of a hardware-ID list, counts), or -1.
int MatchHardwareId(const std::string& hardwareId);

// Searches the present interfaces: 1 when a box was found (DevicePath and ApplicationMode set), else 0.
// When the backend cannot enumerate, posts the six EventSetupApiMissing events and returns 0.
int32_t FindDevice(BootLoader& bl);

// QueryStatus := 0, DamagedReread := 0.
void ResetAttachState(BootLoader& bl);
// Releases the six region images, empties DevicePath and clears DamagedReread.
void ReleaseRegionImages(BootLoader& bl);

}  // namespace boxlink
