#pragma once

#include <cstddef>
#include <string_view>

// Reads the tagged lines that both settings files are made of. The bytes are taken as they are (8-bit
// text, nothing decoded); a UTF-8 byte-order mark at the start is skipped. Lines end at CR LF, LF or
// CR; the first empty line ends the reading like the end of the bytes, and nothing after it is read.
namespace settings {

// One line, split as the settings files split it. All views point into the reader's bytes.
struct TaggedLine {
  int Number = 0;           // counting from 1, as an editor shows it (the byte-order mark is no line)
  std::string_view Text;    // the whole line without its line end
  std::string_view Tag;     // from the second character up to the first '>'; empty without a '>'
                            // or when the '>' is the line's first or second character
  std::string_view Value;   // after that '>' up to the next '<' or the line's end; without a '>',
                            // the whole line up to its first '<'
  bool HasLineEnd = false;  // a CR or LF followed the line; only the last line of the bytes lacks one
};

// Splits one line. The first character is never examined: "<TAG>value</TAG>" and "xTAG>value" give the
// same tag, and " <TAG>" gives the tag "<TAG". Blanks stay part of the value.
TaggedLine SplitTaggedLine(std::string_view text);

// True for a line that breaks off: it has no line end (it is the last of the bytes) and its value is
// not followed by its closing tag ("</" + tag + ">"), as a file cut short leaves its last line. A
// last line without a line end that carries its closing tag is whole, and so is one of blanks and
// control bytes only.
bool IsCutOff(const TaggedLine& line);

class TaggedLineReader {
 public:
  // bytes must outlive the reader and every line it returns.
  explicit TaggedLineReader(std::string_view bytes);
  // The next line, or false at the end of the bytes or at the first empty line.
  bool Next(TaggedLine& line);

 private:
  size_t Find(char c) const;  // from the current position; the end of the bytes when absent

  std::string_view bytes_;
  size_t position_ = 0;
  size_t nextCr_ = 0;  // the next CR and LF at or after the position (the end of the bytes when none)
  size_t nextLf_ = 0;
  int number_ = 0;
  bool ended_ = false;
};

}  // namespace settings
