#pragma once

#include <memory>
#include <string>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/RegionImages.h"
#include "boxsim/DemoBox.h"
#include "boxsim/SimulatedBox.h"
#include "platform/hid/HidDevice.h"
#include "serverclient/DeviceInfoCopy.h"
#include "tests/settings/panels/EditorFixture.h"

// The editor on a fake window whose box link talks to a simulated box (both targets carry the same
// identity); operations run inline on the test thread and the box link's waits are shortened.
class BoxEditorTest : public EditorTest {
 protected:
  void TearDown() override {
    host_.box = nullptr;
    bl_.reset();
    platform::hid::SetCurrentBackend(nullptr);
    box_.reset();
    boxlink::FreeRegionImages();
    boxlink::ResetMemoryMap();
    boxlink::DevicePath.clear();
    boxlink::Timing() = boxlink::BoxLinkTiming{};
  }

  // Plugs in a box with this product code and firmware version text and reads it as the window does.
  void Attach(const char* productCode, const char* firmware) {
    boxlink::Timing().ReadWatchdogMs = 100;
    boxlink::Timing().SettingsPacketPauseMs = 0;
    boxlink::Timing().ReplyTimeoutMs = 200;
    const boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
    box_ = std::make_unique<boxsim::SimulatedBox>(config);
    boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
    identity.ProductCode = productCode;
    identity.FirmwareVersion = firmware;
    box_->WriteIdentity(0, identity);
    box_->WriteIdentity(1, identity);
    platform::hid::SetCurrentBackend(box_.get());
    bl_ = std::make_unique<boxlink::BootLoader>(boxlink::BootLoaderEventCallback{nullptr});
    bl_->SetReadKey(config.KeyA.data(), 16);
    bl_->SetWriteKey(config.KeyB.data(), 16);
    const uint8_t options = 0;  // inline operations, one target
    ASSERT_EQ(0, bl_->SetOptions(&options));
    ASSERT_EQ(0, bl_->ConnectDevice());
    host_.box = bl_.get();
    ReadBox();
  }

  // A read of target 0 copied into the record, as the window's device handling does.
  void ReadBox() {
    ASSERT_EQ(0, bl_->SetTarget(0));
    ASSERT_EQ(0, bl_->StartOperation(boxlink::OpReadMemory));
    BootLoaderField field;
    ASSERT_EQ(0, bl_->GetField(boxlink::SelectDeviceFields + 0, &field));
    NivexClient::CopyDeviceInfo(field, device_);
  }

  std::unique_ptr<boxsim::SimulatedBox> box_;
  std::unique_ptr<boxlink::BootLoader> bl_;
};
