#pragma once

#include <string_view>

// The shape bounds of the XML documents we parse. TinyXML parses an element's children by recursion
// and finds its document through every ancestor, so a deeply nested text costs stack and time that
// grow with its depth; and it checks each new attribute of an element against all the earlier ones,
// so an element's attributes cost time that grows with the square of their count. Every text is
// measured here, in one linear pass, before it is handed to TiXmlDocument::Parse, and a text deeper
// than kXmlNestingLimit or with an element of more than kXmlAttributeLimit attributes is treated as
// one that does not parse. GUI-free and free of TinyXML itself, so that the client and the
// development server share it.
namespace NivexClient {

// How the parser is told to read the bytes: Utf8 takes a UTF-8 lead byte and the bytes behind it as
// one character (TIXML_ENCODING_UTF8); Legacy reads every byte alone (TIXML_ENCODING_LEGACY).
enum class XmlTextEncoding { Utf8, Legacy };

// The deepest element nesting any document we parse may have (the answers and requests of the update
// server need 3).
inline constexpr int kXmlNestingLimit = 64;

// The most attributes one element of any document we parse may have. The update server's documents
// need at most 11: the cmd element of GETFILE, FILELIST, UPDATERLIST and REGISTER carries type and
// ten more; an answer's resp carries 3 (id, serverkey, cred) and each file element 6. 64 leaves room
// for attributes a later server may add and keeps the parser's pairwise checks at a few thousand.
inline constexpr int kXmlAttributeLimit = 64;

// What a text costs the parser: the deepest element nesting it reaches (0 when it reads no element,
// 1 for a root element alone, 2 for an element inside it, and so on) and the most attributes it reads
// on one element. The same record gives the limits of a measurement.
struct XmlShape {
  int Depth = 0;
  int Attributes = 0;
};

// Measures the text the way TinyXML 2.6 parses it with the given encoding. An element counts from
// its start tag on, also when its parse fails there; a self-closing element counts as one level. An
// element's attributes are those of its start tag that read whole, each as one, whatever their names
// (the declaration's version, encoding and standalone belong to no element and do not count). The
// tags are read the way the parser reads them: comments, declarations, CDATA sections, "<!" and other
// unknown tags, quoted and unquoted attribute values, character references and (Utf8) multi-byte
// sequences are stepped over as wholes, so a '<' or a name=value inside them opens or adds nothing,
// and an end tag closes an element only when it names it. The scan ends where the parser ends: at a
// NUL byte it stands on (a multi-byte sequence may step over one, as the parser's does), at the end
// of text (bytes past it read as NUL, as in the NUL-padded copy a caller parses), or at the first
// fault the parser gives up at. The one exception, an element that repeats an attribute name, is
// scanned on, so either count may exceed the parser's but never falls short of it.
// Stops as soon as either count passes its limit (a negative limit counts as 0): that count is then
// its limit + 1, and the other is what the scan had seen up to there. So time is linear in the text
// and memory bounded by limits.Depth.
XmlShape MeasureXmlShape(std::string_view text, XmlTextEncoding encoding,
                         XmlShape limits = {kXmlNestingLimit, kXmlAttributeLimit});

// Whether the text stays within kXmlNestingLimit and kXmlAttributeLimit, so that it may be parsed.
bool XmlWithinLimits(std::string_view text, XmlTextEncoding encoding);

}  // namespace NivexClient
