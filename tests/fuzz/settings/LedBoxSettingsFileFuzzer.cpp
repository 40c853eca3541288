// Feeds arbitrary bytes to the LED-box settings-file reader. Traps when a failed read changed the
// record, when a refusal is not well formed (RefusalCheck.h), when a field the file does not carry
// changed, or when the loaded record does not write a file that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/LedBoxSettingsFile.h"
#include "tests/fuzz/settings/RefusalCheck.h"

namespace file = settings::LedBoxSettingsFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LedBoxSettings base;
  SetErasedBoxValues(base);
  base.Can1Flag = 0x42;
  base.TiraLed[5].NumLeds = 300;
  std::memset(base.Spare, 0x5C, sizeof base.Spare);

  LedBoxSettings record = base;
  const settings::SettingsFileReadResult result = file::Read(bytes, record);
  if (result.Code != settings::SettingsFileLoaded) {
    if (std::memcmp(&record, &base, sizeof record) != 0) __builtin_trap();
    if (!settings_fuzz::IsWellFormedRefusal(result, bytes, file::KindName)) __builtin_trap();
    return 0;  // the record is the base, nothing more to check
  }
  // Fields the file does not carry keep the base's values.
  if (record.Can1Flag != 0x42 || record.TiraLed[5].NumLeds != 300 ||
      std::memcmp(record.Spare, base.Spare, sizeof base.Spare) != 0 || record.Can1Rt > 1 ||
      record.Can2Activo > 1)
    __builtin_trap();

  LedBoxSettings again = base;
  if (file::Read(file::Write(record), again).Code != settings::SettingsFileLoaded) __builtin_trap();
  if (std::memcmp(&again, &record, sizeof record) != 0) __builtin_trap();
  return 0;
}
