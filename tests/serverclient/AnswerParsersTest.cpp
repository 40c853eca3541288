#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/XmlShape.h"

namespace NivexClient {
namespace {

using testing_support::LogCapture;
using Texts = std::vector<std::string>;

std::string Answer(const std::string& resp) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater>" + resp + "</CorvaneUpdater>";
}

// levels elements, each inside the one before.
std::string Nest(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<n>";
  for (int i = 0; i < levels; ++i) text += "</n>";
  return text;
}

// An AUTH_OK answer nested depth levels deep (CorvaneUpdater, resp and the elements inside resp).
std::string AuthOkNested(int depth) {
  return Answer(R"(<resp id="4711" serverkey="SK">AUTH_OK)" + Nest(depth - 2) + "</resp>");
}

// count attributes of different names, each with a blank before it.
std::string ExtraAttributes(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return text;
}

// An AUTH_OK answer whose resp element carries count attributes (id, serverkey and further ones).
std::string AuthOkWithAttributes(int count) {
  return Answer(R"(<resp id="4711" serverkey="SK")" + ExtraAttributes(count - 2) + ">AUTH_OK</resp>");
}

// count empty elements side by side.
std::string Empties(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<n/>";
  return text;
}

// An AUTH_OK answer of nodes nodes in all: the declaration, CorvaneUpdater, resp with its two
// attributes and its text, and empty elements inside resp for the rest.
std::string AuthOkWithNodes(int nodes) {
  return Answer(R"(<resp id="4711" serverkey="SK">AUTH_OK)" + Empties(nodes - 6) + "</resp>");
}

// text with blanks behind it up to size bytes.
std::string PaddedTo(const std::string& text, size_t size) {
  return text + std::string(size - text.size(), ' ');
}

struct AuthCase {
  const char* name;
  std::string answer;
  int result;
  Texts log;
  const char* serverKey;
  int authorised;
  int blacklisted;
};

const AuthCase authCases[] = {
    {"AuthOk", Answer(R"(<resp id="4711" serverkey="SK">AUTH_OK</resp>)"), 2, {}, "SK", 1, 0},
    {"Blacklist", Answer(R"(<resp id="4711" serverkey="SK">BLACKLIST</resp>)"), 3, {}, "SK", 0, 1},
    {"AuthKo", Answer(R"(<resp id="4711" serverkey="SK">AUTH_KO</resp>)"), 1, {}, "SK", 0, 0},
    {"RegisterOk", Answer(R"(<resp id="4711" serverkey="SK">REGISTER_OK</resp>)"), 4, {}, "SK", 1, 0},
    {"RegError", Answer(R"(<resp id="4711" serverkey="SK">REG_ERROR: mail taken</resp>)"), 5, {}, "SK", 0, 0},
    {"RegisterAlready",
     Answer(R"(<resp id="4711" serverkey="SK">REGISTER_ALREADY</resp>)"),
     6,
     {},
     "SK",
     0,
     0},
    {"CodeAfterOtherText", Answer(R"(<resp id="4711" serverkey="SK">xAUTH_OK</resp>)"), 0, {}, "SK", 0, 0},
    {"NoCodeText", Answer(R"(<resp id="4711" serverkey="SK"/>)"), 0, {}, "SK", 0, 0},
    {"EmptyAnswer", "", 0, {"Error loading data"}, "0", 0, 0},
    {"NotXml", "EC1::oops", 0, {"Error loading data"}, "0", 0, 0},
    {"OtherRoot",
     R"(<Other><resp id="4711" serverkey="SK">AUTH_OK</resp></Other>)",
     0,
     {"Error loading data"},
     "0",
     0,
     0},
    {"NoResp", Answer("<answer/>"), 0, {"Data error: Root node fault"}, "0", 0, 0},
    {"NoId", Answer(R"(<resp serverkey="SK">AUTH_OK</resp>)"), -1, {"Error: data sync-i null"}, "0", 0, 0},
    {"OtherId",
     Answer(R"(<resp id="4712" serverkey="SK">AUTH_OK</resp>)"),
     -1,
     {"Error: data-i sync"},
     "0",
     0,
     0},
    {"IdCase",
     Answer(R"(<resp id="4711 " serverkey="SK">AUTH_OK</resp>)"),
     -1,
     {"Error: data-i sync"},
     "0",
     0,
     0},
    // The parser must not read past the answer when it ends inside a UTF-8 sequence or an entity.
    {"EndsInsideUtf8",
     "<CorvaneUpdater><resp id=\"4711\" serverkey=\"SK\">AUTH_OK\xF4",
     0,
     {"Error loading data"},
     "0",
     0,
     0},
    {"EndsInsideEntity",
     "<CorvaneUpdater><resp id=\"4711\" serverkey=\"SK\">&quo",
     0,
     {"Error loading data"},
     "0",
     0,
     0},
    {"NoServerKey", Answer(R"(<resp id="4711">AUTH_OK</resp>)"), -1, {"Error: data sync-s null"}, "0", 0, 0},
    // Nested deeper than any answer needs, an answer is not parsed at all.
    {"NestedToTheBound", AuthOkNested(kXmlNestingLimit), 2, {}, "SK", 1, 0},
    {"NestedPastTheBound", AuthOkNested(kXmlNestingLimit + 1), 0, {"Error loading data"}, "0", 0, 0},
    // Nor is one with an element of more attributes than any answer needs.
    {"AttributesToTheBound", AuthOkWithAttributes(kXmlAttributeLimit), 2, {}, "SK", 1, 0},
    {"AttributesPastTheBound",
     AuthOkWithAttributes(kXmlAttributeLimit + 1),
     0,
     {"Error loading data"},
     "0",
     0,
     0},
    // Nor is one of more nodes, or of more bytes, than any answer needs.
    {"NodesToTheBound", AuthOkWithNodes(kXmlNodeLimit), 2, {}, "SK", 1, 0},
    {"NodesPastTheBound", AuthOkWithNodes(kXmlNodeLimit + 1), 0, {"Error loading data"}, "0", 0, 0},
    {"SizeToTheBound",
     PaddedTo(Answer(R"(<resp id="4711" serverkey="SK">AUTH_OK</resp>)"), kXmlSizeLimit),
     2,
     {},
     "SK",
     1,
     0},
    {"SizePastTheBound",
     PaddedTo(Answer(R"(<resp id="4711" serverkey="SK">AUTH_OK</resp>)"), kXmlSizeLimit + 1),
     0,
     {"Error loading data"},
     "0",
     0,
     0},
};

class AuthAnswerTest : public ::testing::TestWithParam<AuthCase> {
 protected:
  void SetUp() override {
    InitClientModule();
    RequestId = "4711";
    log_.Install();
    ServerKey = "previous";
  }
  LogCapture log_;
};

TEST_P(AuthAnswerTest, GivesItsResultLogAndState) {
  const AuthCase& c = GetParam();
  EXPECT_EQ(c.result, ParseAuthAnswer(c.answer));
  EXPECT_EQ(c.log, LogCapture::ErrorTexts());
  EXPECT_EQ(c.serverKey, ServerKey);
  EXPECT_EQ(c.authorised, DeviceAuthorised);
  EXPECT_EQ(c.blacklisted, DeviceBlacklisted);
}

INSTANTIATE_TEST_SUITE_P(Answers, AuthAnswerTest, ::testing::ValuesIn(authCases),
                         [](const auto& info) { return std::string(info.param.name); });

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitClientModule();
    RequestId = "2222";
    log_.Install();
    ServerKey = "old";
    CurrentPath = "/stale";
  }
  int Parse(const std::string& answer, int stopAfter = 1000) {
    return ParseFileListAnswer(
        answer,
        [this, stopAfter](std::unique_ptr<FileInfo> e, int tag, void* view) {
          tags.push_back(tag);
          views.push_back(view);
          entries.push_back(*e);
          return static_cast<int>(entries.size()) < stopAfter ? 1 : 0;
        },
        17, &viewMarker);
  }
  std::vector<FileInfo> entries;
  std::vector<int> tags;
  std::vector<void*> views;
  int viewMarker = 0;
  LogCapture log_;
};

