/*
 * Supplies the fixed settings and identities of the two demo boxes. Each configuration starts from
 * DefaultBoxConfig() and changes only the mode and the path. The identities are plain values that
 * reach a box only once they are written to its memory with WriteIdentity.
 */
#include "boxsim/DemoBox.h"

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

BoxConfig DemoTwoTargetBoxConfig() {
  BoxConfig config = DefaultBoxConfig();
  config.Mode = BoxMode::Update;
  // Open compares paths exactly, so this must differ from the other demo box's path.
  config.Path = "boxsim:demo2";
  return config;
}

BoxIdentity DemoTwoTargetBoxIdentity(int target) {
  BoxIdentity identity;
  identity.Serial = 4720;
  identity.ProductCode = "NF03";
  identity.Year = 2025;
  identity.Month = 6;
  identity.Day = 2;
  // Any target other than 1 gets the values of target 0.
  identity.HwRevision = target == 1 ? 3 : 4;
  identity.Reseller = "Demo Workshop";
  identity.FirmwareVersion = target == 1 ? "2.0.1" : "1.3.2b05";
  identity.ClusterType = 2;
  identity.Language = 9;
  identity.Count = 1;
  return identity;
}

}  // namespace boxsim
