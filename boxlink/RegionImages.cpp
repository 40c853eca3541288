#include "boxlink/RegionImages.h"

#include <new>

#include "boxlink/BootCommands.h"
#include "boxlink/BootLoader.h"

namespace boxlink {

namespace {
// No box of this family has more than a few MiB of memory; a query reply claiming more is damaged
// and its region gets no image rather than gigabytes of blank memory.
constexpr uint64_t kMaxImageBytes = 64ull << 20;
}  // namespace

std::vector<uint8_t> RegionImages[kRegionTableSize];

std::vector<uint8_t>* GetRegionImage(int i) {
  if (i < 0 || i >= kRegionTableSize || RegionImages[i].empty()) return nullptr;
  return &RegionImages[i];
}

void SetRegionImage(int i, std::vector<uint8_t> buffer) {
  if (i < 0 || i >= kRegionTableSize) return;
  RegionImages[i] = std::move(buffer);
}

bool MakeBlankImage(const stMemoryRegion& region, uint8_t bytesPerAddress, std::vector<uint8_t>& out) {
  const uint64_t bytes = (static_cast<uint64_t>(region.Size) + 1) * bytesPerAddress;
  if (bytes == 0 || bytes > kMaxImageBytes) return false;
  try {
    out.assign(bytes, 0xFF);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (bytesPerAddress == 2) {
    for (size_t k = 3; k < out.size(); k += 4) out[k] = 0x00;
  }
  // The margin past Size addresses is never programmed; keep it blank like the rest.
  return true;
}

void FreeRegionImages() {
  for (auto& image : RegionImages) std::vector<uint8_t>().swap(image);
}

bool BlankRegionImages() {
  for (int i = 0; i < kRegionTableSize; ++i) {
    if (RegionImages[i].empty()) continue;
    if (!MakeBlankImage(RegionTable[i], BytesPerAddress, RegionImages[i])) {
      std::vector<uint8_t>().swap(RegionImages[i]);
      return false;
    }
  }
  return true;
}

int PrepareRegionImages(BootLoader& bl, int queryTimeoutMs) {
  if (bl.Progress > 100) bl.Progress = 100;
  QueryDevice(bl, queryTimeoutMs);
  FreeRegionImages();
  for (int i = 0; i < RegionCount; ++i) {
    if (!MakeBlankImage(RegionTable[i], BytesPerAddress, RegionImages[i])) {
      FreeRegionImages();
      return 1;
    }
  }
  return 0;
}

}  // namespace boxlink
