#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/RegionImages.h"
#include "boxsim/SimulatedBox.h"
#include "platform/hid/HidDevice.h"

namespace boxlink::test {

// A box link attached to a simulated box built from a configuration the test chooses. Operations run
// inline on the test thread unless a test sets UseWorkerThread; the waits are shortened.
class SimulatedBoxFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    bl_.reset();
    platform::hid::SetCurrentBackend(nullptr);
    box_.reset();
    FreeRegionImages();
    ResetMemoryMap();
    DevicePath.clear();
    Timing() = BoxLinkTiming{};
  }

  // A target with one program region of size addresses ending at 0x1D000000 + size, a configuration
  // region, family and packet size as given.
  static boxsim::TargetConfig Target(uint8_t family, uint8_t bytesPerPacket, uint32_t size = 0x8000) {
    boxsim::TargetConfig t;
    t.Family = family;
    t.BytesPerPacket = bytesPerPacket;
    t.Regions = {{1, 0x1D000000, size}, {3, 0x1FC02FF0, 16}};
    return t;
  }

  // Builds the box, the object (keys from the box, inline operations) and attaches.
  BootLoader& Attach(boxsim::BoxConfig config) {
    Timing().ReadWatchdogMs = 100;
    Timing().SettingsPacketPauseMs = 0;
    Timing().ReplyTimeoutMs = 200;
    config_ = config;
    box_ = std::make_unique<boxsim::SimulatedBox>(std::move(config));
    platform::hid::SetCurrentBackend(box_.get());
    bl_ = std::make_unique<BootLoader>(BootLoaderEventCallback{nullptr});
    BootLoader& bl = *bl_;
    bl.SetReadKey(config_.KeyA.data(), 16);
    bl.SetWriteKey(config_.KeyB.data(), 16);
    SetOptions(0);
    EXPECT_EQ(0, bl.ConnectDevice());
    EXPECT_EQ(1u, bl.Attached);
    return bl;
  }

  void SetOptions(uint8_t options) { ASSERT_EQ(0, bl_->SetOptions(&options)); }

  // Commands (without the target offset) and targets of the reports the box received.
  std::vector<boxsim::ReceivedReport> Received(uint8_t command) const {
    std::vector<boxsim::ReceivedReport> out;
    for (const auto& r : box_->Received()) {
      if (r.Command == command) out.push_back(r);
    }
    return out;
  }

  std::unique_ptr<boxsim::SimulatedBox> box_;
  std::unique_ptr<BootLoader> bl_;
  boxsim::BoxConfig config_;
};

}  // namespace boxlink::test
