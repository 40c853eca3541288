#pragma once

#include <cstddef>
#include <cstdint>

#include "boxlink/BootLoaderField.h"
#include "boxlink/BoxMemoryMap.h"

// The maps between a box's settings block (SettingsBlockSize bytes, BoxMemoryMap.h) and the settings records
// of a BootLoaderField. The block's layout is the box's own; it differs from the records' (other offsets,
// gaps, and overlapping fields within a control-unit slot).
namespace boxlink {

enum class MapDirection { BlockToRecord, RecordToBlock };

// Plain byte copy of width bytes between a place in the block and a place in the record.
void CopyField(uint8_t* blockPlace, uint8_t* recordPlace, size_t width, MapDirection direction);

// Cluster-display settings (record.ClusterSettings) <-> block (4096 bytes).
// BlockToRecord: when block[0] is 0xFF (erased) the record receives the ResetClusterSettings
// defaults and nothing is copied. Otherwise the mapped fields are copied in table order (fields the
// block does not hold, Spare1 and Spare2, keep their values), and then every zero byte of SparePartNo,
// Asam and AsamVersion of the nine Ecu slots becomes a blank. Within a slot the block's Type and Asam
// share one byte, as do AsamVersion and Protocol: the record gets that byte in both fields.
// RecordToBlock: writes only the mapped bytes (a later field wins a shared byte: Asam's first
// character and Protocol); the caller clears the block first so that every other byte is 0.
void MapClusterSettings(BootLoaderField& record, uint8_t* block, MapDirection direction);

// LED-box settings (record.LedBoxSettings) <-> block. BlockToRecord on an erased block (block[0] is
// 0xFF) gives the erased-box values of SetErasedBoxValues. The block holds each strip's CanId before
// its NumLeds. RecordToBlock writes only the mapped bytes; the caller clears the block first.
void MapLedSettings(BootLoaderField& record, uint8_t* block, MapDirection direction);

}  // namespace boxlink
