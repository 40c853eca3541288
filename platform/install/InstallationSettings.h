#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace boxtool {

// What an installation fixes about the program: where the update server and the self-update archive
// live, the maker's web address, the two AES keys of the box link and the publisher's public key.
// The program takes the values baked in at build time; tests build their own (ephemeral ports).
struct InstallationSettings {
  std::string ServerHost;
  uint16_t ServerPort = 8000;
  std::string DownloadHost;
  std::string MakerWebAddress;
  std::array<uint8_t, 16> BoxReadKey{};   // key A: decrypts the data that the box returns
  std::array<uint8_t, 16> BoxWriteKey{};  // key B: encrypts the settings written to the box
  std::string PublisherPublicKeyPem;      // checks the signature of a downloaded tool
};

// The values baked in at build time.
const InstallationSettings& BuiltInInstallationSettings();

// The settings the program uses: the built-in ones until SetCurrentInstallationSettings gives others
// (tests give their own, with the ports of their own servers). The object must outlive its use; null
// restores the built-in settings. UI thread.
const InstallationSettings& CurrentInstallationSettings();
void SetCurrentInstallationSettings(const InstallationSettings* settings);

// Parses 32 hex digits into 16 bytes; false (and out untouched) on any other text.
bool ParseKeyHex(const std::string& hex, std::array<uint8_t, 16>& out);

}  // namespace boxtool
