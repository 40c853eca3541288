/*
 * Supplies the demo box's fixed values: the default configuration with its mode and path replaced,
 * and an identity in which fields not assigned here keep their BoxIdentity defaults.
 */
#include "devtools/boxsim/DemoBox.h"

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

}  // namespace boxsim
