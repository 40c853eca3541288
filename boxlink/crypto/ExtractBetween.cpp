#include "boxlink/crypto/ExtractBetween.h"

namespace boxlink {

int ExtractBetween(const std::string& text, std::string& out, const std::string& start,
                   const std::string& end, bool include, int from, int* startOut) {
  out.clear();
  // Positions below are 1-based, as callers count them; npos-style misses map to the codes.
  const size_t length = text.size();
  size_t p = 1;
  if (!start.empty()) {
    if (from < 0) return 10;
    const size_t searchFrom = from == 0 ? 0 : static_cast<size_t>(from) - 1;
    const size_t found = searchFrom > length ? std::string::npos : text.find(start, searchFrom);
    if (found == std::string::npos) return 10;
    p = found + 1;
    if (!include) p += start.size();
  }
  size_t q = length + 1;
  if (!end.empty()) {
    // The end is searched from p + 1 (1-based), i.e. index p.
    const size_t found = p > length ? std::string::npos : text.find(end, p);
    if (found == std::string::npos) return 20;
    q = found + 1;
    if (include) q += end.size();
  }
  if (q < p) return 30;
  out = text.substr(p - 1, q - p);
  if (startOut != nullptr) *startOut = static_cast<int>(p);
  return 0;
}

}  // namespace boxlink
