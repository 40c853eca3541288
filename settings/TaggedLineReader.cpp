#include "settings/TaggedLineReader.h"

namespace settings {

TaggedLine SplitTaggedLine(std::string_view text) {
  TaggedLine line;
  line.Text = text;
  const size_t close = text.find('>');
  std::string_view rest = text;
  if (close != std::string_view::npos) {
    if (close >= 2) line.Tag = text.substr(1, close - 1);
    rest = text.substr(close + 1);
  }
  line.Value = rest.substr(0, rest.find('<'));
  return line;
}

TaggedLineReader::TaggedLineReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.starts_with("\xEF\xBB\xBF")) position_ = 3;
}

bool TaggedLineReader::Next(TaggedLine& line) {
  if (ended_ || position_ >= bytes_.size()) return false;
  const size_t end = bytes_.find_first_of("\r\n", position_);
  const size_t stop = end == std::string_view::npos ? bytes_.size() : end;
  const std::string_view text = bytes_.substr(position_, stop - position_);
  position_ = stop;
  if (position_ < bytes_.size()) {
    // CR LF counts as one line end.
    position_ +=
        (bytes_[position_] == '\r' && position_ + 1 < bytes_.size() && bytes_[position_ + 1] == '\n') ? 2 : 1;
  }
  if (text.empty()) {
    ended_ = true;
    return false;
  }
  line = SplitTaggedLine(text);
  line.Number = ++number_;
  return true;
}

}  // namespace settings
