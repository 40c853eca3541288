// boxtool-hexload HEXFILE ADDRESS SIZE [OUT]: the road a firmware file takes, as a program of its own for
// whole-process comparisons. Loads the Intel HEX file into the image of one region of SIZE bytes at byte
// address ADDRESS (one byte per address) through the file overload of LoadIntelHex, then writes the
// region's SIZE bytes to OUT when given, as a HEX-to-binary converter would.
// Exit: the loader's result (0, 16, 32); 2 wrong arguments; 3 the file cannot be opened; 4 no image;
// 5 OUT cannot be written.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s HEXFILE ADDRESS SIZE [OUT]\n", argv[0]);
    return 2;
  }
  using namespace boxlink;
  const auto address = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 0));
  const auto size = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0));
  BootLoader bl{BootLoaderEventCallback{nullptr}};
  ResetMemoryMap();
  BytesPerAddress = 1;
  RegionCount = 1;
  RegionTable[0] = {1, address, size};
  if (size == 0 || !MakeBlankImage(RegionTable[0], 1, RegionImages[0])) return 4;
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) return 3;
  const int result = LoadIntelHex(bl, file);
  if (result != kHexLoaded) return result;
  if (argc == 5) {
    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr) return 5;
    const bool written = std::fwrite(RegionImages[0].data(), 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) return 5;
  }
  return 0;
}
