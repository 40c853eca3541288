/*
 * Turns hex text into key bytes and holds the pointer, not owned here, that overrides the built-in
 * settings while it is set.
 */
#include "platform/install/InstallationSettings.h"

namespace boxtool {

bool ParseKeyHex(const std::string& hex, std::array<uint8_t, 16>& out) {
  if (hex.size() != 32) return false;
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < 32; ++i) {
    const char c = hex[i];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    // The first digit of a pair moves up to the high half as the second arrives: "a7" gives 0x0a,
    // then 0xa7.
    bytes[i / 2] = static_cast<uint8_t>((bytes[i / 2] << 4) | v);
  }
  out = bytes;
  return true;
}

namespace {
const InstallationSettings* currentSettings = nullptr;
}  // namespace

const InstallationSettings& CurrentInstallationSettings() {
  return currentSettings != nullptr ? *currentSettings : BuiltInInstallationSettings();
}

void SetCurrentInstallationSettings(const InstallationSettings* settings) {
  currentSettings = settings;
}

}  // namespace boxtool
