// Feeds arbitrary bytes to the cluster settings-file reader over a default record with marked fields
// the file does not carry. Traps when a failed read changed the record, when a refusal is not well formed
// (RefusalCheck.h), when a field the file does not carry changed, or when the loaded record does not
// write a file that reads back whole and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/ClusterSettingsFile.h"
#include "tests/fuzz/settings/RefusalCheck.h"

namespace file = settings::ClusterSettingsFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ClusterSettings base;
  ResetClusterSettings(base);
  base.Spare1 = 0x11223344;
  base.MirrorsOffsetNegative = 1;
  std::memset(base.ExtraText, 0x5C, sizeof base.ExtraText);
  std::memset(base.RevoMaps, 0x6D, sizeof base.RevoMaps);
  std::memset(&base.Ecu[2], 0x7E, sizeof base.Ecu[2]);
  std::memcpy(base.Ecu[1].AsamVersion, "ABCDEF", 6);

  ClusterSettings record = base;
  const settings::SettingsFileReadResult result = file::Read(bytes, record);
  if (result.Code != settings::SettingsFileLoaded) {
    if (std::memcmp(&record, &base, sizeof record) != 0) __builtin_trap();
    if (!settings_fuzz::IsWellFormedRefusal(result, bytes, file::KindName)) __builtin_trap();
    return 0;  // the record is the base, nothing more to check
  }
  // Fields the file does not carry keep the base's values.
  if (record.Spare1 != base.Spare1 || record.MirrorsOffsetNegative != 1 ||
      std::memcmp(record.ExtraText, base.ExtraText, sizeof base.ExtraText) != 0 ||
      std::memcmp(record.RevoMaps, base.RevoMaps, sizeof base.RevoMaps) != 0 ||
      std::memcmp(&record.Ecu[2], &base.Ecu[2], sizeof base.Ecu[2]) != 0 ||
      std::memcmp(record.Ecu[1].AsamVersion, "ABCDEF", 6) != 0 || record.Title[10] != 0)
    __builtin_trap();

  const std::string written = file::Write(record);
  ClusterSettings again = base;
  if (file::Read(written, again).Code != settings::SettingsFileLoaded) __builtin_trap();
  if (file::Write(again) != written) __builtin_trap();
  return 0;
}
