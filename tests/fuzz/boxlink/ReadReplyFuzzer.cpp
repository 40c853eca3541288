// Feeds arbitrary GetData replies to the step that decrypts a reply and stores it into a region image.
// Input: byte 0 picks the packet layout and bytes per address, bytes 1..4 the region's start address,
// then the 65-byte report. The stored count must never exceed the image or the report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boxlink/ReadReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kReport = 65;
  if (size < 5 + kReport) return 0;
  static const uint8_t key[16] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                                  0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};
  static const uint8_t packetSizes[4] = {48, 56, 58, 32};
  const uint8_t bytesPerPacket = packetSizes[data[0] & 3];
  const uint8_t bytesPerAddress = (data[0] & 4) ? 2 : 1;
  uint32_t regionAddress = 0;
  std::memcpy(&regionAddress, data + 1, 4);
  uint8_t reply[kReport];
  std::memcpy(reply, data + 5, kReport);
  // A small image so that the edges are hit often.
  std::vector<uint8_t> image(64 + (data[0] >> 3));
  const size_t stored = boxlink::StoreReadReply(reply, key, bytesPerPacket, bytesPerAddress, regionAddress,
                                                image.data(), image.size());
  if (stored > image.size() || stored > 58) __builtin_trap();
  return 0;
}
