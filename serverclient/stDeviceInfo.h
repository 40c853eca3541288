#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/ClusterSettings.h"
#include "records/LedBoxSettings.h"

namespace NivexClient {

// Identity and settings of the connected box: exactly the fields of boxlink::BootLoaderField, in the
// same order and with the same types, so that one copies into the other field by field (see
// DeviceInfoCopy.h). Value-initialised: empty texts, VersionNumber 0, all data bytes 0.
struct stDeviceInfo {
  std::string ProductCode;
  std::string Serial;
  std::string ProgDate;
  std::string Reseller;
  std::string FwVersion;
  int32_t VersionNumber = 0;
  std::string ClusterDescription;
  std::string ProcessorModel;
  std::string HwRevision;
  std::array<uint8_t, 220> ActivatorData{};
  ::ClusterSettings ClusterSettings{};
  ::LedBoxSettings LedBoxSettings{};
};

}  // namespace NivexClient
