#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes the tagged lines of a settings file: "<" tag ">" value "</" tag ">" CR LF, 8-bit bytes as they
// are, no header and no byte-order mark; the last line ends with CR LF like the others.
namespace settings {

class TaggedLineWriter {
 public:
  // A number in plain decimal: no leading zeros or blanks, a minus sign when negative.
  void Number(std::string_view tag, int64_t value);
  // A text field: its bytes up to the first NUL, at most maxChars of them. The text also stops before
  // the first '<', CR or LF, which the line form cannot carry: such a byte would cut the value or break
  // the line, and a file that splits into an empty line would stop its own reading there.
  void Text(std::string_view tag, const char* field, size_t maxChars);

  // The lines written so far.
  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }
  void Reserve(size_t size) { bytes_.reserve(size); }

 private:
  void Open(std::string_view tag);
  void Close(std::string_view tag);

  std::string bytes_;
};

}  // namespace settings
