#pragma once

#include <string_view>

// A check of firmware text before anything is erased: a box must never be erased for a file that
// cannot be programmed in full.
namespace boxlink {

// Results of CheckFirmwareText.
constexpr int kFirmwareOk = 0;
constexpr int kFirmwareNoColon = 16;           // a line does not begin with ':' (as LoadIntelHex)
constexpr int kFirmwareBadChecksum = 32;       // a record's checksum is wrong (as LoadIntelHex)
constexpr int kFirmwareBadRecord = 48;         // not whole hex pairs, or the length byte disagrees
constexpr int kFirmwareNoEndRecord = 64;       // the text ends (or an empty line ends it) before type 01
constexpr int kFirmwareNothingToProgram = 80;  // no data byte that programming would write

// Checks Intel HEX text line by line, reading lines as LoadIntelHex does (lines end at LF, CR or
// CR LF; lines of blanks only are skipped; an empty line ends the text): every record must be ':'
// followed by whole hexadecimal pairs whose count agrees with the record's length byte and whose
// checksum holds; an end record (type 01) must come before the text ends; and at least one data byte
// other than 0xFF must land where programming writes for target (0 or 1; 2 stands for both and uses
// target 0's limit): in a queried region that is not a configuration region, below the target's
// programming limit, and not a phantom byte of a two-byte-per-address family. Uses the memory map of
// the last query (BoxMemoryMap.h). Returns the first failure found, in the order of the lines.
int CheckFirmwareText(std::string_view text, int target);

}  // namespace boxlink
