#pragma once

#include <cstdint>
#include <vector>

#include "boxlink/BoxMemoryMap.h"

// One memory image per region of the box: the firmware to program is loaded into them, the memory
// read back from the box is stored in them. Image i belongs to RegionTable entry i.
namespace boxlink {

class BootLoader;

// An image is absent (empty vector) or (Size + 1) x BytesPerAddress bytes: byte k holds byte
// k mod BytesPerAddress of address Address + k / BytesPerAddress. The last BytesPerAddress bytes are a
// margin that is never programmed.
extern std::vector<uint8_t> RegionImages[kRegionTableSize];

// Image i for i = 0..5 when present, else null. The pointer stays valid until the image is replaced or
// released.
std::vector<uint8_t>* GetRegionImage(int i);
// Replaces image i for i = 0..5 (an empty buffer makes it absent); other i are ignored.
void SetRegionImage(int i, std::vector<uint8_t> buffer);

// Fills a blank image for region: 0xFF, except that with two bytes per address every fourth byte (the
// phantom bytes 3, 7, 11, ... of the PIC24 family) is 0x00. Returns false when it cannot be allocated.
bool MakeBlankImage(const stMemoryRegion& region, uint8_t bytesPerAddress, std::vector<uint8_t>& out);

// Limits Progress to 100, queries the box, releases all images and creates one blank image per
// queried region. The query waits at most queryTimeoutMs for its reply. Returns 1 (and leaves no
// images) when an image cannot be allocated, else 0.
int PrepareRegionImages(BootLoader& bl, int queryTimeoutMs);

// Refills every present image with its blank pattern (see MakeBlankImage), so that firmware loaded
// next leaves no bytes of earlier contents in its gaps. Returns false when an image cannot be
// refilled (it is then released).
bool BlankRegionImages();

// Releases the six images (the images alone; ReleaseRegionImages of the discovery also empties the
// device path).
void FreeRegionImages();

}  // namespace boxlink
