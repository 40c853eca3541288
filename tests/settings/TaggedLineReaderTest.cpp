/*
 * Covers both directions of the tagged line form. TaggedLineReader cuts the bytes of a file into
 * lines, SplitTaggedLine takes tag and value out of one line, IsCutOff judges whether a line broke
 * off, and TaggedLineWriter produces such lines. The reader is driven by calling Next until it
 * returns false. The last test splits what the writer wrote, which ties the two sides together.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "settings/TaggedLineReader.h"
#include "settings/TaggedLineWriter.h"

namespace {

using settings::SplitTaggedLine;
using settings::TaggedLine;
using settings::TaggedLineReader;
using settings::TaggedLineWriter;

struct SplitCase {
  // Becomes part of the test's name, so it must be unique within the table and made of letters,
  // digits or underscores, as GoogleTest demands.
  const char* name;
  std::string line;
  std::string tag;
  std::string value;
};

// Test output names the case, not its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class SplitTaggedLineTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTaggedLineTable, TagAndValue) {
  const SplitCase& c = GetParam();
  const TaggedLine line = SplitTaggedLine(c.line);
  EXPECT_EQ(line.Tag, c.tag);
  EXPECT_EQ(line.Value, c.value);
  EXPECT_EQ(line.Text, c.line);
}

// The tag runs from the second character to the first '>', and the value from there to the next
// '<' or the end of the line. So <T>a>b<c</T> gives T and a>b: the second '>' belongs to the value
// and the '<' before c ends it. Without any '>' the tag is empty and the value starts at the first
// character.
const SplitCase kSplitCases[] = {
    {"WholeLine", "<SW_VER>1664</SW_VER>", "SW_VER", "1664"},
    {"FirstCharacterNotExamined", "XSW_VER>5", "SW_VER", "5"},
    {"BlankBeforeBracketJoinsTheTag", " <SW_VER>5</SW_VER>", "<SW_VER", "5"},
    {"NoClosingTag", "<SW_VER>5", "SW_VER", "5"},
    {"BlanksStayInTheValue", "<TITLE> A B </TITLE>", "TITLE", " A B "},
    {"ValueEndsAtFirstLessThan", "<T>a>b<c</T>", "T", "a>b"},
    {"EmptyValue", "<TITLE></TITLE>", "TITLE", ""},
    {"NoGreaterThan", "plain text", "", "plain text"},
    {"NoGreaterThanValueStopsAtLessThan", "ab<cd", "", "ab"},
    {"GreaterThanSecond", "<>5", "", "5"},
    {"GreaterThanFirst", ">5", "", "5"},
    {"OneCharacterTag", "<A>1", "A", "1"},
    {"EightBitBytesKept", "<TITLE>\xE9t\xE9\xFF</TITLE>", "TITLE", "\xE9t\xE9\xFF"},
};

INSTANTIATE_TEST_SUITE_P(Table, SplitTaggedLineTable, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns the texts of the lines read, without their line ends. It also checks the numbering:
// lines.size() + 1 is the number of the line about to be added, so the first line must be 1.
std::vector<std::string> Lines(const std::string& bytes) {
  TaggedLineReader reader(bytes);
  std::vector<std::string> lines;
  TaggedLine line;
  while (reader.Next(line)) {
    EXPECT_EQ(line.Number, static_cast<int>(lines.size()) + 1);
    lines.emplace_back(line.Text);
  }
  EXPECT_FALSE(reader.Next(line)) << "a finished reader stays finished";
  return lines;
}

using L = std::vector<std::string>;

TEST(TaggedLineReader, LineEnds) {
  EXPECT_EQ(Lines("a\r\nb\nc\rd"), (L{"a", "b", "c", "d"}));
  EXPECT_EQ(Lines("a\nb\nc\rd\r\ne\rf\n"), (L{"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(Lines("a\r\nb\r\n"), (L{"a", "b"})) << "the last line end opens no empty line";
  EXPECT_EQ(Lines(""), L{});
}

// An empty line is not returned but stops the reader, so the text behind it stays unread: a, b,
// empty, c yields a and b, and a line end at the very start yields nothing.
TEST(TaggedLineReader, FirstEmptyLineEndsTheReading) {
  EXPECT_EQ(Lines("a\r\nb\r\n\r\nc\r\n"), (L{"a", "b"}));
  EXPECT_EQ(Lines("a\n\nb"), L{"a"});
  EXPECT_EQ(Lines("a\r\rb"), L{"a"});
  EXPECT_EQ(Lines("a\r\r\nb"), L{"a"}) << "a lone CR, then CR LF, makes an empty line between";
  EXPECT_EQ(Lines("\r\na"), L{});
}

TEST(TaggedLineReader, SkipsOnlyALeadingUtf8ByteOrderMark) {
  EXPECT_EQ(Lines("\xEF\xBB\xBF<A>1\r\n<B>2"), (L{"<A>1", "<B>2"}));
  EXPECT_EQ(Lines("<A>1\r\n\xEF\xBB\xBF<B>2"), (L{"<A>1", "\xEF\xBB\xBF<B>2"}));
  EXPECT_EQ(Lines("\xEF\xBB<A>"), (L{"\xEF\xBB<A>"})) << "a partial mark is text";
  EXPECT_EQ(Lines("\xEF\xBB\xBF"), L{});
}

TEST(TaggedLineReader, KeepsNulAndEightBitBytes) {
  // The length is given because the literal contains a NUL: 3 bytes of tag, NUL, 0x80, 0xFF, CR
  // and LF make 8. The expected text is the first 6.
  const std::string bytes("<T>\0\x80\xFF\r\n", 8);
  EXPECT_EQ(Lines(bytes), (L{std::string("<T>\0\x80\xFF", 6)}));
}

// Only a last line without a line end can break off, and only when its closing tag is missing.
struct CutCase {
  const char* name;
  std::string bytes;  // the last line read is the one judged
  bool hasLineEnd;
  bool cutOff;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CutCase.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class CutOffLastLine : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutOffLastLine, IsJudgedByItsLineEndAndClosingTag) {
  const CutCase& c = GetParam();
  TaggedLineReader reader(c.bytes);
  TaggedLine line;
  // Keeps a copy of the last line read, so the verdict does not depend on what the final, failing
  // call of Next leaves in line.
  TaggedLine last;
  while (reader.Next(line)) last = line;
  EXPECT_EQ(last.HasLineEnd, c.hasLineEnd);
  EXPECT_EQ(settings::IsCutOff(last), c.cutOff);
}

// The closing tag must match the line's own tag: <BC>2</B> without a line end still counts as cut
// off. A remainder of blanks alone, or of the single byte 0x1A, does not, but blanks followed by
// <B do.
const CutCase kCutCases[] = {
    {"WholeWithCrLf", "<A>1</A>\r\n<B>2</B>\r\n", true, false},
    {"WholeWithoutLineEnd", "<A>1</A>\r\n<B>2</B>", false, false},
    {"WithoutClosingTagButEnded", "<A>1</A>\r\n<B>2\n", true, false},
    {"EndedByALoneCr", "<A>1</A>\r\n<B>2\r", true, false},
    {"CutInTheValue", "<A>1</A>\r\n<B>2", false, true},
    {"CutAfterTheOpeningTag", "<A>1</A>\r\n<B>", false, true},
    {"CutInTheClosingTag", "<A>1</A>\r\n<BC>2</B", false, true},
    {"CutBeforeTheLastBracket", "<A>1</A>\r\n<BC>2</BC", false, true},
    {"ClosingTagOfAnotherTag", "<A>1</A>\r\n<BC>2</B>", false, true},
    {"CutInTheTag", "<A>1</A>\r\n<B", false, true},
    {"CutAfterTheFirstCharacter", "<A>1</A>\r\n<", false, true},
    {"OnlyLineCut", "<SW_VER>16", false, true},
    {"ValueWithBlanksWhole", "<T> a b </T>", false, false},
    {"BlanksAfterTheLastLine", "<A>1</A>\r\n \t", false, false},
    {"DosEndOfFileByteAfterTheLastLine", "<A>1</A>\r\n\x1A", false, false},
    {"BlanksBeforeACutTag", "<A>1</A>\r\n  <B", false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, CutOffLastLine, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TaggedLineReader, OnlyTheLastLineLacksALineEnd) {
  TaggedLineReader reader("<A>1\r\n<B>2\n<C>3\r<D>4");
  TaggedLine line;
  std::vector<bool> ends;
  while (reader.Next(line)) ends.push_back(line.HasLineEnd);
  EXPECT_EQ(ends, (std::vector<bool>{true, true, true, false}));
}

TEST(TaggedLineWriter, WritesTheLineForm) {
  TaggedLineWriter out;
  out.Number("SW_VER", 1664);
  // The signed minimum and the unsigned maximum go through the same call, so Number has to take a
  // type wider than 32 bits to print both without wrapping.
  out.Number("N", -2147483648LL);
  out.Number("U", 4294967295LL);
  out.Number("Z", 0);
  EXPECT_EQ(out.Bytes(), "<SW_VER>1664</SW_VER>\r\n<N>-2147483648</N>\r\n<U>4294967295</U>\r\n<Z>0</Z>\r\n");
}

TEST(TaggedLineWriter, TextStopsAtNulTheLimitOrAByteTheLineCannotCarry) {
  // maxChars stands for the size of a record field: ABCDEFGHIJK is written whole with 11 and ends
  // at ABCD with 4. Bytes such as '>', 0x01 and 0xFF pass through unchanged.
  struct {
    const char* field;
    size_t maxChars;
    const char* written;
  } cases[] = {
      {"AB\0CD", 5, "AB"},
      {"ABCDEFGHIJK", 11, "ABCDEFGHIJK"},  // a full field has no NUL
      {"ABCDEFGHIJK", 4, "ABCD"},
      {"AB<CD", 5, "AB"},
      {"AB\rCD", 5, "AB"},
      {"AB\nCD", 5, "AB"},
      {"\xE9>\x01\xFF", 4, "\xE9>\x01\xFF"},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    TaggedLineWriter out;
    out.Text("T", c.field, c.maxChars);
    EXPECT_EQ(out.Bytes(), std::string("<T>") + c.written + "</T>\r\n") << c.field;
    // What the writer wrote reads back as the same value.
    EXPECT_EQ(SplitTaggedLine(out.Bytes().substr(0, out.Bytes().size() - 2)).Value, c.written);
  }
}

}  // namespace
