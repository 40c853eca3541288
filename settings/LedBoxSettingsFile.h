#pragma once

#include <string>
#include <string_view>

#include "records/LedBoxSettings.h"
#include "settings/SettingsFileReadResult.h"

// The LED-box settings file (".qlc"): 22 tagged lines (see TaggedLineWriter.h) with the CAN speed, the
// four CAN channel switches, and per strip its enable, LED count (strips 1 to 5 only) and CAN
// identifier. Pure functions: the file's bytes in and out, no disk.
namespace settings::LedBoxSettingsFile {

inline constexpr std::string_view Extension = ".qlc";
inline constexpr std::string_view DialogFilter = "Quib Lumoraine Config File (*.qlc)|*.qlc";
inline constexpr int LineCount = 22;
// How the refusal of a file of another kind names this kind ("The file is not a ... file").
inline constexpr std::string_view KindName = "Quib Lumoraine config";

// The file's bytes: CAN_VELOCIDAD, the NUM_LEDS and the CAN_ID lines as unsigned decimal, CAN1_RT and
// CAN2..4_ACTIVO as the byte in decimal, the ACTIVA lines as signed decimal of the 32 bits. Can1Flag,
// the spares and strip 6's LED count are not written.
std::string Write(const LedBoxSettings& record);

// Reads the file's bytes over the record, all or nothing, with the line grammar of the cluster file
// (TaggedLineReader.h): exact tags, unknown tags ignored, the last line of a tag wins, fields without a
// line keep their values. CanVelocidad, NumLeds and CanId take any number TextToUInt32 accepts
// (0..4294967295 in decimal), Activa any TextToInt32 accepts, both as the 32 bits; CAN1_RT and
// CAN2..4_ACTIVO store 1 for any non-zero number. The record is untouched, and the result says why,
// when a value does not convert (the line is named), when the last line breaks off (IsCutOff:
// SettingsFileIncomplete names it), or when no line read carries one of the 22 tags
// (SettingsFileNotASettingsFile, which decides before an incomplete last line does).
SettingsFileReadResult Read(std::string_view bytes, LedBoxSettings& record);

}  // namespace settings::LedBoxSettingsFile
