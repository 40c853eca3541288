/*
 * Appends each value to one growing byte string as a complete tagged line, with the tags written
 * exactly as given.
 */
#include "settings/TaggedLineWriter.h"

#include <charconv>

namespace settings {

void TaggedLineWriter::Open(std::string_view tag) {
  bytes_ += '<';
  bytes_ += tag;
  bytes_ += '>';
}

void TaggedLineWriter::Close(std::string_view tag) {
  bytes_ += "</";
  bytes_ += tag;
  bytes_ += ">\r\n";
}

void TaggedLineWriter::Number(std::string_view tag, int64_t value) {
  // The longest int64_t, -9223372036854775808, takes 20 characters, so the conversion always fits.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Open(tag);
  bytes_.append(digits, result.ptr);
  Close(tag);
}

void TaggedLineWriter::Text(std::string_view tag, const char* field, size_t maxChars) {
  size_t length = 0;
  // The limit is tested first, so a full field without a NUL is not overrun.
  while (length < maxChars) {
    const char c = field[length];
    if (c == '\0' || c == '<' || c == '\r' || c == '\n') break;
    ++length;
  }
  Open(tag);
  bytes_.append(field, length);
  Close(tag);
}

}  // namespace settings
