/*
 * Checks the texts and rows that the static tables give, and the formatting of log lines. The
 * table cases build the tables anew in SetUp and put MessageLanguage back to 0 before and after,
 * because it is a global that MessageText reads and can change. Pairs of id and text run as
 * parameters through MessageTextTest, and the FormatLogLine cases through LogLineTest, which has
 * no such set-up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/install/InstallationSettings.h"
#include "tables/LogLine.h"
#include "tables/MessageTable.h"
#include "tables/ProductTable.h"
#include "tables/StaticTables.h"

namespace {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStaticTables();
    MessageLanguage = 0;
  }
  void TearDown() override { MessageLanguage = 0; }
};

struct MessageCase {
  int id;
  const char* english;
};

class MessageTextTest : public TablesTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTextTest, GivesTheEnglishTextOfTheId) {
  // The string starts filled so that ids with an empty text show that the old content is replaced,
  // not kept or appended to.
  std::string out = "stale";
  const std::string& returned = MessageText(out, GetParam().id);
  EXPECT_EQ(out, GetParam().english);
  EXPECT_EQ(&returned, &out);
}

// Ids outside the table are tried at both ends: -3 gives the empty text, as 0 does, while 63 and
// 200 give the same text as 62.
INSTANTIATE_TEST_SUITE_P(
    Ids, MessageTextTest,
    ::testing::Values(MessageCase{0, ""}, MessageCase{-3, ""}, MessageCase{1, "Connected"},
                      MessageCase{2, "Disconnected"},
                      MessageCase{23, "Error, Username already registered.\nPlease try again."},
                      MessageCase{24, "Error, invalid data.\nPlease try again."},
                      MessageCase{30, "\r\nFactory settings restored"},
                      MessageCase{38, "Connected to server\r\n"}, MessageCase{58, "Hw version: "},
                      MessageCase{61, "Update from file"}, MessageCase{62, "Update from server"},
                      MessageCase{63, "Update from server"}, MessageCase{200, "Update from server"}));

TEST_F(TablesTest, MessageThirtyTwoEndsWithTheMakersWebAddress) {
  // Read from the same settings that InitStaticTables uses, so the test holds for whatever address
  // is built in.
  const std::string& address = boxtool::BuiltInInstallationSettings().MakerWebAddress;
  EXPECT_EQ(MessageText(32), "WARNING: Software version out of date. Please download it from " + address);
}

TEST_F(TablesTest, LanguageAboveOneReadsSpanishAndIsSetToOne) {
  // Reading a text corrects the global itself: 5 is taken as Spanish and stays behind as 1, which
  // the later reads then find.
  MessageLanguage = 5;
  EXPECT_EQ(MessageText(61), "Actualizar desde fichero");
  EXPECT_EQ(MessageLanguage, 1);
  EXPECT_EQ(MessageText(62), "Actualizar desde servidor");
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows, and the D of Dispositivo is one.
  EXPECT_EQ(MessageText(6),
            "\xC2\xA1"
            "Dispositivo no conectado!");  // inverted exclamation mark, UTF-8
  EXPECT_EQ(MessageText(1), "Conectado");
  EXPECT_EQ(MessageText(29), "Completado");
}

TEST_F(TablesTest, SpanishKeepsItsStatedDifferencesAndTheEnglishShape) {
  MessageLanguage = 1;
  EXPECT_EQ(MessageText(19), "Error: Dispositivo bloqueado");
  EXPECT_EQ(MessageText(32),
            "ATENCI\xC3\x93N: Hay una nueva versi\xC3\xB3n de la aplicaci\xC3\xB3n disponible. Por favor "
            "actualice a "
            "la \xC3\xBAltima versi\xC3\xB3n");
  EXPECT_EQ(MessageText(0), "");
  // The loop starts at 1 because the text of id 0 is empty in both languages.
  for (int id = 1; id < kMessageCount; ++id) {
    SCOPED_TRACE(id);
    const std::string& english = MessageTable[id][0];
    const std::string& spanish = MessageTable[id][1];
    EXPECT_FALSE(spanish.empty());
    EXPECT_NE(spanish, english) << "not translated";
    // Line breaks and trailing blanks that callers rely on stand in both languages.
    EXPECT_EQ(spanish.find('\n') != std::string::npos, english.find('\n') != std::string::npos);
    // With position 0, rfind can match at the start only, so this compares whether the texts open
    // with a line break.
    EXPECT_EQ(spanish.rfind("\r\n", 0) == 0, english.rfind("\r\n", 0) == 0);
    EXPECT_EQ(spanish.back() == ' ', english.back() == ' ');
  }
}

TEST_F(TablesTest, ProductRowsStandInTableOrder) {
  const char* codes[] = {"NA01", "NA02", "NA03", "NA04", "NA05", "NB01", "NB02", "NC01",
                         "NF02", "NF03", "NF04", "NF05", "NF90", "NN01", "NN02", "NN03",
                         "NT01", "NV01", "NV02", "NV03", "NV04", "NV05", "NZ01", "_FIX"};
  // An ASSERT, since a larger count would run the loop past the end of codes.
  ASSERT_EQ(ProductCount, 24);
  for (int i = 0; i < ProductCount; ++i) EXPECT_EQ(ProductTable[i].Reference, codes[i]) << i;
  EXPECT_EQ(ProductTable[10].Name, "Nivex Fis MK5/MK6/8P");
  EXPECT_EQ(ProductTable[23].Name, "Damaged box");
}

TEST_F(TablesTest, DescriptionsUseLongNameAndReference) {
  EXPECT_EQ(ProductTable[0].TextOnDetect,
            "Product : Nivex MQB RVC Activator\r\nReference : NA01\r\n\r\nINSTRUCTIONS\r\n\r\n"
            "- Proceed with the operations\r\n");
  EXPECT_EQ(ProductTable[23].TextOnDetect,
            "Product : Damaged Nivex\r\nReference : DAMAGED\r\n\r\nINSTRUCTIONS\r\n\r\n"
            "- Proceed with the operations\r\n");
  // 34 characters reach just up to the code: 10 for the label, 10 for the name, 2 for the line
  // break and 12 for the second label.
  EXPECT_EQ(ProductTable[13].TextOnDetect.substr(0, 34), "Product : Nivex Nav1\r\nReference : ");
}

TEST_F(TablesTest, OnlyTheNf02ClickTextCarriesTheConnectHint) {
  EXPECT_EQ(ProductTable[8].TextOnClick,
            "Product : Nivex Fis+\r\nReference : NF02\r\n\r\nINSTRUCTIONS\r\n\r\n"
            "- Press Connect and wait for see info readed\r\n- Proceed with the operations\r\n");
  EXPECT_EQ(ProductTable[8].TextOnDetect.find("Press Connect"), std::string::npos);
  for (int i = 0; i < ProductCount; ++i) {
    if (i != 8) {
      EXPECT_EQ(ProductTable[i].TextOnClick, ProductTable[i].TextOnDetect) << i;
    }
  }
}

TEST_F(TablesTest, ProductRowIsFoundByExactCode) {
  EXPECT_EQ(FindProductRow("NF04"), 10);
  EXPECT_EQ(FindProductRow("_FIX"), 23);
  EXPECT_EQ(FindProductRow("NF04A"), -1);
  EXPECT_EQ(FindProductRow("nf04"), -1);
  EXPECT_EQ(FindProductRow(""), -1);
}

TEST_F(TablesTest, PartFilesLieInTheTemporaryFolderOrTheCurrentOne) {
  EXPECT_TRUE(TempPartFiles[0].empty());
  const auto inFolder = PartFileNames("/var/tmp/");
  EXPECT_EQ(inFolder[0], "/var/tmp/temp1.bin");
  EXPECT_EQ(inFolder[1], "/var/tmp/temp2.bin");
  const auto bare = PartFileNames("");
  EXPECT_EQ(bare[0], "temp1.bin");
  EXPECT_EQ(bare[1], "temp2.bin");
}

TEST_F(TablesTest, FreeingEmptiesTheTablesAndInitBuildsThemAgain) {
  FreeStaticTables();
  // Freeing empties the strings but keeps the arrays, so a read still works and gives an empty
  // text.
  EXPECT_EQ(MessageText(1), "");
  EXPECT_TRUE(ProductTable[0].Reference.empty());
  InitStaticTables();
  EXPECT_EQ(MessageText(1), "Connected");
  EXPECT_EQ(ProductTable[0].Reference, "NA01");
}

// The field kept is the expected return value; line is compared only when kept is true.
struct LogLineCase {
  int level;
  int logLevel;
  const char* text;
  unsigned code;
  unsigned indent;
  bool kept;
  const char* line;
};

class LogLineTest : public ::testing::TestWithParam<LogLineCase> {};

TEST_P(LogLineTest, FollowsTheLogRule) {
  const LogLineCase& c = GetParam();
  std::string line = "untouched";
  ASSERT_EQ(FormatLogLine(c.level, c.logLevel, c.text, c.code, c.indent, line), c.kept);
  if (c.kept) {
    EXPECT_EQ(line, c.line);
  }
}

// An indent step gives two blanks and the steps stop counting at 15, so 20 gives the same line as
// 15. A code of 0 adds nothing, while another one follows the text in brackets, even when the text
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLineTest,
    ::testing::Values(LogLineCase{4, 3, "test", 0, 0, false, ""},  // above the verbosity
                      LogLineCase{4, 8, "test", 0, 0, true, "test"},
                      LogLineCase{3, 3, "info", 0, 0, true, "info"},
                      LogLineCase{-1, 3, "negative level", 0, 0, true, "negative level"},  // signed
                      LogLineCase{1, 3, "a", 0, 1, true, "  a"},
                      LogLineCase{1, 3, "deep", 0, 15, true, "                              deep"},
                      LogLineCase{1, 3, "deep", 0, 20, true, "                              deep"},
                      LogLineCase{1, 3, "coded", 7, 2, true, "    coded [7]"},
                      LogLineCase{1, 3, "minus one", static_cast<unsigned>(-1), 0, true,
                                  "minus one [4294967295]"},
                      LogLineCase{1, 3, "", 31, 0, true, " [31]"}));

}  // namespace
