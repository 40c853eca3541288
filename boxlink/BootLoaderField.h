#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "boxlink/BootLoaderKeys.h"
#include "records/ClusterSettings.h"
#include "records/LedBoxSettings.h"

// The record of one boot-loader target: identity and settings as decoded from the box, or as staged
// for a settings write. Like the settings records it lives in the global namespace, and its members
// carry the names of their record types, so inside a class the types are spelled ::ClusterSettings and
// ::LedBoxSettings.
//
// A default-constructed record has eight empty texts, VersionNumber 0 and all data bytes 0. Copying
// (construction or assignment) takes the eight texts, VersionNumber and the 220, 1124 and 112 bytes of
// ActivatorData, ClusterSettings and LedBoxSettings: the whole-record copy of SetField and GetField.
// The device-info record of the window has the same fields in the same order.
struct BootLoaderField {
  std::string ProductCode;  // four characters, e.g. "NF04"
  std::string Serial;       // unsigned decimal, at least eight digits
  std::string ProgDate;     // "DD-MM-YYYY"
  std::string Reseller;     // 32 characters, blank-padded
  std::string FwVersion;    // up to eight characters; empty when no firmware is present
  int32_t VersionNumber = 0;
  std::string ClusterDescription;
  std::string ProcessorModel;
  std::string HwRevision;  // unsigned decimal; empty when the box has none
  std::array<uint8_t, 220> ActivatorData{};
  ::ClusterSettings ClusterSettings{};
  ::LedBoxSettings LedBoxSettings{};
};

// Empties ProductCode, Serial, ProgDate and Reseller, the part of the record that detaching the box
// forgets; every other field keeps its value.
void ClearIdentityTexts(BootLoaderField& field);
