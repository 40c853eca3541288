#pragma once

#include "boxlink/IdentityDecoding.h"

// Turning the top blocks of region 0's image into the identity and settings of a target.
namespace boxlink {

class BootLoader;

// The decoding buffers of the two targets (raw product code, serial, reseller, version text, hardware
// revision).
extern DecodingBuffers DeviceDecodingBuffers[2];

// Empties the decoding buffers of both targets.
void ClearDecodingBuffers();

// Decodes target t = bl.Target from the version, identity and settings blocks in region 0's image into
// bl.DeviceFields[t]. The blocks are taken at their queried places (image offset Region0Offset of the
// block address). Nothing is decoded when region 0 has no image or a block does not lie wholly inside
// it. The date bytes of the identity block are left reversed in the image, so decode each read once.
void DecodeDeviceInfo(BootLoader& bl);

}  // namespace boxlink
