/*
 * Checks that CurrentBackend is the default LinuxHidrawBackend until SetCurrentBackend names
 * another, and that null brings the default back.
 */
#include <gtest/gtest.h>

#include "platform/hid/HidDevice.h"
#include "platform/hid/LinuxHidrawBackend.h"

namespace platform::hid {
namespace {

class NoDevices : public HidBackend {
 public:
  bool EnumerationAvailable() override { return true; }
  std::vector<HidInterface> Enumerate() override { return {}; }
  std::unique_ptr<HidDevice> Open(const std::string&, OpenMode, uint32_t* error) override {
    if (error != nullptr) *error = 2;
    return nullptr;
  }
};

TEST(CurrentBackendTest, DefaultUntilReplacedAndAgainAfterReset) {
  EXPECT_EQ(&CurrentBackend(), &DefaultBackend());
  EXPECT_NE(dynamic_cast<LinuxHidrawBackend*>(&DefaultBackend()), nullptr);
  NoDevices replacement;
  SetCurrentBackend(&replacement);
  EXPECT_EQ(&CurrentBackend(), &replacement);
  // The backend is held by address, so the default must be back before the local replacement goes
  // out of scope.
  SetCurrentBackend(nullptr);
  EXPECT_EQ(&CurrentBackend(), &DefaultBackend());
}

}  // namespace
}  // namespace platform::hid
