#pragma once

#include <cstddef>
#include <cstdint>

#include "records/ClusterSettings.h"
#include "records/LedBoxSettings.h"

// What a record comes back as after a settings write and a read of the box: the box link's settings
// maps carry every edited field, and their stated effects are these.

// Cluster settings: the spare words are not in the block, a slot's Type shares its high byte with the
// first character of Asam and AsamVersion its last byte with Protocol, and zero bytes of the slots'
// texts come back as blanks.
inline ClusterSettings AfterTheBox(ClusterSettings record) {
  record.Spare1 = 0;
  record.Spare2 = 0;
  for (EcuSelection& slot : record.Ecu) {
    slot.Type = static_cast<int16_t>((slot.Type & 0xFF) | (static_cast<uint8_t>(slot.Asam[0]) << 8));
    slot.AsamVersion[5] = static_cast<char>(slot.Protocol);
    for (char& c : slot.SparePartNo) c = c ? c : ' ';
    for (char& c : slot.Asam) c = c ? c : ' ';
    for (char& c : slot.AsamVersion) c = c ? c : ' ';
  }
  return record;
}

// LED-box settings: every field but the unused spares.
inline LedBoxSettings AfterTheBox(LedBoxSettings record) {
  for (std::size_t i = 3; i < sizeof record.Spare; ++i) record.Spare[i] = 0;
  for (LedStrip& strip : record.TiraLed) strip.Spare = 0;
  return record;
}
