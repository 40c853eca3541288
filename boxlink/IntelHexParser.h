#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>

// The Intel HEX parser behind LoadIntelHex (IntelHexLoader.h), fed with text in pieces so that a file is
// parsed in place, block by block, without holding its whole text.
namespace boxlink {

class IntelHexParser {
 public:
  // Parse's result while the load goes on and wants the text that follows.
  static constexpr int kMoreText = -1;

  // Parses the whole lines at the start of text into the region images, with the rules of LoadIntelHex.
  // When last is false, text is followed by more: a line is whole only once its line end is known (an LF,
  // or a CR with the character after it), and the rest is left for the next call. When last is true,
  // text runs to the end of the input and its final line needs no line end.
  // Returns kMoreText (only when last is false) after the whole lines, with consumed set to their length:
  // the caller hands text[consumed..] again, followed by what comes next. Otherwise the load has ended:
  // kHexLoaded, kHexNoColon or kHexBadChecksum; the parser must then not be fed again.
  int Parse(std::string_view text, bool last, size_t& consumed);

  // The value of a hexadecimal text as HexTextToInt gives it (uint32 arithmetic).
  static uint32_t HexValue(std::string_view s);

 private:
  int ParseLine(std::string_view line);
  void Store(const uint8_t* data, uint32_t n, uint64_t byteAddress);

  uint32_t upper_ = 0;   // from the last type-04 record
  int lastRegion_ = -1;  // region of the previous data record, tried first
};

// Reads the stream in blocks of blockBytes (grown while one line does not fit) and parses each in place;
// stops reading once the load has ended. LoadIntelHex(bl, reader) is this with kHexReadBlockBytes.
int LoadIntelHexInBlocks(std::istream& reader, size_t blockBytes);

// The block size of LoadIntelHex(bl, reader).
constexpr size_t kHexReadBlockBytes = size_t{1} << 20;

}  // namespace boxlink
