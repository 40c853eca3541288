/*
 * Cuts the filter at its bars and joins the pieces two by two into Qt entries.
 */
#include "platform/dialogs/FileFilter.h"

#include <vector>

namespace platform::dialogs {

std::string QtFilterFromPairs(const std::string& filter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // With <=, a filter ending in a bar still yields its last, empty piece.
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    if (bar == std::string::npos) {
      pieces.push_back(filter.substr(start));
      break;
    }
    pieces.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::string out;
  // A last piece without a partner is dropped, so "Log" alone gives an empty result.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    std::string patterns = pieces[i + 1];
    for (char& c : patterns) {
      if (c == ';') c = ' ';
    }
    std::string entry = pieces[i];
    if (entry.find("(" + patterns + ")") == std::string::npos) entry += " (" + patterns + ")";
    if (!out.empty()) out += ";;";
    out += entry;
  }
  return out;
}

}  // namespace platform::dialogs
