#pragma once

#include <cstddef>
#include <cstdint>

// The step of the memory read that turns one GetData reply into image bytes.
namespace boxlink {

// Decrypts the reply in place with readKey and stores its data bytes into the image of the region that
// starts at device address regionAddress. The reply carries the device address of its first data byte
// at bytes 2..5 and the byte count n at byte 6 (more than 58 counts as 58, all a report can hold).
// Layouts:
//  - data at 7 (bytesPerPacket 48): the n bytes at 7..6+n; each whole 16-byte group from byte 7 is
//    encrypted, a remainder is plain;
//  - right-justified (every other packet size): the n bytes end at byte 64; each whole 16-byte group
//    counted back from byte 64 (49..64, 33..48, ...) is encrypted, a remainder at the front is plain.
// The bytes go to image offset (address - regionAddress) x bytesPerAddress on; bytes that would fall
// outside [0, imageSize) are not stored. Returns the number of bytes stored. reply holds 65 bytes.
size_t StoreReadReply(uint8_t* reply, const uint8_t* readKey, uint8_t bytesPerPacket, uint8_t bytesPerAddress,
                      uint32_t regionAddress, uint8_t* image, size_t imageSize);

}  // namespace boxlink
