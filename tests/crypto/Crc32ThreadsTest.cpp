#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "boxlink/crypto/Crc32.h"

namespace boxlink {
namespace {

// The client and the development server build and check envelopes on different threads: making sure
// of an intact table must not write to it while another thread computes a CRC (ThreadSanitizer reports
// it otherwise).
TEST(Crc32ThreadsTest, BuildingAnIntactTableRacesNoReader) {
  const std::string check = "123456789";
  std::thread builder([] {
    for (int i = 0; i < 2000; ++i) BuildCrc32Table();
  });
  bool allRight = true;
  for (int i = 0; i < 2000; ++i) {
    // The CRC-32 check value of "123456789" (IEEE 802.3 / zlib parameters).
    allRight = allRight && Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()) == 0xCBF43926u;
  }
  builder.join();
  EXPECT_TRUE(allRight);
}

}  // namespace
}  // namespace boxlink
