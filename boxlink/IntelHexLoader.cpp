#include "boxlink/IntelHexLoader.h"

#include <array>
#include <cstring>
#include <iterator>
#include <string>

#include "boxlink/BoxMemoryMap.h"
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

// Value of the characters [from, from + count) of s (positions counted from 0, cut at the end of s),
// skipping every non-hex character as HexTextToInt does.
uint32_t HexValue(std::string_view s, size_t from, size_t count) {
  if (from >= s.size()) return 0;
  if (count > s.size() - from) count = s.size() - from;
  uint32_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t d = kHexDigit[static_cast<uint8_t>(s[from + i])];
    if (d != kNotHex) v = (v << 4) | d;
  }
  return v;
}

// One byte given by the character pair at from; the common case of two hex digits takes one table look-up
// each, anything else the skipping path.
inline uint8_t PairValue(std::string_view s, size_t from) {
  if (from + 2 <= s.size()) {
    const uint8_t hi = kHexDigit[static_cast<uint8_t>(s[from])];
    const uint8_t lo = kHexDigit[static_cast<uint8_t>(s[from + 1])];
    if (hi != kNotHex && lo != kNotHex) return static_cast<uint8_t>((hi << 4) | lo);
  }
  return static_cast<uint8_t>(HexValue(s, from, 2));
}

inline bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// Writes n data bytes (character pairs from dataAt of rec) at HEX byte address l.
void StoreData(std::string_view rec, size_t dataAt, uint32_t n, uint64_t l, int& lastRegion) {
  const uint64_t perAddress = BytesPerAddress;
  int j = -1;
  // Records arrive in address order as a rule: try the region of the previous record first, but only
  // when no earlier region also holds the address (the first region in table order wins).
  auto holds = [&](int r) {
    const uint64_t start = static_cast<uint64_t>(RegionTable[r].Address) * perAddress;
    const uint64_t end = (static_cast<uint64_t>(RegionTable[r].Address) + RegionTable[r].Size) * perAddress;
    return start <= l && l < end;
  };
  if (lastRegion >= 0 && lastRegion < RegionCount && holds(lastRegion)) {
    j = lastRegion;
    for (int r = 0; r < lastRegion; ++r) {
      if (holds(r)) {
        j = r;
        break;
      }
    }
  } else {
    for (int r = 0; r < RegionCount; ++r) {
      if (holds(r)) {
        j = r;
        break;
      }
    }
  }
  if (j < 0) return;
  lastRegion = j;
  std::vector<uint8_t>& image = RegionImages[j];
  if (image.empty()) return;
  const uint64_t offset = l - static_cast<uint64_t>(RegionTable[j].Address) * perAddress;
  const uint64_t imageEnd = (static_cast<uint64_t>(RegionTable[j].Size) + 1) * perAddress;
  const uint64_t limit = imageEnd < image.size() ? imageEnd : image.size();
  uint8_t* out = image.data();
  for (uint32_t i = 0; i < n; ++i) {
    if (offset + i >= limit) break;
    out[offset + i] = PairValue(rec, dataAt + 2 * static_cast<size_t>(i));
  }
}

}  // namespace

int32_t HexTextToInt(std::string_view text) {
  return static_cast<int32_t>(HexValue(text, 0, text.size()));
}

int LoadIntelHex(BootLoader& /*bl*/, std::string_view text) {
  uint32_t upper = 0;
  int lastRegion = -1;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // Next line: up to LF, CR or CR LF.
    const char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    std::string_view line(p, static_cast<size_t>(lineEnd - p));
    p = lineEnd;
    if (p < end) {
      if (*p == '\r' && p + 1 < end && p[1] == '\n')
        p += 2;
      else
        ++p;
    }
    if (line.empty()) return kHexLoaded;  // an empty line ends the text

    size_t first = 0, last = line.size();
    while (first < last && IsBlankOrControl(line[first])) ++first;
    while (last > first && IsBlankOrControl(line[last - 1])) --last;
    if (first == last) continue;
    line = line.substr(first, last - first);
    if (line[0] != ':') return kHexNoColon;
    const std::string_view rec = line.substr(1);

    // Positions in rec count from 0 here: count 0-1, address 2-5, type 6-7, data from 8, checksum after.
    const uint32_t n = PairValue(rec, 0);
    const uint32_t address = HexValue(rec, 2, 4);
    const uint32_t type = PairValue(rec, 6);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n + 4; ++i) sum += PairValue(rec, 2 * static_cast<size_t>(i));
    const uint32_t checksum = HexValue(rec, 8 + 2 * static_cast<size_t>(n), 2);
    if (((0u - sum) & 0xFFu) != checksum) return kHexBadChecksum;

    switch (type) {
      case 0:
        StoreData(rec, 8, n, static_cast<uint64_t>(upper) * 0x10000u + address, lastRegion);
        break;
      case 1:
        return kHexLoaded;
      case 4:
        upper = HexValue(rec, 8, 2 * static_cast<size_t>(n));
        break;
      default:
        break;
    }
  }
  return kHexLoaded;
}

int LoadIntelHex(BootLoader& bl, std::istream& reader) {
  std::string text((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  return LoadIntelHex(bl, std::string_view(text));
}

}  // namespace boxlink
