#pragma once

#include <cstdint>
#include <istream>
#include <string_view>

// Loads Intel HEX firmware text into the region images (see RegionImages.h).
namespace boxlink {

class BootLoader;

// Results of LoadIntelHex.
constexpr int kHexLoaded = 0;
constexpr int kHexNoColon = 16;      // a line does not begin with ':'
constexpr int kHexBadChecksum = 32;  // a record's checksum is wrong

// Loads the HEX text line by line (lines end at LF, CR or CR LF) into the images of the queried regions:
// data records go to the first region holding their byte address (upper x 0x10000 + address, where
// upper comes from the last type-04 record) at image byte L - Address x BytesPerAddress, cut at the
// image's end; records outside every region are ignored; type 01 ends the load; other types are
// ignored. An empty line ends the load like the end of the text; lines of blanks only are skipped.
// Stops at the first bad line with kHexNoColon or kHexBadChecksum; bytes written before stay. Bytes the
// text does not mention keep their values. The images must exist (a box attached). bl is not read; it
// names the box link whose images are loaded.
int LoadIntelHex(BootLoader& bl, std::string_view text);
// The same from a stream, such as a firmware file: read in large blocks and parsed in place, so the
// whole text is never held; reading stops where the load ends (an end-of-file record, an empty line or a
// bad line).
int LoadIntelHex(BootLoader& bl, std::istream& reader);

// The value of a hexadecimal text: 0-9, A-F and a-f are digits; every other character is skipped and
// takes no digit position; an empty text gives 0. Wraps modulo 2^32 past eight digits.
int32_t HexTextToInt(std::string_view text);

}  // namespace boxlink
