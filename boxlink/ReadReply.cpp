/*
 * Decrypts one GetData reply where it lies, then works out from its address and count which bytes
 * fall inside the region's image and copies just those. Decryption comes first, so even a reply
 * that stores nothing has been changed.
 */
#include "boxlink/ReadReply.h"

#include <cstring>

#include "boxlink/BoxMemoryMap.h"
#include "boxlink/crypto/Aes128.h"
#include "platform/hid/HidDevice.h"

namespace boxlink {

size_t StoreReadReply(uint8_t* reply, const uint8_t* readKey, uint8_t bytesPerPacket, uint8_t bytesPerAddress,
                      uint32_t regionAddress, uint8_t* image, size_t imageSize) {
  constexpr size_t kLast = platform::hid::kReportSize - 1;  // byte 64
  size_t n = reply[6];
  // Uncut, a count of 255 would put the right-justified start before the report; at 58 both
  // layouts start at byte 7.
  if (n > kMaxPacketData) n = kMaxPacketData;
  const uint8_t* data = nullptr;
  if (bytesPerPacket == 48) {
    for (size_t g = 0; g + 16 <= n; g += 16) Aes128DecryptBlock(reply + 7 + g, reply + 7 + g, 16, readKey);
    data = reply + 7;
  } else {
    for (size_t g = 16; g <= n; g += 16) {
      uint8_t* group = reply + kLast + 1 - g;
      Aes128DecryptBlock(group, group, 16, readKey);
    }
    data = reply + kLast + 1 - n;
  }
  const uint32_t address = static_cast<uint32_t>(reply[2]) | static_cast<uint32_t>(reply[3]) << 8 |
                           static_cast<uint32_t>(reply[4]) << 16 | static_cast<uint32_t>(reply[5]) << 24;
  const int64_t perAddress = bytesPerAddress == 0 ? 1 : bytesPerAddress;
  int64_t offset = (static_cast<int64_t>(address) - static_cast<int64_t>(regionAddress)) * perAddress;
  size_t from = 0;
  if (offset < 0) {
    // Leading bytes below the image are dropped, the rest stored.
    if (static_cast<uint64_t>(-offset) >= n) return 0;
    // With the region at 0x1000, a reply for 0x0FFE and two bytes per address, offset is -4: of 48
    // bytes the first 4 are dropped and 44 stored.
    from = static_cast<size_t>(-offset);
    offset = 0;
  }
  if (image == nullptr || static_cast<uint64_t>(offset) >= imageSize) return 0;
  size_t count = n - from;
  if (count > imageSize - static_cast<size_t>(offset)) count = imageSize - static_cast<size_t>(offset);
  std::memcpy(image + offset, data + from, count);
  return count;
}

}  // namespace boxlink
