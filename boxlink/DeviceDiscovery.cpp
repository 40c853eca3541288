/*
 * Searches the HID interfaces for the first one whose hardware ID fits a known pattern, and keeps
 * its path and mode in module variables that the open routines rely on. LoadDeviceLibraries puts
 * this state, the memory map and the images at their empty start, so it belongs before the first
 * search. Releasing the images also forgets the path, after which a new search must succeed before
 * the box can be opened.
 */
#include "boxlink/DeviceDiscovery.h"

#include <algorithm>
#include <cctype>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/DeviceInfo.h"
#include "boxlink/RegionImages.h"
#include "platform/hid/HidDevice.h"

namespace boxlink {

std::string DevicePath;
uint8_t ApplicationMode = 0;
uint8_t DamagedReread = 0;

const char* const HardwareIdPatterns[kHardwareIdPatternCount] = {
    "Vid_1598&Pid_0001", "Vid_04D8&Pid_0053", "Vid_04D8&Pid_E6A7", "Vid_04D8&Pid_E6A8", "Vid_04D8&Pid_E6A9",
};

const char* const EnumerationMissingTexts[6] = {
    "ERROR invoking SetupDiGetClassDevs function",
    "ERROR invoking SetupDiEnumDeviceInterfaces function",
    "ERROR invoking SetupDiDestroyDeviceInfoList function",
    "ERROR invoking SetupDiGetDeviceInterfaceDetail function",
    "ERROR invoking SetupDiEnumDeviceInfo function",
    "ERROR invoking SetupDiGetDeviceRegistryProperty function",
};

namespace {

// The search ends after this many interfaces, as a guard against an enumeration that never ends.
constexpr size_t kMaxInterfaces = 10'000'000;

std::string ToLower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int32_t LoadDeviceLibraries() {
  ClearDecodingBuffers();
  DevicePath.clear();
  ResetMemoryMap();
  FreeRegionImages();
  return 0;
}

int MatchHardwareId(const std::string& hardwareId) {
  // Without a NUL, find returns npos and substr keeps the whole text.
  const std::string first = ToLower(hardwareId.substr(0, hardwareId.find('\0')));
  for (int i = 0; i < kHardwareIdPatternCount; ++i) {
    // A match anywhere counts: "HID\VID_04D8&PID_E6A7&REV_0100" contains the third pattern and
    // gives 2.
    if (first.find(ToLower(HardwareIdPatterns[i])) != std::string::npos) return i;
  }
  return -1;
}

int32_t FindDevice(BootLoader& bl) {
  platform::hid::HidBackend& backend = platform::hid::CurrentBackend();
  if (!backend.EnumerationAvailable()) {
    for (const char* text : EnumerationMissingTexts)
      bl.PostEvent(EventKindError, EventSetupApiMissing, 0, text, 0);
    return 0;
  }
  const std::vector<platform::hid::HidInterface> interfaces = backend.Enumerate();
  const size_t count = std::min(interfaces.size(), kMaxInterfaces);
  for (size_t i = 0; i < count; ++i) {
    const int match = MatchHardwareId(interfaces[i].HardwareId);
    if (match < 0) continue;
    // This ends the search even if a later interface would match; DevicePath and ApplicationMode
    // keep their earlier values.
    if (interfaces[i].Path.empty()) return 0;  // no interface detail to open it by
    ApplicationMode = match == 0 ? 0 : 1;
    DevicePath = interfaces[i].Path;
    return 1;
  }
  return 0;
}

void ResetAttachState(BootLoader& bl) {
  bl.QueryStatus = 0;
  DamagedReread = 0;
}

void ReleaseRegionImages(BootLoader& /*bl*/) {
  FreeRegionImages();
  // With the path empty, the next open fails with ENODEV without asking the backend.
  DevicePath.clear();
  DamagedReread = 0;
}

}  // namespace boxlink
