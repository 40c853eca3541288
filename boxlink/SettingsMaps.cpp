/*
 * Copies settings between the byte block and the packed records, in either direction, from one set
 * of tables, so that reading and writing cannot drift apart. Each table row names a place in the
 * block, a place in the record and a width; CopyRows walks the rows in order and CopyField moves
 * the bytes. Repeated parts such as screens, control-unit slots and strips add a base for each
 * repetition. When reading, a first block byte of 0xFF bypasses the tables. When writing, block
 * bytes that no row covers keep what the caller had there.
 */
#include "boxlink/SettingsMaps.h"

#include <cstring>
#include <iterator>

namespace boxlink {

namespace {

// Places inside a packed record are addressed by byte offset, so that no typed pointer to a member
// that may sit on an odd address is ever formed.
template <typename Record>
uint8_t* RecordBytes(Record& record) {
  return reinterpret_cast<uint8_t*>(&record);
}

// One row of a map: block offset, record offset, width.
struct Row {
  // Counted from the blockBase and recordBase given to CopyRows, so one table serves every
  // repetition of a slot or strip.
  size_t Block;
  size_t Record;
  size_t Width;
};

// The width is given by hand and not checked against the field: a row wider than its field would
// run into the next one.
#define CS_FIELD(block, field, width)              \
  Row {                                            \
    block, offsetof(ClusterSettings, field), width \
  }

// The fixed part of the cluster map, in the order the copies are made.
constexpr Row kClusterHead[] = {
    CS_FIELD(0, SwVer, 4),
    CS_FIELD(4, FisType, 1),
    CS_FIELD(16, ExtraText, 17),
    CS_FIELD(33, ReadOptions, 1),
    CS_FIELD(34, CanInfMode, 1),
    Row{35, offsetof(ClusterSettings, NivexFisScreenButton) + 0, 1},
    Row{36, offsetof(ClusterSettings, NivexFisScreenButton) + 1, 1},
    Row{37, offsetof(ClusterSettings, NivexFisScreenButton) + 2, 1},
    Row{38, offsetof(ClusterSettings, AudioScreenButton) + 0, 1},
    Row{39, offsetof(ClusterSettings, AudioScreenButton) + 1, 1},
    Row{40, offsetof(ClusterSettings, AudioScreenButton) + 2, 1},
    CS_FIELD(41, ExtraOption1, 1),
    CS_FIELD(42, ExtraOption2, 1),
    CS_FIELD(43, PressUnits, 1),
    CS_FIELD(44, LambdaUnits, 1),
    CS_FIELD(45, VolumeUnits, 1),
    CS_FIELD(46, TorqueUnits, 1),
    CS_FIELD(47, PowerUnits, 1),
    CS_FIELD(48, ExtraOption3, 1),
    CS_FIELD(49, OilOptions, 1),
    CS_FIELD(50, BoostOptions, 1),
    CS_FIELD(51, BoostSpeOptions, 1),
    CS_FIELD(52, DepotCap, 1),
    CS_FIELD(53, DepotMaxCap, 1),
    CS_FIELD(54, TorqueStock, 2),
    CS_FIELD(56, TorqueTunned, 2),
    CS_FIELD(58, ExtraOption4, 1),
    CS_FIELD(59, DesktopInfo, 1),
    CS_FIELD(60, BackgroundReading, 1),
    CS_FIELD(61, Title, 11),
    CS_FIELD(72, EmulBt, 1),
    CS_FIELD(76, ActiveDesktop, 1),
    CS_FIELD(77, DesktopQty, 1),
};

// The part after the screens.
constexpr Row kClusterTail[] = {
    CS_FIELD(1040, ClimatronicOpsEmulation, 1),
    CS_FIELD(1041, ClimatronicOpsEmulationTime, 1),
    CS_FIELD(1044, ParktronicOpsEmulation, 1),
    CS_FIELD(1045, ParktronicFis, 1),
    CS_FIELD(1046, ParktronicOpsEmulationMode, 1),
    CS_FIELD(1048, WindowsAutoClosing, 1),
    CS_FIELD(1049, WindowsAutoClosingTime, 1),
    CS_FIELD(1050, WindowsOtOpening, 1),
    CS_FIELD(1052, BlinkersMode, 1),
    CS_FIELD(1056, MirrorsMode, 1),
    CS_FIELD(1057, MirrorsOffset, 1),
    CS_FIELD(1058, MirrorsOffsetMult, 1),
    CS_FIELD(1059, MirrorsOffsetNegative, 1),
    CS_FIELD(1060, MirrorsConfigured, 1),
    CS_FIELD(1061, MirrorsPosSw, 1),
    CS_FIELD(1062, MirrorsPosition, 20),
    CS_FIELD(1088, RevoImmoPass, 4),
    CS_FIELD(1092, RevoMaps, 27),
    CS_FIELD(1119, RevoEcuType, 1),
    CS_FIELD(1120, RevoEcuMsg, 1),
};

#undef CS_FIELD

// Screen s starts at 80 + 32 x s. The 30 screens end at 1040, exactly where kClusterTail begins,
// so neither the stride nor the count can grow without moving the tail.
constexpr size_t kScreenBlockStart = 80;
constexpr size_t kScreenBlockStride = 32;
constexpr size_t kEcuBlockStart = 1136;
constexpr size_t kEcuBlockStride = 48;

// One control-unit slot, relative to the slot's start in the block and in the record. Type (2 bytes at
// slot byte 12) and Asam (from slot byte 13) share byte 13; AsamVersion (39..44) and Protocol (44)
// share byte 44. The order matters for the shared bytes.
constexpr Row kEcuSlot[] = {
    Row{0, offsetof(EcuSelection, SparePartNo), 12}, Row{12, offsetof(EcuSelection, Type), 2},
    Row{13, offsetof(EcuSelection, Asam), 25},       Row{39, offsetof(EcuSelection, AsamVersion), 6},
    Row{44, offsetof(EcuSelection, Protocol), 1},
};

// The nine slots end at 1136 + 9 x 48 = 1568, which the block must be able to hold.
static_assert(kEcuBlockStart + 9 * kEcuBlockStride <= SettingsBlockSize);

// Rows are copied strictly in table order, so where two rows share a block byte the later one
// decides its value when writing.
void CopyRows(const Row* rows, size_t count, uint8_t* block, size_t blockBase, uint8_t* record,
              size_t recordBase, MapDirection direction) {
  for (size_t i = 0; i < count; ++i) {
    CopyField(block + blockBase + rows[i].Block, record + recordBase + rows[i].Record, rows[i].Width,
              direction);
  }
}

// Covers the full width and does not stop at the first zero, so the text has no terminator
// afterwards and must be handled by its width.
void ZerosToBlanks(char* text, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    if (text[i] == 0) text[i] = ' ';
  }
}

}  // namespace

