#pragma once

#include <string>
#include <string_view>

#include "records/ClusterSettings.h"
#include "settings/SettingsFileReadResult.h"

// The cluster settings file (".nfs"): 454 tagged lines (see TaggedLineWriter.h) that carry the cluster
// type and data version, the options, units and buttons, the title, the comfort settings, all 30
// display screens and the engine, automatic-transmission and central-electronics selections (Ecu slots
// 1, 3 and 4). Pure functions: the file's bytes in and out, no disk.
namespace settings::ClusterSettingsFile {

inline constexpr std::string_view Extension = ".nfs";
inline constexpr std::string_view DialogFilter = "Nivex FIS Settings (*.nfs)|*.nfs";
inline constexpr int LineCount = 454;
// How the refusal of a file of another kind names this kind ("The file is not a ... file").
inline constexpr std::string_view KindName = "Nivex FIS settings";

// The file's bytes for the record. ACTIVE_DESKTOP is always written as 0; flags are written as the
// record holds them; 32-bit fields as signed decimal (2^31 and above come out negative); texts as
// TaggedLineWriter::Text gives them (title up to 11 characters, spare-part number 12, data-sheet name
// 25). The REVO fields, the spares, ExtraText, ExtraOption1..4, MirrorsOffsetNegative, RevoMaps, the
// other Ecu slots and every AsamVersion are not written.
std::string Write(const ClusterSettings& record);

// Reads the file's bytes over the record, all or nothing: the lines are applied in order to a copy, and
// the record takes the copy only when every line up to the end (or the first empty line) has been
// read. Tags are compared exactly; unknown tags, "REVO_MAP_" lines, and screen lines whose screen
// number lies outside 0..29 or whose suffix is unknown are ignored; the last line of a tag wins.
// Numbers convert as TextToInt32 and are stored without a range test in the field's width (300 in a
// byte stores 44); a flag stores 1 for any non-zero number. Texts are cut to their field (the title to
// 10 characters and a NUL) and the rest of the field is zero-filled. REVO_ECU_TYPE, REVO_ECU_MSG and
// REVO_IMMO_PASS (4 characters) are read though never written. Fields the file does not carry keep
// their values, so a file of fewer lines loads what it has. The record is untouched, and the result
// says why, when:
// - a value or a "DESKTOP_" screen number does not convert (the line is named);
// - the last line breaks off: no line end after it and no closing tag on it (IsCutOff), as a copy
//   broken off leaves a file; SettingsFileIncomplete names that line;
// - no line read carries a tag of this file (a fixed tag, or the tag of a screen line whatever its
//   screen number): random bytes, an empty file, a UTF-16 file, a LED-box file; this decides before
//   an incomplete last line does. SettingsFileNotASettingsFile names no line.
SettingsFileReadResult Read(std::string_view bytes, ClusterSettings& record);

}  // namespace settings::ClusterSettingsFile
