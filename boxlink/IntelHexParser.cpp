#include "boxlink/IntelHexParser.h"

#include <array>
#include <cstring>
#include <memory>

#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"

namespace boxlink {

namespace {

constexpr uint8_t kNotHex = 0xFF;

constexpr std::array<uint8_t, 256> MakeHexTable() {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = kNotHex;
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<uint8_t>(c - 'a' + 10);
  return table;
}
constexpr std::array<uint8_t, 256> kHexDigit = MakeHexTable();

inline uint8_t Digit(char c) {
  return kHexDigit[static_cast<uint8_t>(c)];
}

// Value of the characters [from, from + count) of s (positions counted from 0, cut at the end of s),
// skipping every non-hex character as HexTextToInt does.
uint32_t HexValueAt(std::string_view s, size_t from, size_t count) {
  if (from >= s.size()) return 0;
  if (count > s.size() - from) count = s.size() - from;
  uint32_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t d = Digit(s[from + i]);
    if (d != kNotHex) v = (v << 4) | d;
  }
  return v;
}

// One byte given by the character pair at from: two hex digits take one table look-up each, anything else
// the skipping path.
inline uint8_t PairValue(std::string_view s, size_t from) {
  if (from + 2 <= s.size()) {
    const uint8_t hi = Digit(s[from]);
    const uint8_t lo = Digit(s[from + 1]);
    if (hi != kNotHex && lo != kNotHex) return static_cast<uint8_t>((hi << 4) | lo);
  }
  return static_cast<uint8_t>(HexValueAt(s, from, 2));
}

inline bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Where the line that ends at lineEnd (an LF, a CR or the end) is followed by the next one.
inline const char* AfterLineEnd(const char* lineEnd, const char* end) {
  if (lineEnd == end) return end;
  if (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') return lineEnd + 2;
  return lineEnd + 1;
}

// Bytes of a record: count, address high and low, type, up to 255 data bytes, checksum.
constexpr size_t kMaxRecordBytes = 4 + 255 + 1;

}  // namespace

uint32_t IntelHexParser::HexValue(std::string_view s) {
  return HexValueAt(s, 0, s.size());
}

void IntelHexParser::Store(const uint8_t* data, uint32_t n, uint64_t l) {
  const uint64_t perAddress = BytesPerAddress;
  auto holds = [&](int r) {
    const uint64_t start = static_cast<uint64_t>(RegionTable[r].Address) * perAddress;
    const uint64_t end = (static_cast<uint64_t>(RegionTable[r].Address) + RegionTable[r].Size) * perAddress;
    return start <= l && l < end;
  };
  // Records arrive in address order as a rule: try the region of the previous record first, but only
  // when no earlier region also holds the address (the first region in table order wins).
  int j = -1;
  const int first = (lastRegion_ >= 0 && lastRegion_ < RegionCount && holds(lastRegion_)) ? lastRegion_ : -1;
  const int searchTo = first >= 0 ? first : RegionCount;
  for (int r = 0; r < searchTo; ++r) {
    if (holds(r)) {
      j = r;
      break;
    }
  }
  if (j < 0) j = first;
  if (j < 0) return;
  lastRegion_ = j;
  std::vector<uint8_t>& image = RegionImages[j];
  if (image.empty()) return;
  const uint64_t offset = l - static_cast<uint64_t>(RegionTable[j].Address) * perAddress;
  const uint64_t imageEnd = (static_cast<uint64_t>(RegionTable[j].Size) + 1) * perAddress;
  const uint64_t limit = imageEnd < image.size() ? imageEnd : image.size();
  if (offset >= limit) return;
  const uint64_t count = n < limit - offset ? n : limit - offset;  // cut at the image's end
  std::memcpy(image.data() + offset, data, static_cast<size_t>(count));
}

// A line that did not take the fast path in Parse: blanks around it, non-hex characters or a record
// shorter than its count. Returns kMoreText to go on, else the load's result.
int IntelHexParser::ParseLine(std::string_view line) {
  size_t first = 0, last = line.size();
  while (first < last && IsBlankOrControl(line[first])) ++first;
  while (last > first && IsBlankOrControl(line[last - 1])) --last;
  if (first == last) return kMoreText;  // blanks only: skipped
  line = line.substr(first, last - first);
  if (line[0] != ':') return kHexNoColon;
  const std::string_view rec = line.substr(1);

  // Positions in rec count from 0 here: count 0-1, address 2-5, type 6-7, data from 8, checksum after.
  // Pairs past the end of rec count as 0, non-hex characters are skipped within their pair.
  const uint32_t n = PairValue(rec, 0);
  uint8_t bytes[kMaxRecordBytes];
  uint32_t sum = 0;
  for (uint32_t i = 0; i < n + 4; ++i) {
    bytes[i] = PairValue(rec, 2 * static_cast<size_t>(i));
    sum += bytes[i];
  }
  const uint32_t checksum = PairValue(rec, 8 + 2 * static_cast<size_t>(n));
  if (((0u - sum) & 0xFFu) != checksum) return kHexBadChecksum;

  const uint32_t address = HexValueAt(rec, 2, 4);
  switch (bytes[3]) {
    case 0:
      Store(bytes + 4, n, static_cast<uint64_t>(upper_) * 0x10000u + address);
      return kMoreText;
    case 1:
      return kHexLoaded;
    case 4:
      upper_ = HexValueAt(rec, 8, 2 * static_cast<size_t>(n));
      return kMoreText;
    default:
      return kMoreText;
  }
}

int IntelHexParser::Parse(std::string_view text, bool last, size_t& consumed) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  int result = kMoreText;
  while (p < end && result == kMoreText) {
    // Fast path, the shape of nearly every line: ':' right at the line's start, then exactly count + 5
    // pairs of hex digits and the line end. Such a line needs no trimming, and its pairs are its bytes.
    if (*p == ':' && end - p >= 3) {
      const uint8_t hi = Digit(p[1]), lo = Digit(p[2]);
      if ((hi | lo) < 16) {
        const uint32_t n = (static_cast<uint32_t>(hi) << 4) | lo;
        const size_t length = 1 + 2 * (static_cast<size_t>(n) + 5);
        const size_t left = static_cast<size_t>(end - p);
        const char* const stop = p + length;
        // The line end must be in sight; a CR as the last character may still have its LF to come.
        const bool whole =
            left > length ? ((*stop == '\n' || *stop == '\r') && (last || stop + 1 < end || *stop == '\n'))
                          : (last && left == length);
        if (whole) {
          uint8_t bytes[kMaxRecordBytes];
          uint8_t bad = 0;
          uint32_t sum = 0;
          const char* c = p + 1;
          for (uint32_t i = 0; i < n + 5; ++i, c += 2) {
            const uint8_t h = Digit(c[0]), l = Digit(c[1]);
            bad |= h | l;
            bytes[i] = static_cast<uint8_t>((h << 4) | l);
            sum += bytes[i];
          }
          if (bad < 16) {
            p = AfterLineEnd(stop, end);
            sum -= bytes[n + 4];
            if (((0u - sum) & 0xFFu) != bytes[n + 4]) {
              result = kHexBadChecksum;
            } else if (bytes[3] == 0) {
              const uint32_t address = (static_cast<uint32_t>(bytes[1]) << 8) | bytes[2];
              Store(bytes + 4, n, static_cast<uint64_t>(upper_) * 0x10000u + address);
            } else if (bytes[3] == 1) {
              result = kHexLoaded;
            } else if (bytes[3] == 4) {
              uint32_t v = 0;  // as HexTextToInt of the data: wraps past four bytes
              for (uint32_t i = 0; i < n; ++i) v = (v << 8) | bytes[4 + i];
              upper_ = v;
            }
            continue;
          }
        }
      }
    }

    // Any other line: find its end (LF, CR or CR LF).
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    if (!last && (lineEnd == end || (*lineEnd == '\r' && lineEnd + 1 == end))) break;  // not whole yet
    const std::string_view line(p, static_cast<size_t>(lineEnd - p));
    p = AfterLineEnd(lineEnd, end);
    result = line.empty() ? kHexLoaded : ParseLine(line);  // an empty line ends the text
  }
  consumed = static_cast<size_t>(p - begin);
  if (result == kMoreText && last) result = kHexLoaded;
  return result;
}

int LoadIntelHexInBlocks(std::istream& reader, size_t blockBytes) {
  std::streambuf* const in = reader.rdbuf();
  if (in == nullptr) return kHexLoaded;  // nothing to read, as an empty text
  size_t capacity = blockBytes > 0 ? blockBytes : 1;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  size_t have = 0;
  IntelHexParser parser;
  for (;;) {
    if (have == capacity) {  // one line fills the whole buffer: make room for the rest of it
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(larger.get(), buffer.get(), have);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const std::streamsize got = in->sgetn(buffer.get() + have, static_cast<std::streamsize>(capacity - have));
    const bool last = got <= 0;
    if (!last) have += static_cast<size_t>(got);
    size_t consumed = 0;
    const int result = parser.Parse(std::string_view(buffer.get(), have), last, consumed);
    if (result != IntelHexParser::kMoreText) return result;
    std::memmove(buffer.get(), buffer.get() + consumed, have - consumed);  // the unfinished line
    have -= consumed;
  }
}

}  // namespace boxlink
