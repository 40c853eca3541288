#include "serverclient/XmlShape.h"

#include <cctype>
#include <cstddef>
#include <vector>

namespace NivexClient {
namespace {

constexpr size_t kStop = static_cast<size_t>(-1);  // the parser gives up here, or the scan has seen enough

// TinyXML's character classes. Like the parser, they ask <cctype>, so both follow the same locale;
// bytes from 127 up count as letters, so that names in any 8-bit or UTF-8 text are read whole.
bool IsSpace(unsigned char c) {
  return std::isspace(c) != 0;
}
bool IsAlpha(unsigned char c) {
  return c >= 127 || std::isalpha(c) != 0;
}
bool IsAlnum(unsigned char c) {
  return c >= 127 || std::isalnum(c) != 0;
}
bool IsNameStart(unsigned char c) {
  return IsAlpha(c) || c == '_';
}
bool IsNameChar(unsigned char c) {
  return IsAlnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int Lower(unsigned char c) {
  return c < 128 ? std::tolower(c) : c;
}

// The parser's length of the character that starts with lead (its UTF-8 byte table).
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// One walk over the text, following the parser's recursive descent with a stack of the open elements'
// names instead of recursion. Every read position may lie past the text: it then reads as NUL.
class ShapeScan {
 public:
  ShapeScan(std::string_view text, XmlTextEncoding encoding, XmlShape limits)
      : text_(text), utf8_(encoding == XmlTextEncoding::Utf8), limits_(limits) {}

  XmlShape Run() {
    if (At(0) == 0) return seen_;
    size_t i = SkipSpace(0);
    // i stands where the parser looks for the next node: of the document when no element is open,
    // else of the innermost open element's content.
    while (At(i) != 0) {
      if (open_.empty()) {
        if (At(i) != '<') break;  // the document holds nothing but nodes
        if (!CountNode()) break;
        i = Node(i);
      } else if (At(i) != '<') {
        if (!CountNode()) break;
        i = Text(i);
      } else if (At(i + 1) == '/') {
        i = EndTag(i);
      } else {
        if (!CountNode()) break;
        i = Node(i);
      }
      if (i == kStop || PastALimit()) break;
      i = SkipSpace(i);
    }
    if (seen_.Depth > limits_.Depth) seen_.Depth = limits_.Depth + 1;
    return seen_;
  }

 private:
  bool PastALimit() const {
    return seen_.Depth > limits_.Depth || seen_.Attributes > limits_.Attributes ||
           seen_.Nodes > limits_.Nodes;
  }

  // One more node that the parser allocates; false once the nodes pass their limit.
  bool CountNode() { return ++seen_.Nodes <= limits_.Nodes; }

  unsigned char At(size_t i) const { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0; }

  // Whether the text at i begins with tag; a NUL in the text ends it.
  bool Matches(size_t i, const char* tag, bool ignoreCase = false) const {
    for (; *tag != 0; ++i, ++tag) {
      const unsigned char c = At(i);
      const unsigned char t = static_cast<unsigned char>(*tag);
      if (c == 0 || (ignoreCase ? Lower(c) != Lower(t) : c != t)) return false;
    }
    return true;
  }

  // White space; in UTF-8 also the byte-order mark and the two non-characters U+FFFE and U+FFFF.
  size_t SkipSpace(size_t i) const {
    while (At(i) != 0) {
      if (utf8_ && At(i) == 0xEF &&
          ((At(i + 1) == 0xBB && At(i + 2) == 0xBF) ||
           (At(i + 1) == 0xBF && (At(i + 2) == 0xBE || At(i + 2) == 0xBF)))) {
        i += 3;
      } else if (IsSpace(At(i))) {
        ++i;
      } else {
        break;
      }
    }
    return i;
  }

  // One character of a text or an attribute value: a multi-byte sequence (UTF-8) or a character
  // reference as a whole, any other byte alone. A named reference is read as its '&' alone here: its
  // further letters and ';' are plain characters that end nothing.
  size_t Char(size_t i) const {
    if (At(i) == '&') return Reference(i);
    return i + (utf8_ ? Utf8Length(At(i)) : 1);
  }

  // "&#" digits ";" or "&#x" hex digits ";". The parser finds the first ';' and walks back from it to
  // the '#' or the last 'x' before it, accepting only digits on the way: what lies before that mark
  // is stepped over unread, '<' included.
  size_t Reference(size_t i) const {
    if (At(i + 1) != '#' || At(i + 2) == 0) return i + 1;
    const bool hex = At(i + 2) == 'x';
    const size_t from = hex ? i + 3 : i + 2;
    if (At(from) == 0) return kStop;
    size_t semicolon = from;
    while (At(semicolon) != 0 && At(semicolon) != ';') ++semicolon;
    if (At(semicolon) == 0) return kStop;
    const unsigned char mark = hex ? 'x' : '#';
    for (size_t q = semicolon - 1; At(q) != mark; --q) {
      if (!(hex ? IsHexDigit(At(q)) : IsDigit(At(q)))) return kStop;
    }
    return semicolon + 1;
  }

  // Character data up to the next '<', which must not be the last character.
  size_t Text(size_t i) const {
    while (At(i) != '<') {
      if (At(i) == 0) return kStop;
      i = IsSpace(At(i)) ? i + 1 : Char(i);
      if (i == kStop) return kStop;
    }
    return At(i + 1) == 0 ? kStop : i;
  }

  // name = value, with the value in single or double quotes, or unquoted up to white space, '/' or
  // '>'. Returns the position behind it.
  size_t Attribute(size_t i) const {
    i = SkipSpace(i);
    if (!IsNameStart(At(i))) return kStop;
    while (IsNameChar(At(i))) ++i;
    i = SkipSpace(i);
    if (At(i) != '=') return kStop;
    i = SkipSpace(i + 1);
    const unsigned char quote = At(i);
    if (quote == '\'' || quote == '"') {
      for (++i; At(i) != quote;) {
        if (At(i) == 0) return kStop;
        i = Char(i);
        if (i == kStop) return kStop;
      }
      return At(i + 1) == 0 ? kStop : i + 1;
    }
    for (; At(i) != 0 && !IsSpace(At(i)) && At(i) != '/' && At(i) != '>'; ++i) {
      if (At(i) == '\'' || At(i) == '"') return kStop;
    }
    return At(i) == 0 ? kStop : i;
  }

  // A node that starts with '<' (an end tag inside an element is EndTag's).
  size_t Node(size_t i) {
    if (Matches(i, "<?xml", true)) return Declaration(i + 5);
    if (Matches(i, "<!--")) return Past(i + 4, "-->", false);
    if (Matches(i, "<![CDATA[")) return Past(i + 9, "]]>", true);
    if (IsNameStart(At(i + 1))) return StartTag(i);
    // Anything else up to the next '>', quotes or not.
    for (++i; At(i) != '>'; ++i) {
      if (At(i) == 0) return kStop;
    }
    return i + 1;
  }

  // Behind the first end mark at or after i; a CDATA section must not end the text.
  size_t Past(size_t i, const char* end, bool moreNeeded) const {
    while (!Matches(i, end)) {
      if (At(i) == 0) return kStop;
      ++i;
    }
    i += 3;
    return moreNeeded && At(i) == 0 ? kStop : i;
  }

  // The rest of "<?xml ...>": version, encoding and standalone read as attributes, any other word
  // skipped up to white space or '>'.
  size_t Declaration(size_t i) const {
    while (At(i) != 0) {
      if (At(i) == '>') return i + 1;
      i = SkipSpace(i);
      if (Matches(i, "version", true) || Matches(i, "encoding", true) || Matches(i, "standalone", true)) {
        i = Attribute(i);
        if (i == kStop) return kStop;
      } else {
        while (At(i) != 0 && At(i) != '>' && !IsSpace(At(i))) ++i;
      }
    }
    return kStop;
  }

  // An element's start tag: the element counts from here, each attribute once it has been read (as an
  // attribute and as a node). Returns the position behind its '>', with the element open, or behind
  // "/>", with the element closed again; kStop also as soon as its attributes or the nodes pass their
  // limit, so that a start tag of any length costs no more than limit + 1 attributes' reading.
  size_t StartTag(size_t i) {
    open_.emplace_back();
    if (static_cast<int>(open_.size()) > seen_.Depth) seen_.Depth = static_cast<int>(open_.size());
    i = SkipSpace(i + 1);
    if (!IsNameStart(At(i))) return kStop;
    const size_t nameStart = i;
    while (IsNameChar(At(i))) ++i;
    if (At(i) == 0) return kStop;
    open_.back() = text_.substr(nameStart, i - nameStart);
    int attributes = 0;
    for (;;) {
      i = SkipSpace(i);
      if (At(i) == 0) return kStop;
      if (At(i) == '/') {
        if (At(i + 1) != '>') return kStop;
        open_.pop_back();
        return i + 2;
      }
      if (At(i) == '>') return i + 1;
      i = Attribute(i);
      if (i == kStop) return kStop;
      if (++attributes > seen_.Attributes) seen_.Attributes = attributes;
      const bool withinNodes = CountNode();
      if (seen_.Attributes > limits_.Attributes || !withinNodes) return kStop;
    }
  }

  // "</" + the innermost open element's name, white space, '>'.
  size_t EndTag(size_t i) {
    const std::string_view name = open_.back();
    i += 2;
    for (const char c : name) {
      if (At(i) != static_cast<unsigned char>(c)) return kStop;
      ++i;
    }
    i = SkipSpace(i);
    if (At(i) != '>') return kStop;
    open_.pop_back();
    return i + 1;
  }

  std::string_view text_;
  bool utf8_;
  XmlShape limits_;
  // The deepest nesting and the most attributes on one element so far.
  XmlShape seen_;
  // The names of the open elements, outermost first.
  std::vector<std::string_view> open_;
};

}  // namespace

XmlShape MeasureXmlShape(std::string_view text, XmlTextEncoding encoding, XmlShape limits) {
  if (limits.Depth < 0) limits.Depth = 0;
  if (limits.Attributes < 0) limits.Attributes = 0;
  if (limits.Nodes < 0) limits.Nodes = 0;
  return ShapeScan(text, encoding, limits).Run();
}

bool XmlWithinLimits(std::string_view text, XmlTextEncoding encoding) {
  if (text.size() > kXmlSizeLimit) return false;
  const XmlShape shape = MeasureXmlShape(text, encoding);
  return shape.Depth <= kXmlNestingLimit && shape.Attributes <= kXmlAttributeLimit &&
         shape.Nodes <= kXmlNodeLimit;
}

}  // namespace NivexClient
