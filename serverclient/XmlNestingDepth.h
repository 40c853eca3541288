#pragma once

#include <string_view>

// The nesting bound of the XML documents we parse. TinyXML parses an element's children by recursion
// and finds its document through every ancestor, so a deeply nested text costs stack and time that
// grow with its depth: every text is measured here before it is handed to TiXmlDocument::Parse, and a
// text deeper than kXmlNestingLimit is treated as one that does not parse. GUI-free and free of
// TinyXML itself, so that the client and the development server share it.
namespace NivexClient {

// How the parser is told to read the bytes: Utf8 takes a UTF-8 lead byte and the bytes behind it as
// one character (TIXML_ENCODING_UTF8); Legacy reads every byte alone (TIXML_ENCODING_LEGACY).
enum class XmlTextEncoding { Utf8, Legacy };

// The deepest element nesting any document we parse may have (the answers and requests of the update
// server need 3).
inline constexpr int kXmlNestingLimit = 64;

// The deepest element nesting that TinyXML 2.6 reaches when it parses text with the given encoding:
// 0 when it reads no element, 1 for a root element alone, 2 for an element inside it, and so on. An
// element counts from its start tag on, also when its parse fails there; a self-closing element counts
// as one level. The tags are read the way the parser reads them: comments, declarations, CDATA
// sections, "<!" and other unknown tags, quoted and unquoted attribute values, character references
// and (Utf8) multi-byte sequences are stepped over as wholes, so a '<' inside them opens nothing, and
// an end tag closes an element only when it names it. The scan ends where the parser ends: at a NUL
// byte it stands on (a multi-byte sequence may step over one, as the parser's does), at the end of
// text (bytes past it read as NUL, as in the NUL-padded copy a caller parses), or at the first fault
// the parser gives up at. The one exception, an element that repeats an attribute name, is scanned
// on, so the result may exceed the parser's depth but never falls short of it.
// Stops as soon as the depth passes limit and returns limit + 1 then, so that time is linear in the
// text and memory bounded by limit.
int XmlNestingDepth(std::string_view text, XmlTextEncoding encoding, int limit = kXmlNestingLimit);

}  // namespace NivexClient
