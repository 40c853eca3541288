#include "settings/TaggedLineReader.h"

#include <algorithm>
#include <cstring>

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

bool IsCutOff(const TaggedLine& line) {
  if (line.HasLineEnd) return false;
  // A line without a tag has no closing tag either, unless it carries nothing: blanks or control
  // bytes left after the last line (a stray space, a DOS end-of-file byte) are no cut line.
  if (line.Tag.empty())
    return !std::all_of(line.Text.begin(), line.Text.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; });
  // The value is a view into the text, so what follows it is the rest of the line.
  std::string_view closing =
      line.Text.substr(static_cast<size_t>(line.Value.data() - line.Text.data()) + line.Value.size());
  if (!closing.starts_with("</")) return true;
  closing.remove_prefix(2);
  if (!closing.starts_with(line.Tag)) return true;
  closing.remove_prefix(line.Tag.size());
  return !closing.starts_with('>');
}

TaggedLineReader::TaggedLineReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.starts_with("\xEF\xBB\xBF")) position_ = 3;
  nextCr_ = Find('\r');
  nextLf_ = Find('\n');
}

size_t TaggedLineReader::Find(char c) const {
  const void* found = std::memchr(bytes_.data() + position_, c, bytes_.size() - position_);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes_.data()) : bytes_.size();
}

bool TaggedLineReader::Next(TaggedLine& line) {
  if (ended_ || position_ >= bytes_.size()) return false;
  // The next CR and LF are looked up with memchr and kept until the reading passes them, so that a file
  // without CRs is not searched to its end for one on every line.
  if (nextCr_ < position_) nextCr_ = Find('\r');
  if (nextLf_ < position_) nextLf_ = Find('\n');
  const size_t stop = std::min(nextCr_, nextLf_);
  const std::string_view text = bytes_.substr(position_, stop - position_);
  position_ = stop;
  const bool hasLineEnd = position_ < bytes_.size();
  if (hasLineEnd) {
    // CR LF counts as one line end.
    position_ +=
        (bytes_[position_] == '\r' && position_ + 1 < bytes_.size() && bytes_[position_ + 1] == '\n') ? 2 : 1;
  }
  if (text.empty()) {
    ended_ = true;
    return false;
  }
  line = SplitTaggedLine(text);
  line.HasLineEnd = hasLineEnd;
  line.Number = ++number_;
  return true;
}

}  // namespace settings