// Bytes move unchanged, with no byte-order conversion, so a multi-byte number has the same layout
// in block and record. The two places must not overlap, as memcpy requires.
void CopyField(uint8_t* blockPlace, uint8_t* recordPlace, size_t width, MapDirection direction) {
  if (direction == MapDirection::BlockToRecord) {
    std::memcpy(recordPlace, blockPlace, width);
  } else {
    std::memcpy(blockPlace, recordPlace, width);
  }
}

void MapClusterSettings(BootLoaderField& record, uint8_t* block, MapDirection direction) {
  ClusterSettings& settings = record.ClusterSettings;
  // The test applies to reading only. Byte 0 is also the first byte of SwVer, so a record written
  // with 0xFF there comes back as reset settings instead of its own.
  if (direction == MapDirection::BlockToRecord && block[0] == 0xFF) {
    ResetClusterSettings(settings);
    return;
  }
  uint8_t* bytes = RecordBytes(settings);
  CopyRows(kClusterHead, std::size(kClusterHead), block, 0, bytes, 0, direction);

  for (size_t s = 0; s < 30; ++s) {
    const size_t blockScreen = kScreenBlockStart + kScreenBlockStride * s;
    // The record side steps by sizeof(ScreenLayout), not by the block's 32, so the two layouts
    // need not match in size.
    const size_t recordScreen = offsetof(ClusterSettings, Desktop) + sizeof(ScreenLayout) * s;
    for (size_t j = 0; j < 6; ++j) {
      // Screen 2, parameter 3 lies at block byte 80 + 64 + 6 = 150. The six parameters take screen
      // bytes 0 to 11; bytes 12 to 15 are not copied.
      CopyField(block + blockScreen + 2 * j, bytes + recordScreen + offsetof(ScreenLayout, Parameter) + 2 * j,
                2, direction);
    }
    for (size_t j = 0; j < 6; ++j) {
      CopyField(block + blockScreen + 16 + j,
                bytes + recordScreen + offsetof(ScreenLayout, ParameterType) + j, 1, direction);
    }
    CopyField(block + blockScreen + 22, bytes + recordScreen + offsetof(ScreenLayout, ParameterQty), 1,
              direction);
  }

  CopyRows(kClusterTail, std::size(kClusterTail), block, 0, bytes, 0, direction);

  // When writing, block byte 13 of a slot ends up as the first byte of Asam and byte 44 as
  // Protocol, since those rows come last. When reading, both fields that share a byte receive it.
  for (size_t e = 0; e < 9; ++e) {
    CopyRows(kEcuSlot, std::size(kEcuSlot), block, kEcuBlockStart + kEcuBlockStride * e, bytes,
             offsetof(ClusterSettings, Ecu) + sizeof(EcuSelection) * e, direction);
  }

  // Done after all copies and on the record alone, so a zero in shared byte 44 leaves Protocol at
  // 0 while that character of AsamVersion becomes a space.
  if (direction == MapDirection::BlockToRecord) {
    for (EcuSelection& slot : settings.Ecu) {
      ZerosToBlanks(slot.SparePartNo, sizeof(slot.SparePartNo));
      ZerosToBlanks(slot.Asam, sizeof(slot.Asam));
      ZerosToBlanks(slot.AsamVersion, sizeof(slot.AsamVersion));
    }
  }
}

