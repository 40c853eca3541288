#include "catalogues/Catalogue.h"

namespace catalogues {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

void Catalogue::Build() {
  if (built_) return;
  const std::size_t length = EntryLength();
  const std::size_t digits = length - ListTextLength();  // the group digits follow the list text
  entries_.reserve(rows_.size() / (length + 1));
  groups_.reserve(rows_.size() / (length + 1));
  std::size_t start = 0;
  while (start < rows_.size()) {
    std::size_t end = rows_.find('\n', start);
    if (end == std::string_view::npos) end = rows_.size();
    const std::string_view entry = rows_.substr(start, end - start);
    start = end + 1;
    // The compiled tables hold only entries of the catalogue's length (the tests check them); a row
    // of another length could not be read safely and is left out.
    if (entry.size() != length) continue;
    int group = 0;
    for (char c : entry.substr(length - digits)) group = group * 16 + HexDigitValue(c);
    entries_.push_back(entry);
    groups_.push_back(static_cast<uint16_t>(group));
  }
  built_ = true;
}

void Catalogue::Release() {
  if (!built_) return;
  std::vector<std::string_view>().swap(entries_);
  std::vector<uint16_t>().swap(groups_);
  built_ = false;
}

std::string_view Catalogue::Entry(std::size_t i) const {
  return i < entries_.size() ? entries_[i] : "";
}

std::string_view Catalogue::ListText(std::size_t i) const {
  return Entry(i).substr(0, ListTextLength());
}

int Catalogue::Group(std::size_t i) const {
  return i < groups_.size() ? groups_[i] : 0;
}

std::size_t Catalogue::FindListText(std::string_view text) const {
  if (text.size() != ListTextLength()) return kNotFound;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].substr(0, text.size()) == text) return i;
  }
  return kNotFound;
}

}  // namespace catalogues
