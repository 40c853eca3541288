#include "settings/SettingsFileName.h"

#include <algorithm>

namespace settings {

std::string SettingsFileName(std::string_view picked, std::string_view extension) {
  std::string name(picked);
  if (name.empty()) return name;
  std::string tail(picked.substr(picked.size() - std::min<size_t>(picked.size(), 4)));
  // ASCII only: the bytes of a UTF-8 name above 0x7F are never an extension's letters.
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (tail != extension) name += extension;
  return name;
}

}  // namespace settings