void MapLedSettings(BootLoaderField& record, uint8_t* block, MapDirection direction) {
  LedBoxSettings& settings = record.LedBoxSettings;
  // Here byte 0 belongs to CanVelocidad; 0xFF in it skips every row below, strips included.
  if (direction == MapDirection::BlockToRecord && block[0] == 0xFF) {
    SetErasedBoxValues(settings);
    return;
  }
  uint8_t* bytes = RecordBytes(settings);
  static constexpr Row kHead[] = {
      Row{0, offsetof(LedBoxSettings, CanVelocidad), 4}, Row{4, offsetof(LedBoxSettings, Can1Flag), 1},
      Row{5, offsetof(LedBoxSettings, Can2Activo), 1},   Row{6, offsetof(LedBoxSettings, Can3Activo), 1},
      Row{7, offsetof(LedBoxSettings, Can4Activo), 1},   Row{8, offsetof(LedBoxSettings, Can1Rt), 1},
      Row{9, offsetof(LedBoxSettings, Spare) + 0, 1},    Row{10, offsetof(LedBoxSettings, Spare) + 1, 1},
      Row{11, offsetof(LedBoxSettings, Spare) + 2, 1},
  };
  // Within a strip the block keeps CanId before NumLeds.
  static constexpr Row kStrip[] = {
      Row{0, offsetof(LedStrip, Activa), 4},
      Row{4, offsetof(LedStrip, CanId), 4},
      Row{8, offsetof(LedStrip, NumLeds), 4},
  };
  CopyRows(kHead, std::size(kHead), block, 0, bytes, 0, direction);
  // Strip n starts at block byte 16 + 16 x n and uses 12 bytes, so strip 5 covers 96 to 107; the
  // last 4 bytes of each stride are left alone.
  for (size_t n = 0; n < 6; ++n) {
    CopyRows(kStrip, std::size(kStrip), block, 16 + 16 * n, bytes,
             offsetof(LedBoxSettings, TiraLed) + sizeof(LedStrip) * n, direction);
  }
}

}  // namespace boxlink
