// The nesting scan that guards every TinyXML parse. Each row states the depth and checks it twice:
// against the scan, and against the tree TinyXML itself builds from the same text, so that a row
// cannot describe a parser that does not exist.
#include <gtest/gtest.h>

#include <string>

#include "ParsedXmlDepth.h"
#include "serverclient/XmlNestingDepth.h"

namespace NivexClient {
namespace {

using testing_support::ParseWithTinyXml;
constexpr XmlTextEncoding U = XmlTextEncoding::Utf8;
constexpr XmlTextEncoding L = XmlTextEncoding::Legacy;

// The elements are all named e, so each end tag matches the innermost open one. Nested(2, "x")
// gives two start tags, x and two end tags.
std::string Nested(int levels, const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<e>";
  text += inner;
  for (int i = 0; i < levels; ++i) text += "</e>";
  return text;
}

// One text with the depth both readers must find. Name becomes part of the test name, so it has to
// be unique in the table and hold only letters, digits or underscores.
struct DepthCase {
  const char* Name;
  // A std::string rather than a C string, because some rows hold a NUL byte that must not cut the
  // text short.
  std::string Text;
  XmlTextEncoding Encoding;
  // The greatest number of elements open at once: a top element alone counts 1, and siblings add
  // nothing.
  int Depth;
  // The parser gives up on a repeated attribute name where the scan goes on.
  bool ParserStopsSooner = false;
};

class XmlNestingDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(XmlNestingDepthTest, CountsWhatTheParserNests) {
  const DepthCase& c = GetParam();
  // The limit of 1000 lies above the deepest row, 65, so the scan reports the true depth and is
  // not cut off.
  EXPECT_EQ(XmlNestingDepth(c.Text, c.Encoding, 1000), c.Depth);
  // The parser gets the same encoding as the scan, since the encoding decides which bytes belong
  // together: the same text can have depth 2 in one and 3 in the other.
  const int parsed = ParseWithTinyXml(c.Text, c.Encoding).Depth;
  // For a marked row the parser must really find less. Should it ever reach the same depth, the
  // mark is out of date and the row fails.
  if (c.ParserStopsSooner)
    EXPECT_LT(parsed, c.Depth);
  else
    EXPECT_EQ(parsed, c.Depth) << "the row does not describe TinyXML";
}

// The rows come in pairs where the encoding matters. In UTF-8 the byte C3 takes the next byte with
// it, so in Utf8SequenceHoldsALessThan the "<" before b is text and only a and c nest, depth 2; in
// the legacy encoding b opens too, depth 3. The rows with a NUL pass the length 13, because the
// literal alone would end at that byte. Rows named after a stop put deeper elements behind the
// fault, so a reader that went on would give a greater number.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlNestingDepthTest,
    testing::Values(DepthCase{"Empty", "", U, 0}, DepthCase{"OnlySpace", " \r\n\t", U, 0},
                    DepthCase{"SelfClosing", "<a/>", U, 1},
                    DepthCase{"SelfClosingAfterBlank", "<a><b /></a>", U, 2},
                    DepthCase{"SlashNotBeforeGreater", "<a/ ><b/>", U, 1},
                    DepthCase{"Chain", "<?xml version=\"1.0\"?>\n<a>\n <b><c/></b>\n</a>\n", U, 3},
                    DepthCase{"Siblings", "<a><b/><b></b><b>x</b></a>", U, 2},
                    DepthCase{"SecondTopElement", "<a/> <b><c/></b>", U, 2},
                    DepthCase{"AtTheLimit", Nested(64), U, 64}, DepthCase{"PastTheLimit", Nested(65), L, 65},
                    DepthCase{"UnfinishedElementsCount", "<a><b><c>", U, 3},
                    DepthCase{"ElementFailingAtItsName", "<a><\xEF\xBB\xBF/></a>", U, 2},
                    // Markup that holds tags without opening any.
                    DepthCase{"Comment", "<a><!-- <b><c><d> --></a>", U, 1},
                    DepthCase{"CommentNotClosedByItsOwnDashes", "<a><!--><b>--><c/></a>", U, 2},
                    DepthCase{"UnclosedComment", "<a><!-- <b><c>", U, 1},
                    DepthCase{"Cdata", "<a><![CDATA[<b><c>]]><d/></a>", U, 2},
                    DepthCase{"DeclarationQuotesItsValues", "<?xml version=\"><b><b>\"?><a/>", U, 1},
                    DepthCase{"DeclarationInAnyCase", "<?XmL encoding='><b><b>'?><a/>", L, 1},
                    DepthCase{"DeclarationSkipsOtherWordsUnquoted", "<a><?xml note='><b><c/>'?></a>", U, 3},
                    DepthCase{"InstructionEndsAtTheFirstGreater", "<a><?pi x><b/>?></a>", U, 2},
                    DepthCase{"DoctypeEndsAtTheFirstGreater", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", U, 0},
                    DepthCase{"QuotedAttributeValues", "<a t=\"<b><c>\" u='/>'><d/></a>", U, 2},
                    DepthCase{"UnquotedAttributeValue", "<a t=<b><c/></a>", U, 2},
                    DepthCase{"QuoteInsideUnquotedValueStops", "<a t=1\"><b/></a>", U, 1},
                    DepthCase{"RepeatedAttribute", "<a x=\"1\" x=\"2\"><b/></a>", U, 2, true},
                    // End tags close only the element they name.
                    DepthCase{"EndTagWithBlank", "<a><b></b ><c/></a>", U, 2},
                    DepthCase{"NamesWithMarks", "<x:a-b.c><y/></x:a-b.c><z/>", U, 2},
                    DepthCase{"EndTagOfAnotherElementStops", "<a><b></a><c><d><e/></d></c>", U, 2},
                    DepthCase{"EndTagLongerThanTheNameStops", "<a><b></bb><c/></b></a>", U, 2},
                    DepthCase{"EndTagAtTopIsSkipped", "<a/></x><b><c/></b>", U, 2},
                    DepthCase{"TextAtTopStops", "<a/>text<b><c/></b>", U, 1},
                    DepthCase{"LessThanLastStops", "<a>x<", U, 1},
                    // Characters that the parser reads as wholes.
                    DepthCase{"Utf8SequenceHoldsALessThan", "<a>\xC3<b><c/></a>", U, 2},
                    DepthCase{"LegacyBytesStandAlone", "<a>\xC3<b><c/></a>", L, 3},
                    DepthCase{"Utf8SequenceHoldsTheQuote", "<a t=\"\xC3\"><b><b><b>\"/>", U, 1},
                    DepthCase{"LegacyQuoteEndsTheValue", "<a t=\"\xC3\"><b><b><b>\"/>", L, 4},
                    DepthCase{"Utf8SequenceStepsOverANul", std::string("<a>\xC3\0<b/></a>", 13), U, 2},
                    DepthCase{"NulEndsTheText", std::string("<a>\xC3\0<b/></a>", 13), L, 1},
                    DepthCase{"ByteOrderMarkBeforeTheName", "<\xEF\xBB\xBF a><b/></a>", U, 2},
                    DepthCase{"ByteOrderMarkIsANameInLegacy", "<\xEF\xBB\xBF a><b/></a>", L, 1},
                    DepthCase{"HexReferenceStepsOverTags", "<a>&#x<b><c>x41;<d/></a>", U, 2},
                    DepthCase{"DecimalReferenceStepsOverTags", "<a>&#<b>#65;<d/></a>", L, 2},
                    DepthCase{"ReferenceInAQuotedValue", "<a t=\"&#\"><b><c>#1;\"><d/></a>", U, 2},
                    DepthCase{"BadReferenceStops", "<a>&#x<b>;<c/></a>", U, 1},
                    DepthCase{"NamedReferences", "<a t=\"&quot;&amp;\">&lt;b&gt;<b/></a>", U, 2}),
    [](const testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.Name); });

// Past the limit the result is the limit plus one, not the true depth, so a caller can only learn
// that the text is too deep.
TEST(XmlNestingDepth, StopsCountingOncePastTheLimit) {
  EXPECT_EQ(XmlNestingDepth(Nested(3), U, 2), 3);
  // Without a third argument the limit is kXmlNestingLimit. Of the 100000 levels only one past the
  // limit is counted.
  EXPECT_EQ(XmlNestingDepth(Nested(100000), U), kXmlNestingLimit + 1);
  // A depth equal to the limit is still counted in full and is not reported as past it.
  EXPECT_EQ(XmlNestingDepth(Nested(2), U, 2), 2);
  // With a limit of 0 the first element is already past it, which gives 1.
  EXPECT_EQ(XmlNestingDepth("<a/>", L, 0), 1);
}

}  // namespace
}  // namespace NivexClient