TEST_F(FileListTest, HandsOverEachEntryWithItsAttributesOrDefaults) {
  const std::string answer =
      Answer(R"(<resp id="2222" serverkey="NEW" cred="9"><loc p="/fw/nf04"/>)"
             R"(<file name="a.hex" size="1234" fileid="11" type="10" price="5" path="/fw"/>)"
             R"(<file name="skipped" size="1"/>)"
             R"(<other fileid="99"/>)"
             R"(<file fileid="12"/>)"
             R"(</resp>)");
  EXPECT_EQ(7, Parse(answer));
  EXPECT_EQ("NEW", ServerKey);
  EXPECT_EQ("/fw/nf04", CurrentPath);
  ASSERT_EQ(2u, entries.size());
  const FileInfo& a = entries[0];
  EXPECT_EQ("11", a.FileId);
  EXPECT_EQ("a.hex", a.Name);
  EXPECT_EQ("1234", a.Size);
  EXPECT_EQ("10", a.Type);
  EXPECT_EQ("5", a.Price);
  EXPECT_EQ("/fw", a.Path);
  const FileInfo& b = entries[1];
  EXPECT_EQ("12", b.FileId);
  EXPECT_EQ("<>", b.Name);
  EXPECT_EQ("<>", b.Size);
  EXPECT_EQ("10", b.Type);
  EXPECT_EQ("0", b.Price);
  EXPECT_EQ("/", b.Path);
  EXPECT_EQ((std::vector<int>{17, 17}), tags);
  EXPECT_EQ((std::vector<void*>{&viewMarker, &viewMarker}), views);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(FileListTest, StopsWhenTheCallbackSaysSoAndKeepsAnAbsentServerKey) {
  const std::string answer =
      Answer(R"(<resp id="2222"><file fileid="1"/><file fileid="2"/><file fileid="3"/></resp>)");
  EXPECT_EQ(7, Parse(answer, 2));
  EXPECT_EQ(2u, entries.size());
  EXPECT_EQ("old", ServerKey);
  EXPECT_EQ("", CurrentPath);
}

TEST_F(FileListTest, AnEmptyListIsStillHandedOver) {
  EXPECT_EQ(7, Parse(Answer(R"(<resp id="2222"/>)")));
  EXPECT_TRUE(entries.empty());
}

// A list answer whose file element holds elements down to depth levels in all.
std::string FileListNested(int depth) {
  return Answer(R"(<resp id="2222"><loc p="/deep"/><file fileid="1">)" + Nest(depth - 3) + "</file></resp>");
}

// A list answer whose file element carries count attributes (fileid and further ones).
std::string FileListWithAttributes(int count) {
  return Answer(R"(<resp id="2222"><loc p="/wide"/><file fileid="1")" + ExtraAttributes(count - 1) +
                "/></resp>");
}

// A list answer of nodes nodes in all: the declaration, CorvaneUpdater, resp and its id, loc and its p,
// one file element and its fileid, and empty elements inside resp for the rest.
std::string FileListWithNodes(int nodes) {
  return Answer(R"(<resp id="2222"><loc p="/many"/><file fileid="1"/>)" + Empties(nodes - 8) + "</resp>");
}

// A list answer of one file with blanks behind it up to size bytes.
std::string FileListOfSize(size_t size) {
  return PaddedTo(Answer(R"(<resp id="2222"><loc p="/long"/><file fileid="1"/></resp>)"), size);
}

TEST_F(FileListTest, AnAnswerAtEachBoundIsRead) {
  const struct {
    std::string answer;
    const char* path;
  } cases[] = {
      {FileListNested(kXmlNestingLimit), "/deep"},
      {FileListWithAttributes(kXmlAttributeLimit), "/wide"},
      {FileListWithNodes(kXmlNodeLimit), "/many"},
      {FileListOfSize(kXmlSizeLimit), "/long"},
  };
  for (const auto& c : cases) {
    entries.clear();
    EXPECT_EQ(7, Parse(c.answer)) << c.answer.substr(0, 200);
    ASSERT_EQ(1u, entries.size()) << c.answer.substr(0, 200);
    EXPECT_EQ("1", entries[0].FileId);
    EXPECT_EQ(c.path, CurrentPath);
    EXPECT_TRUE(LogCapture::Lines().empty());
  }
}

TEST_F(FileListTest, DamagedAnswersFailAndLeaveThePathEmpty) {
  struct Case {
    std::string answer;
    int result;
    const char* log;
  };
  const Case cases[] = {
      {"", 8, "Error loading data"},
      {"<CorvaneUpdater><resp id=\"2222\">", 8, "Error loading data"},
      {Answer("<other/>"), 8, "Data error: Root node fault"},
      {Answer(R"(<resp><file fileid="1"/></resp>)"), -1, "Error: data sync null"},
      {Answer(R"(<resp id="2223"><loc p="/x"/><file fileid="1"/></resp>)"), -1, "Error: data sync"},
      {FileListNested(kXmlNestingLimit + 1), 8, "Error loading data"},
      {FileListWithAttributes(kXmlAttributeLimit + 1), 8, "Error loading data"},
      {FileListWithNodes(kXmlNodeLimit + 1), 8, "Error loading data"},
      {FileListOfSize(kXmlSizeLimit + 1), 8, "Error loading data"},
  };
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    CurrentPath = "/stale";
    EXPECT_EQ(c.result, Parse(c.answer)) << c.answer.substr(0, 200);
    EXPECT_EQ(Texts{c.log}, LogCapture::ErrorTexts()) << c.answer.substr(0, 200);
    EXPECT_EQ("", CurrentPath);
  }
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ("old", ServerKey);
}

TEST(FileTypeCodeTest, DecodesTheFirstTwoCharacters) {
  struct Case {
    const char* type;
    int result;
    int linkKind;
  };
  const Case cases[] = {{"1", 0, 0},  {"", 0, 0},   {"10", 1, 0}, {"1x", 1, 0}, {"00", 2, 0},
                        {"L0", 3, 4}, {"L1", 3, 5}, {"LX", 3, 0}, {"X0", 0, 0}, {"L1x", 3, 5}};
  for (const Case& c : cases) {
    FileInfo e;
    e.Type = c.type;
    int kind = 99;
    EXPECT_EQ(c.result, FileTypeCode(&e, &kind)) << c.type;
    EXPECT_EQ(c.linkKind, kind) << c.type;
    EXPECT_EQ(c.result, FileTypeCode(&e, nullptr)) << c.type;
  }
  int kind = 99;
  EXPECT_EQ(0, FileTypeCode(nullptr, &kind));
  EXPECT_EQ(0, kind);
}

}  // namespace
}  // namespace NivexClient
