#pragma once

#include <cstddef>
#include <string_view>

// The shape bounds of the XML documents we parse. TinyXML parses an element's children by recursion
// and finds its document through every ancestor, so a deeply nested text costs stack and time that
// grow with its depth; it checks each new attribute of an element against all the earlier ones, so an
// element's attributes cost time that grows with the square of their count; and it allocates an object
// of some 200 bytes, at about a microsecond each, for every node it reads, so a text of many small
// nodes costs some 50 times its own size in memory (16 MiB of "<a/>" took 5.5 s and 850 MB). Every
// text is measured here, in one linear pass, before it is handed to TiXmlDocument::Parse, and a text
// longer than kXmlSizeLimit, deeper than kXmlNestingLimit, with an element of more than
// kXmlAttributeLimit attributes or with more than kXmlNodeLimit nodes is treated as one that does not
// parse. GUI-free and free of TinyXML itself, so that the client and the development server share it.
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

// The most nodes any document we parse may hold, counting every object the parser allocates for one:
// elements, attributes, texts, comments, CDATA sections, declarations and other tags. An AUTH answer
// holds 6, a request some 15; a FILELIST answer has 7 per file element (the element and its six
// attributes), so even a folder of 500 files needs some 3,500. 65,536 is far above that and low enough that
// the most costly answer within this bound and kXmlSizeLimit together parses in well under a tenth of a
// second and some 22 MiB of heap (bench/serverclient/XmlAnswerBench.cpp measures it).
inline constexpr int kXmlNodeLimit = 65536;

// The longest text, in bytes, that we parse. Real answers and requests hold a few kilobytes, a FILELIST
// answer some 130 bytes per file (66 KiB for 500 files). Within kXmlNodeLimit the bytes themselves cost
// little (the parser copies names, values and texts about once: one 4 MiB text takes some 35 ms), but
// the 256 MiB an answer may have would still cost seconds and a gigabyte in copies. 4 MiB is also the
// development server's bound for a request's body.
inline constexpr size_t kXmlSizeLimit = 4u << 20;

// What a text costs the parser: the deepest element nesting it reaches (0 when it reads no element,
// 1 for a root element alone, 2 for an element inside it, and so on), the most attributes it reads
// on one element, and the nodes it reads in all (attributes included, see kXmlNodeLimit). The same
// record gives the limits of a measurement.
struct XmlShape {
  int Depth = 0;
  int Attributes = 0;
  int Nodes = 0;
};

// Measures the text the way TinyXML 2.6 parses it with the given encoding. An element counts from
// its start tag on, also when its parse fails there; a self-closing element counts as one level. An
// element's attributes are those of its start tag that read whole, each as one, whatever their names
// (the declaration's version, encoding and standalone belong to no element and do not count). Every
// element, attribute, text, comment, CDATA section, declaration and other tag the parser starts to read
// counts as one node, also a text that the parser drops as blank once it has read it (one that holds
// only a character reference to a blank). The tags are read the way the parser reads them: comments,
// declarations, CDATA sections, "<!" and other unknown tags, quoted and unquoted attribute values, character
// references and (Utf8) multi-byte sequences are stepped over as wholes, so a '<' or a name=value inside them
// opens or adds nothing, and an end tag closes an element only when it names it. The scan ends where the
// parser ends: at a NUL byte it stands on (a multi-byte sequence may step over one, as the parser's does), at
// the end of text (bytes past it read as NUL, as in the NUL-padded copy a caller parses), or at the first
// fault the parser gives up at. The one exception, an element that repeats an attribute name, is
// scanned on, so any count may exceed the parser's but never falls short of it.
// Stops as soon as one count passes its limit (a negative limit counts as 0): that count is then its
// limit + 1, and the others are what the scan had seen up to there (a node past the node limit is not
// read). So time is linear in the text and memory bounded by limits.Depth.
XmlShape MeasureXmlShape(std::string_view text, XmlTextEncoding encoding,
                         XmlShape limits = {kXmlNestingLimit, kXmlAttributeLimit, kXmlNodeLimit});

// Whether the text is no longer than kXmlSizeLimit and stays within kXmlNestingLimit,
// kXmlAttributeLimit and kXmlNodeLimit, so that it may be parsed. A longer text is refused unread.
bool XmlWithinLimits(std::string_view text, XmlTextEncoding encoding);

}  // namespace NivexClient
