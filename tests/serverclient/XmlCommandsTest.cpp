/*
 * Checks the XML commands the client sends and the request ids they carry. A fixture fills the
 * shared client state, then each row of a table runs one builder and compares the whole element
 * text with a pattern into which the returned id is put. Some builders empty the folder name as
 * they run, so the state is filled anew before each test, and the order of calls inside a test
 * matters. The id tests do without that state.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "serverclient/ClientState.h"
#include "serverclient/XmlCommands.h"

namespace NivexClient {
namespace {

// Replaces every "{ID}" in pattern by id.
std::string WithId(std::string pattern, const std::string& id) {
  // The search starts at the front again after each replacement, so an id that itself held "{ID}"
  // would keep the loop going forever. The 4 is the length of the marker, not of the id.
  for (size_t at; (at = pattern.find("{ID}")) != std::string::npos;) pattern.replace(at, 4, id);
  return pattern;
}

class XmlCommandsTest : public ::testing::Test {
 protected:
  // The values are assigned after InitClientModule, so nothing it sets can replace them. Between
  // them they hold all five marks that get escaped.
  void SetUp() override {
    InitClientModule();
    DeviceInfo.ProcessorModel = "PM<1>";
    DeviceInfo.ProductCode = "NF04";
    DeviceInfo.Serial = "12345678";
    DeviceInfo.Reseller = "R&D \"x\" 'y'";
    DeviceInfo.ProgDate = "01-02-2020";
    UserInfo = {"Tom & Jerry", "t@example.org", "p<w>", "DE"};
    ServerKey = "K42";
    SelectedFileId = "77";
    SelectedFileName = "fw.hex";
    FolderId = "5";
    FolderName = "Folder";
    CurrentPath = "/a/b";
  }
};

struct BuilderCase {
  const char* name;
  std::string (*build)(std::string& id);
  const char* expected;
  // True for GETFILE as well, though its element has no foldername attribute: the name is emptied
  // even where it was not sent.
  bool emptiesFolderName;
};

// Gives BuildSearchCmd the one-argument signature that the table's function pointer needs. The
// quote in the pattern has to come out escaped.
std::string BuildSearchAbc(std::string& id) {
  return BuildSearchCmd(id, "a\"b");
}

// Adjacent raw literals join into one string, so a blank before a closing parenthesis belongs to
// the expected bytes. Only REGISTER has a blank before the end of its start tag.
const BuilderCase builderCases[] = {
    {"AUTH", &BuildAuthCmd,
     R"(<cmd type="AUTH" id="{ID}" processor_model="PM&lt;1&gt;" pid="NF04" serial="12345678" )"
     R"(reseller="R&amp;D &quot;x&quot; &apos;y&apos;" date="01-02-2020"></cmd>)",
     false},
    {"REGISTER", &BuildRegisterCmd,
     R"(<cmd type="REGISTER" id="{ID}" serverkey="K42" rname="Tom &amp; Jerry" rmail="t@example.org" )"
     R"(rpw="p&lt;w&gt;" rcountry="DE" rpid="NF04" rserial="12345678" )"
     R"(rres="R&amp;D &quot;x&quot; &apos;y&apos;" rdate="01-02-2020" ></cmd>)",
     false},
    {"FILELIST", &BuildFileListCmd,
     R"(<cmd type="FILELIST" id="{ID}" serverkey="K42" folderid="5" processor_model="PM&lt;1&gt;" pid="NF04" )"
     R"(serial="12345678" reseller="R&amp;D &quot;x&quot; &apos;y&apos;" date="01-02-2020" )"
     R"(foldername="Folder" currentpath="/a/b"></cmd>)",
     true},
    {"GETFILE", &BuildGetFileCmd,
     R"(<cmd type="GETFILE" id="{ID}" serverkey="K42" fileid="77" processor_model="PM&lt;1&gt;" pid="NF04" )"
     R"(serial="12345678" reseller="R&amp;D &quot;x&quot; &apos;y&apos;" date="01-02-2020" )"
     R"(filename="fw.hex" currentpath="/a/b"></cmd>)",
     true},
    {"UPDATERLIST", &BuildUpdaterListCmd,
     R"(<cmd type="UPDATERLIST" id="{ID}" serverkey="K42" folderid="5" processor_model="PM&lt;1&gt;" )"
     R"(pid="NF04" serial="12345678" reseller="R&amp;D &quot;x&quot; &apos;y&apos;" date="01-02-2020" )"
     R"(foldername="Folder" currentpath="/a/b"></cmd>)",
     true},
    {"SEARCH", &BuildSearchAbc,
     R"(<cmd type="SEARCH" id="{ID}" serverkey="K42" folderid="5" pattern="a&quot;b" )"
     R"(processor_model="PM&lt;1&gt;" pid="NF04" serial="12345678" )"
     R"(reseller="R&amp;D &quot;x&quot; &apos;y&apos;" date="01-02-2020"></cmd>)",
     false},
};

class BuilderTest : public XmlCommandsTest, public ::testing::WithParamInterface<BuilderCase> {};

TEST_P(BuilderTest, WritesTheCmdElementByteForByte) {
  const BuilderCase& c = GetParam();
  // Three characters long, so the length check below fails if the builder leaves id untouched.
  std::string id = "old";
  const std::string cmd = c.build(id);
  ASSERT_EQ(4u, id.size());
  EXPECT_EQ(WithId(c.expected, id), cmd);
  EXPECT_EQ(c.emptiesFolderName ? "" : "Folder", FolderName);
}

INSTANTIATE_TEST_SUITE_P(Commands, BuilderTest, ::testing::ValuesIn(builderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XmlCommandsTest, RequestHeadAndTailFrameTheDocument) {
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater>", XmlRequestHead());
  EXPECT_EQ("</CorvaneUpdater>", XmlRequestTail());
}

// The builders share one FolderName: the first call sends and empties it, the second sends an
// empty attribute, and a new value goes out with the next command, even one of another type.
TEST_F(XmlCommandsTest, FolderNameIsSentOnceUnlessSetAgain) {
  std::string id;
  EXPECT_NE(std::string::npos, BuildFileListCmd(id).find(R"(foldername="Folder")"));
  EXPECT_NE(std::string::npos, BuildFileListCmd(id).find(R"(foldername="")"));
  FolderName = "Again";
  EXPECT_NE(std::string::npos, BuildUpdaterListCmd(id).find(R"(foldername="Again")"));
}

TEST_F(XmlCommandsTest, EscapesAllFiveMarksAndLeavesOtherBytes) {
  EXPECT_EQ("&amp;&lt;&gt;&quot;&apos;", XmlEscape("&<>\"'"));
  EXPECT_EQ(std::string("a\xE9\x01z", 4), XmlEscape(std::string("a\xE9\x01z", 4)));
  // Text that is already escaped is escaped once more, so callers must pass raw values.
  EXPECT_EQ("&amp;amp;", XmlEscape("&amp;"));
}

// Every residue 0..9999 once: 1000..1999 and 3000..9999 come once, 2000..2999 twice, nothing else.
TEST(RequestIdTest, DistributionFoldsTheFirstThousandOntoTwoThousands) {
  std::map<uint32_t, int> counts;
  // The draws run from 4290000000 to 4290009999, which still fits into 32 bits.
  for (uint32_t draw = 0; draw < 10000; ++draw) ++counts[RequestIdFromDraw(draw + 4290000000u)];
  // 4290000000 is a multiple of 10000, so the draws cover every residue once.
  ASSERT_EQ(0u, 4290000000u % 10000u);
  EXPECT_EQ(9000u, counts.size());
  EXPECT_EQ(1000u, counts.begin()->first);
  EXPECT_EQ(9999u, counts.rbegin()->first);
  for (const auto& [id, n] : counts) EXPECT_EQ((id >= 2000 && id <= 2999) ? 2 : 1, n) << id;
  // The greatest draw, 4294967295, leaves 7295 modulo 10000, which is in range and stays as it is.
  EXPECT_EQ(7295u, RequestIdFromDraw(0xFFFFFFFFu));
}

TEST(RequestIdTest, NewIdsAreFourDigitsAndChange) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = NewRequestId();
    ASSERT_EQ(4u, id.size());
    const int v = std::stoi(id);
    EXPECT_GE(v, 1000);
    EXPECT_LE(v, 9999);
    seen.insert(id);
  }
  // Ids may repeat: 200 even draws from about 9000 values give two or three pairs on average, so
  // the bound leaves ample room.
  EXPECT_GT(seen.size(), 150u);
}

}  // namespace
}  // namespace NivexClient
