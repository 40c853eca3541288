// The shape scan that guards every TinyXML parse. Each row states the depth, the attribute count or the
// node count and checks it twice: against the scan, and against the tree TinyXML itself builds from the
// same text, so that a row cannot describe a parser that does not exist.
#include <gtest/gtest.h>

#include <string>

#include "ParsedXmlShape.h"
#include "serverclient/XmlShape.h"

namespace NivexClient {
namespace {

using testing_support::ParseWithTinyXml;
constexpr XmlTextEncoding U = XmlTextEncoding::Utf8;
constexpr XmlTextEncoding L = XmlTextEncoding::Legacy;

// The inner text sits inside the innermost e, so an element given there is one level deeper than
// levels. Nested(2, "<a/>") has depth 3.
std::string Nested(int levels, const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<e>";
  text += inner;
  for (int i = 0; i < levels; ++i) text += "</e>";
  return text;
}

// One self-closing element with count attributes of different names.
std::string WithAttributes(int count, const std::string& element = "a") {
  std::string text = "<" + element;
  // Numbered names keep the parser from giving up on a repeated one. A count of 2 writes n0="0"
  // and n1="1"; a count of 0 leaves a bare element.
  for (int i = 0; i < count; ++i) text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return text + "/>";
}

// Limits that no row reaches.
constexpr XmlShape kWide{1000, 1000, 1000};

// The nesting the scan finds under a depth limit alone.
int Depth(const std::string& text, XmlTextEncoding encoding, int limit = kXmlNestingLimit) {
  // Every nested element is a node as well, so the depth limit is what ends the scan only while it
  // is below the 1000 nodes that kWide allows.
  return MeasureXmlShape(text, encoding, {limit, kWide.Attributes, kWide.Nodes}).Depth;
}

// count self-closing elements side by side: count nodes.
std::string Elements(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<a/>";
  return text;
}

// One text with the depth that the scan and the parser must both find. Name goes into the test
// name, so it must be unique here and made of letters, digits or underscores.
struct DepthCase {
  const char* Name;
  std::string Text;
  XmlTextEncoding Encoding;
  int Depth;
  // The parser gives up on a repeated attribute name where the scan goes on.
  bool ParserStopsSooner = false;
};

class XmlNestingDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(XmlNestingDepthTest, CountsWhatTheParserNests) {
  const DepthCase& c = GetParam();
  // The deepest row has 65 levels, far below kWide, so the scan runs until the text ends or a
  // fault stops it.
  EXPECT_EQ(MeasureXmlShape(c.Text, c.Encoding, kWide).Depth, c.Depth);
  const int parsed = ParseWithTinyXml(c.Text, c.Encoding).Depth;
  // A marked row demands a strictly smaller depth from the parser, so the mark cannot stay on a
  // row where both agree.
  if (c.ParserStopsSooner)
    EXPECT_LT(parsed, c.Depth);
  else
    EXPECT_EQ(parsed, c.Depth) << "the row does not describe TinyXML";
}

// Some numbers need a trace. In CommentNotClosedByItsOwnDashes the comment runs on to the second
// "-->", so b never opens and c is at depth 2. In DoctypeEndsAtTheFirstGreater the tag ends after
// ANY, the "]>" left over is text at the top, and that stops the reading before a, depth 0. In
// UnquotedAttributeValue the value is "<b", the next ">" ends the start tag of a, and c is at
// depth 2. In LegacyQuoteEndsTheValue the quote after C3 closes the value, so a and three b nest,
// depth 4.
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

// Depth passes its limit on, so these checks see the cut that the table avoids: one level past the
// limit is counted and nothing deeper, while a text exactly at the limit gets its true depth.
TEST(XmlNestingDepth, StopsCountingOncePastTheLimit) {
  EXPECT_EQ(Depth(Nested(3), U, 2), 3);
  EXPECT_EQ(Depth(Nested(100000), U), kXmlNestingLimit + 1);
  EXPECT_EQ(Depth(Nested(2), U, 2), 2);
  EXPECT_EQ(Depth("<a/>", L, 0), 1);
}

struct AttributeCase {
  const char* Name;
  std::string Text;
  XmlTextEncoding Encoding;
  // The most attributes found on any one element, not the sum over the text.
  int Attributes;
  // The parser gives up on a repeated attribute name where the scan goes on.
  bool ParserStopsSooner = false;
};

class XmlAttributeCountTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(XmlAttributeCountTest, CountsWhatTheParserReadsOnOneElement) {
  const AttributeCase& c = GetParam();
  // The greatest row has 65 attributes on an element, below the 1000 of kWide, so no limit
  // shortens the count.
  EXPECT_EQ(MeasureXmlShape(c.Text, c.Encoding, kWide).Attributes, c.Attributes);
  const int parsed = ParseWithTinyXml(c.Text, c.Encoding).Attributes;
  // Only a row with a repeated name is marked. There the parser must keep fewer attributes than
  // the scan counts.
  if (c.ParserStopsSooner)
    EXPECT_LT(parsed, c.Attributes);
  else
    EXPECT_EQ(parsed, c.Attributes) << "the row does not describe TinyXML";
}

// In MostOnOneElementNotTheSum the elements have 2, 1 and 3 attributes, which gives 3 and not 6.
// ValueAtTheEndOfTextFails counts 1: the text ends right behind the second value, and that
// attribute is not kept, while in ReadBeforeAFaultCount two complete attributes count although the
// z behind them is faulty. In Utf8SequenceHoldsTheQuote the C3 takes the quote with it, so the
// value runs to the last quote and there is 1 attribute; in the legacy encoding the value ends at
// once and u and v make it 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlAttributeCountTest,
    testing::Values(AttributeCase{"None", "<a><b/></a>", U, 0},
                    AttributeCase{"AtTheBound", WithAttributes(64), U, 64},
                    AttributeCase{"PastTheBound", WithAttributes(65), L, 65},
                    AttributeCase{"MostOnOneElementNotTheSum",
                                  "<a x='1' y='2'><b p='1'/><b p='1' q='2' r='3'/></a>", U, 3},
                    AttributeCase{"ElementsAtTheBoundSideBySide",
                                  "<a>" + WithAttributes(64) + WithAttributes(64) + "</a>", U, 64},
                    AttributeCase{"UnquotedValuesAndBlanks", "<a x=1 y = '2'\tz\n=\"3\"></a>", L, 3},
                    AttributeCase{"DeclarationBelongsToNoElement",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", U, 0},
                    AttributeCase{"ValueHoldsPairs", "<a t=\"x='1' y='2' z='3'\"/>", U, 1},
                    AttributeCase{"CommentHoldsPairs", "<a><!-- <b x='1' y='2'/> --></a>", U, 0},
                    AttributeCase{"CdataHoldsPairs", "<a><![CDATA[<b x='1' y='2'/>]]></a>", U, 0},
                    AttributeCase{"UnknownTagHoldsPairs", "<a><!b x='1' y='2'></a>", U, 0},
                    AttributeCase{"ReadBeforeAFaultCount", "<a x='1' y='2' z></a>", U, 2},
                    AttributeCase{"ValueAtTheEndOfTextFails", "<a x='1' y='2'", L, 1},
                    AttributeCase{"Utf8SequenceHoldsTheQuote", "<a t=\"\xC3\" u='1' v='2'\"/>", U, 1},
                    AttributeCase{"LegacyQuoteEndsTheValue", "<a t=\"\xC3\" u='1' v='2'\"/>", L, 3},
                    AttributeCase{"RepeatedNameCountedOn", "<a x='1' y='2' x='3' z='4'/>", U, 4, true}),
    [](const testing::TestParamInfo<AttributeCase>& i) { return std::string(i.param.Name); });

// Each check lowers only the attribute limit and keeps the usual depth and node limits, so the
// attribute count is what ends the scan.
TEST(XmlAttributeCount, StopsCountingOncePastTheLimit) {
  EXPECT_EQ(MeasureXmlShape(WithAttributes(3), U, {kXmlNestingLimit, 2, kXmlNodeLimit}).Attributes, 3);
  EXPECT_EQ(MeasureXmlShape(WithAttributes(2), U, {kXmlNestingLimit, 2, kXmlNodeLimit}).Attributes, 2);
  // Attributes also count as nodes, so this result depends on the attribute limit being reached
  // before the node limit.
  EXPECT_EQ(MeasureXmlShape(WithAttributes(400000), L).Attributes, kXmlAttributeLimit + 1);
  // A negative limit does not yield limit plus one, which would be 0: the first attribute is still
  // counted.
  EXPECT_EQ(MeasureXmlShape("<a x='1'/>", U, {kXmlNestingLimit, -1, kXmlNodeLimit}).Attributes, 1);
  // The scan ends inside the first start tag: the elements behind it are not reached.
  const XmlShape cut =
      MeasureXmlShape("<a x='1' y='2'><b><c/></b></a>", U, {kXmlNestingLimit, 1, kXmlNodeLimit});
  // The second attribute passes the limit of 1 and is itself counted. The depth stays 1, although
  // the whole text nests three deep.
  EXPECT_EQ(cut.Attributes, 2);
  EXPECT_EQ(cut.Depth, 1);
}

struct NodeCase {
  const char* Name;
  std::string Text;
  XmlTextEncoding Encoding;
  // Elements, attributes, texts, comments, CDATA sections, declarations and other tags each count
  // as one.
  int Nodes;
  // The parser drops a text it has read once it finds it blank, or gives up on a repeated attribute
  // name, where the scan counts on.
  bool ParserKeepsFewer = false;
};

class XmlNodeCountTest : public testing::TestWithParam<NodeCase> {};

TEST_P(XmlNodeCountTest, CountsWhatTheParserAllocates) {
  const NodeCase& c = GetParam();
  // The largest row has 900 nodes, just below the 1000 of kWide. A row with more than that needs
  // wider limits, or the scan would stop early.
  EXPECT_EQ(MeasureXmlShape(c.Text, c.Encoding, kWide).Nodes, c.Nodes);
  const int parsed = ParseWithTinyXml(c.Text, c.Encoding).Nodes;
  // In a marked row the scan may only count too many. It errs on the side of more nodes than the
  // parser keeps, never fewer.
  if (c.ParserKeepsFewer)
    EXPECT_LT(parsed, c.Nodes);
  else
    EXPECT_EQ(parsed, c.Nodes) << "the row does not describe TinyXML";
}

// AttributesAreNodes has a, x, y, b and z, which makes 5. A declaration is 1 node however many
// values it holds. End tags inside an element add none, but in NodesBesideTheRoot the stray end
// tag at the top counts: comment, a, declaration, end tag and b make 5. UnfinishedNodesCount has
// a, b, x, the text and the c that is cut off, again 5. In ReferenceToABlank the scan counts a
// text for the reference, while the parser drops it because it stands for a blank.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlNodeCountTest,
    testing::Values(NodeCase{"Empty", "", U, 0}, NodeCase{"OnlySpace", " \r\n\t", L, 0},
                    NodeCase{"OneElement", "<a/>", U, 1},
                    NodeCase{"AttributesAreNodes", "<a x='1' y=\"2\"><b z=3/></a>", U, 5},
                    NodeCase{"DeclarationIsOneNode",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", U, 2},
                    NodeCase{"TextsBetweenElements", "<a>x<b/>y z<c/>&amp;</a>", U, 6},
                    NodeCase{"BlanksAreNoText", "<a> <b/>\r\n\t<c/> </a>", L, 3},
                    NodeCase{"CommentCdataAndOtherTags",
                             "<a><!-- <b/><c/> --><![CDATA[<d/>]]><!e x><?pi?></a>", U, 5},
                    NodeCase{"NodesBesideTheRoot", "<!--c--><a/><?xml version='1'?></x><b/>", U, 5},
                    NodeCase{"EndTagsAreNoNodes", "<a><b></b ><c></c></a>", U, 3},
                    NodeCase{"ManySmallElements", Elements(900), L, 900},
                    NodeCase{"UnfinishedNodesCount", "<a><b x='1'>text<c", U, 5},
                    NodeCase{"TextFailingAtTheEnd", "<a>x<", U, 2},
                    NodeCase{"ReferenceToABlank", "<a>&#32;</a>", U, 2, true},
                    NodeCase{"RepeatedAttributeCountedOn", "<a x='1' x='2' y='3'/>", U, 4, true}),
    [](const testing::TestParamInfo<NodeCase>& i) { return std::string(i.param.Name); });

// The node limit is the low one here. The first node past it is counted and ends the scan, so the
// result never exceeds the limit by more than one.
TEST(XmlNodeCount, StopsCountingOncePastTheLimit) {
  EXPECT_EQ(MeasureXmlShape(Elements(3), U, {kXmlNestingLimit, kXmlAttributeLimit, 2}).Nodes, 3);
  EXPECT_EQ(MeasureXmlShape(Elements(2), U, {kXmlNestingLimit, kXmlAttributeLimit, 2}).Nodes, 2);
  // The elements stand side by side with depth 1 and no attributes, so only the node limit can end
  // this scan.
  EXPECT_EQ(MeasureXmlShape(Elements(400000), L).Nodes, kXmlNodeLimit + 1);
  // As with attributes, a negative limit still counts the first node and gives 1.
  EXPECT_EQ(MeasureXmlShape("<a/>", U, {kXmlNestingLimit, kXmlAttributeLimit, -1}).Nodes, 1);
  // The node past the limit is not read: the element behind the first two does not deepen the text.
  const XmlShape beforeIt =
      MeasureXmlShape("<a/><b/><c><d/></c>", U, {kXmlNestingLimit, kXmlAttributeLimit, 2});
  // The element c is the third node and is counted, but it is not opened: the depth stays at 1,
  // where the whole text would give 2.
  EXPECT_EQ(beforeIt.Nodes, 3);
  EXPECT_EQ(beforeIt.Depth, 1);
  // Attributes count on the way: the scan ends inside the start tag.
  const XmlShape inTag =
      MeasureXmlShape("<a x='1' y='2' z='3'><b><c/></b></a>", U, {kXmlNestingLimit, kXmlAttributeLimit, 2});
  // The element a and the attributes x and y are the three nodes. Reading ends at y, so z is
  // missing from the attribute count, and b and c from the depth.
  EXPECT_EQ(inTag.Nodes, 3);
  EXPECT_EQ(inTag.Attributes, 2);
  EXPECT_EQ(inTag.Depth, 1);
}

// A text of exactly size bytes: one element and blanks behind it.
std::string OfSize(size_t size) {
  // The element takes 4 bytes, so size must be at least 4; a smaller one would wrap around in the
  // unsigned subtraction. Blanks add no nodes, so only the size bound is put to the test.
  return "<a/>" + std::string(size - 4, ' ');
}

// The accepted rows sit exactly on a bound and the refused ones just past it. The first has the
// limit less one of e elements around one more element, so depth and attributes are both at their
// limits. Two full elements side by side pass because the attribute bound holds for each element.
// The row with one attribute is refused for its nodes: the limit less one, plus an element, plus
// its attribute, is one too many.
TEST(XmlWithinLimits, RefusesATextPastAnyBound) {
  const struct {
    std::string Text;
    bool Within;
  } cases[] = {
      {Nested(kXmlNestingLimit - 1, WithAttributes(kXmlAttributeLimit)), true},
      {Nested(kXmlNestingLimit + 1), false},
      {Nested(2, WithAttributes(kXmlAttributeLimit + 1)), false},
      {WithAttributes(kXmlAttributeLimit) + WithAttributes(kXmlAttributeLimit, "b"), true},
      {Elements(kXmlNodeLimit), true},
      {Elements(kXmlNodeLimit + 1), false},
      {Elements(kXmlNodeLimit - 1) + WithAttributes(1), false},
      {OfSize(kXmlSizeLimit), true},
      {OfSize(kXmlSizeLimit + 1), false},
  };
  for (const auto& c : cases) {
    // The texts are plain ASCII, which both encodings read alike, so one expected value serves for
    // both. The message shows only the first 80 characters because some texts are as long as the
    // size limit.
    EXPECT_EQ(XmlWithinLimits(c.Text, U), c.Within) << c.Text.substr(0, 80);
    EXPECT_EQ(XmlWithinLimits(c.Text, L), c.Within) << c.Text.substr(0, 80);
  }
}

}  // namespace
}  // namespace NivexClient
