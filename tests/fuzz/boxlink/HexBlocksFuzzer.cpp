// Feeds arbitrary text to the Intel HEX loader twice, whole and as a stream read in small blocks, over a
// fixed memory map; the first byte picks the block size and one or two bytes per address. Both loads
// must give the same result and the same images; ASan watches every buffer and image access.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/IntelHexParser.h"
#include "boxlink/RegionImages.h"

namespace {

void MakeImages(uint8_t bytesPerAddress) {
  using namespace boxlink;
  ResetMemoryMap();
  BytesPerAddress = bytesPerAddress;
  RegionCount = 3;
  RegionTable[0] = {1, 0x0000, 0x400};
  RegionTable[1] = {1, 0x0300, 0x200};  // overlaps region 0
  RegionTable[2] = {3, 0x1D000000, 0x40};
  for (int i = 0; i < RegionCount; ++i) MakeBlankImage(RegionTable[i], bytesPerAddress, RegionImages[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace boxlink;
  static BootLoader bl{BootLoaderEventCallback{nullptr}};
  if (size == 0) return 0;
  const uint8_t bytesPerAddress = (data[0] & 1) ? 2 : 1;
  const size_t block = 1 + (data[0] >> 1) % 32;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  MakeImages(bytesPerAddress);
  const int whole = LoadIntelHex(bl, std::string_view(text));
  std::vector<std::vector<uint8_t>> images(RegionImages, RegionImages + 3);

  MakeImages(bytesPerAddress);
  std::istringstream in(text);
  const int inBlocks = LoadIntelHexInBlocks(in, block);
  if (whole != inBlocks) __builtin_trap();
  for (int i = 0; i < 3; ++i) {
    if (images[i] != RegionImages[i]) __builtin_trap();
  }
  return 0;
}
