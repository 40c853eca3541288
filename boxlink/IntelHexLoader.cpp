/*
 * Passes firmware text to IntelHexParser, whole when it is already in memory, or in blocks of
 * kHexReadBlockBytes when it comes from a stream.
 */
#include "boxlink/IntelHexLoader.h"

#include "boxlink/IntelHexParser.h"

namespace boxlink {

int32_t HexTextToInt(std::string_view text) {
  // The unsigned value is reinterpreted as signed, so "FFFFFFFF" gives -1.
  return static_cast<int32_t>(IntelHexParser::HexValue(text));
}

int LoadIntelHex(BootLoader& /*bl*/, std::string_view text) {
  IntelHexParser parser;
  size_t consumed = 0;
  return parser.Parse(text, true, consumed);
}

int LoadIntelHex(BootLoader& /*bl*/, std::istream& reader) {
  return LoadIntelHexInBlocks(reader, kHexReadBlockBytes);
}

}  // namespace boxlink
