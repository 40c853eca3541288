// Feeds arbitrary text to the Intel HEX loader over a fixed memory map. The first byte picks one or two
// bytes per address; ASan watches every image access.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace boxlink;
  static BootLoader bl{BootLoaderEventCallback{nullptr}};
  if (size == 0) return 0;
  const uint8_t bytesPerAddress = (data[0] & 1) ? 2 : 1;
  ResetMemoryMap();
  BytesPerAddress = bytesPerAddress;
  RegionCount = 3;
  RegionTable[0] = {1, 0x0000, 0x400};
  RegionTable[1] = {1, 0x0300, 0x200};  // overlaps region 0
  RegionTable[2] = {3, 0x1D000000, 0x40};
  for (int i = 0; i < RegionCount; ++i) MakeBlankImage(RegionTable[i], bytesPerAddress, RegionImages[i]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int result = LoadIntelHex(bl, text);
  if (result != kHexLoaded && result != kHexNoColon && result != kHexBadChecksum) __builtin_trap();
  return 0;
}
