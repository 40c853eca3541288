#include "devtools/boxsim/DemoBox.h"

#include "platform/hid/HidDevice.h"

namespace boxsim {

BoxConfig DemoBoxConfig() {
  BoxConfig config = DefaultBoxConfig();
  config.Mode = BoxMode::Update;
  config.Path = "boxsim:demo";
  return config;
}

BoxIdentity DemoBoxIdentity() {
  BoxIdentity identity;
  identity.Serial = 4711;
  identity.ProductCode = "NF04";
  identity.Year = 2024;
  identity.Month = 3;
  identity.Day = 15;
  identity.HwRevision = 2;
  identity.Reseller = "Demo Workshop";
  identity.FirmwareVersion = "0.3.3b12";
  identity.ClusterType = 3;
  identity.Language = 9;
  identity.Count = 2;
  return identity;
}

SimulatedBox& DemoBox() {
  // Built once, thread-safe; never destroyed, so that handles and the box link may use it up to
  // the very end of the process.
  static SimulatedBox* box = [] {
    auto* b = new SimulatedBox(DemoBoxConfig());
    b->WriteIdentity(0, DemoBoxIdentity());
    return b;
  }();
  return *box;
}

}  // namespace boxsim

namespace platform::hid {

HidBackend& DefaultBackend() {
  return boxsim::DemoBox();
}

}  // namespace platform::hid
