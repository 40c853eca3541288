/*
 * Locates the three top blocks of the current target in region 0's image and passes them on for
 * decoding. The query must have set the block addresses and the read must have filled the image
 * beforehand. Results go to the target's own slot, so the two targets do not overwrite each other.
 */
#include "boxlink/DeviceInfo.h"

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/RegionImages.h"
#include "boxlink/SettingsMaps.h"

namespace boxlink {

DecodingBuffers DeviceDecodingBuffers[2];

void ClearDecodingBuffers() {
  DeviceDecodingBuffers[0].Clear();
  DeviceDecodingBuffers[1].Clear();
}

namespace {
// The image bytes of the block at box address a, or null when the block is not wholly inside.
uint8_t* BlockInImage(std::vector<uint8_t>& image, uint32_t a, size_t size) {
  const int64_t offset = Region0Offset(a);
  if (offset < 0 || offset + static_cast<int64_t>(size) > static_cast<int64_t>(image.size())) return nullptr;
  return image.data() + offset;
}
}  // namespace

void DecodeDeviceInfo(BootLoader& bl) {
  // Every Target value other than 1 uses slot 0.
  const int t = bl.Target == 1 ? 1 : 0;
  std::vector<uint8_t>* image = GetRegionImage(0);
  if (image == nullptr) return;
  uint8_t* version = BlockInImage(*image, VersionBlock[t], VersionBlockSize);
  uint8_t* identity = BlockInImage(*image, IdentityBlock[t], IdentityBlockSize);
  uint8_t* settings = BlockInImage(*image, SettingsBlock[t], SettingsBlockSize);
  // One block out of range stops the decoding before any field changes, so old and new values are
  // not mixed.
  if (!version || !identity || !settings) return;
  DecodeDeviceBlocks(version, identity, settings, DeviceDecodingBuffers[t], bl.DeviceFields[t]);
}

}  // namespace boxlink
