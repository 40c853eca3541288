/*
 * Checks reading and writing of the LED box settings file, a text file with one tagged value per
 * line. Write is compared with stored fixture files, and Read is driven by two tables: inputs that
 * must load with an exact change to the record, and inputs that must fail with a given code, line
 * and message. A read that fails must leave the caller's record as it was, so both tables compare
 * whole records byte by byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "SettingsFileFixtures.h"
#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"

namespace {

namespace file = settings::LedBoxSettingsFile;
using settings::SettingsFileReadResult;
using settings_test::CountCrLf;
using settings_test::Filled;
using settings_test::HugeValueLine;
using settings_test::RandomBytes;
using settings_test::ReadFixture;
using settings_test::SameBytes;
using settings_test::Utf16File;

LedBoxSettings Erased() {
  LedBoxSettings record;
  SetErasedBoxValues(record);
  return record;
}

std::string ErasedBoxFile() {
  return file::Write(Erased());
}

// A well-formed settings file of the other kind, used to show that good syntax alone does not make
// a file acceptable to the LED box reader.
std::string DefaultClusterFile() {
  ClusterSettings record;
  ResetClusterSettings(record);
  return settings::ClusterSettingsFile::Write(record);
}

TEST(LedBoxSettingsFile, ErasedBoxValuesWriteTheGoldenFile) {
  const std::string written = file::Write(Erased());
  // Compared first so that a missing or extra line shows up as a count before the full text is
  // compared.
  EXPECT_EQ(CountCrLf(written), file::LineCount);
  EXPECT_EQ(written, ReadFixture("erased.qlc"));
}

// distinct.qlc gives each line its own value, 2^31 and above included, so a tag bound to the wrong
// field shows up by name; the file is also what the writer gives back.
TEST(LedBoxSettingsFile, EveryTagReadsAndWritesItsOwnField) {
  const std::string fixture = ReadFixture("distinct.qlc");
  // Every byte starts as 0xA5, so whatever no line of the file writes can be recognised
  // afterwards: the sixth strip's count, the spare bytes and Can1Flag.
  LedBoxSettings r = Filled<LedBoxSettings>(0xA5);
  const SettingsFileReadResult result = file::Read(fixture, r);
  ASSERT_EQ(result.Code, settings::SettingsFileLoaded) << result.Message;
  EXPECT_EQ(r.CanVelocidad, 4000000000u);
  EXPECT_EQ(r.Can1Rt, 0);
  EXPECT_EQ(r.Can2Activo, 1);
  EXPECT_EQ(r.Can3Activo, 0);
  EXPECT_EQ(r.Can4Activo, 1);
  // Activa is written as a signed number, so the fourth strip's 0xFFFFFFFF stands in the file as
  // -1, while the same bits in NumLeds and CanId are written as 4294967295.
  const uint32_t activa[6] = {1, 0, 7, 0xFFFFFFFFu, 1, 0};
  const uint32_t numLeds[6] = {10, 20, 300, 4294967295u, 0, 0xA5A5A5A5u};  // strip 6 has no line
  const uint32_t canId[6] = {2047, 256, 2147483648u, 4294967295u, 291, 416985360};
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE("strip " + std::to_string(n + 1));
    EXPECT_EQ(+r.TiraLed[n].Activa, activa[n]);
    EXPECT_EQ(+r.TiraLed[n].NumLeds, numLeds[n]);
    EXPECT_EQ(+r.TiraLed[n].CanId, canId[n]);
    EXPECT_EQ(+r.TiraLed[n].Spare, 0xA5A5A5A5u);
  }
  EXPECT_EQ(r.Can1Flag, 0xA5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.Spare), 7), std::string(7, '\xA5'));

  // The round trip works because the fixture's switches are just 0 or 1. The reader turns other
  // non-zero switch values into 1, so a 200 in the file would not come back.
  EXPECT_EQ(file::Write(r), fixture);
}

TEST(LedBoxSettingsFile, WritesSwitchBytesAsTheyAreAndActivaSigned) {
  LedBoxSettings record = Erased();
  record.Can2Activo = 200;
  // 0xFFFFFFFE is 2 below 2^32, which is -2 as a signed 32-bit number.
  record.TiraLed[0].Activa = 0xFFFFFFFEu;
  const std::string written = file::Write(record);
  // The line ends on both sides make the search match a complete line and not part of a longer
  // one.
  EXPECT_NE(written.find("\r\n<CAN2_ACTIVO>200</CAN2_ACTIVO>\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n<TIRA_LED_1_ACTIVA>-2</TIRA_LED_1_ACTIVA>\r\n"), std::string::npos);
  EXPECT_EQ(written.find("TIRA_LED_6_NUM_LEDS"), std::string::npos);
}

struct LedGrammarCase {
  const char* name;
  std::string bytes;
  // Applied to a copy of the starting record to build the expected result; fields it does not
  // touch must come out of the read unchanged.
  std::function<void(LedBoxSettings&)> change;
};

// Test output names the case, not its bytes.
void PrintTo(const LedGrammarCase& c, std::ostream* os) {
  *os << c.name;
}

class LedFileGrammar : public ::testing::TestWithParam<LedGrammarCase> {};

TEST_P(LedFileGrammar, AppliesExactlyTheExpectedChange) {
  const LedGrammarCase& c = GetParam();
  LedBoxSettings record = Erased();
  // Differs from both the erased 150 and the 12 in the StripSixCountHasNoLine case, so a reader
  // that stored that line would be caught.
  record.TiraLed[5].NumLeds = 300;
  // Copied before the read, so the byte compare covers spare bytes too and a stray write to any
  // field fails the case.
  LedBoxSettings expected = record;
  c.change(expected);
  const SettingsFileReadResult result = file::Read(c.bytes, record);
  ASSERT_EQ(result.Code, settings::SettingsFileLoaded) << result.Message;
  EXPECT_TRUE(SameBytes(record, expected));
}

// A line's first character is skipped and the tag after it must match exactly, case included. So
// xCAN_VELOCIDAD> is accepted, can1_rt is ignored, and a leading blank makes the tag start one
// place late and be ignored too. Unknown tags are no error as long as some line is recognised. A
// value may lack its closing tag if the line has a line end, and $ introduces a hex number: $7FF
// is 2047.
const LedGrammarCase kLedGrammarCases[] = {
    {"SwitchStoresOne",
     "<CAN2_ACTIVO>7</CAN2_ACTIVO>\r\n<CAN1_RT>-3</CAN1_RT>\r\n<CAN3_ACTIVO>0</CAN3_ACTIVO>\r\n",
     [](LedBoxSettings& r) {
       // Switches store only 0 or 1, so 7 and -3 both become 1; Activa in the next case keeps the
       // number itself.
       r.Can2Activo = 1;
       r.Can1Rt = 1;
       r.Can3Activo = 0;
     }},
    {"ActivaStoresTheNumber",
     "<TIRA_LED_3_ACTIVA>7</TIRA_LED_3_ACTIVA>\r\n<TIRA_LED_4_ACTIVA>-1</TIRA_LED_4_ACTIVA>\r\n",
     [](LedBoxSettings& r) {
       r.TiraLed[2].Activa = 7;
       r.TiraLed[3].Activa = 0xFFFFFFFFu;
     }},
    {"SpeedIsNotCheckedAgainstTheList", "<CAN_VELOCIDAD>250</CAN_VELOCIDAD>\r\n",
     [](LedBoxSettings& r) { r.CanVelocidad = 250; }},
    {"UnsignedFieldsReadTheWholeRange",
     "<TIRA_LED_1_CAN_ID>2147483648</TIRA_LED_1_CAN_ID>\r\n<TIRA_LED_2_CAN_ID>4294967295</"
     "TIRA_LED_2_CAN_ID>\r\n"
     "<TIRA_LED_5_NUM_LEDS>3000000000</TIRA_LED_5_NUM_LEDS>\r\n<CAN_VELOCIDAD>-1</CAN_VELOCIDAD>\r\n",
     [](LedBoxSettings& r) {
       r.TiraLed[0].CanId = 2147483648u;
       r.TiraLed[1].CanId = 4294967295u;
       r.TiraLed[4].NumLeds = 3000000000u;
       // Unsigned fields accept -1 as well and store it as 2^32 - 1, although the writer would
       // give that value back as 4294967295.
       r.CanVelocidad = 0xFFFFFFFFu;
     }},
    {"StripSixCountHasNoLine", "<TIRA_LED_6_NUM_LEDS>12</TIRA_LED_6_NUM_LEDS>\r\n<CAN1_RT>1</CAN1_RT>\r\n",
     [](LedBoxSettings& r) { r.Can1Rt = 1; }},
    {"TagsExactFirstCharacterNotExamined",
     "xCAN_VELOCIDAD>100</CAN_VELOCIDAD>\r\n<can1_rt>1</can1_rt>\r\n <CAN2_ACTIVO>0</CAN2_ACTIVO>\r\n",
     [](LedBoxSettings& r) { r.CanVelocidad = 100; }},
    {"LaterLineWins",
     "<TIRA_LED_1_CAN_ID>1</TIRA_LED_1_CAN_ID>\r\n<TIRA_LED_1_CAN_ID>$7FF</TIRA_LED_1_CAN_ID>\r\n",
     [](LedBoxSettings& r) { r.TiraLed[0].CanId = 2047; }},
    {"EmptyLineAfterTheFifthLine",
     "<CAN_VELOCIDAD>100\r\n<CAN1_RT>1\r\n<CAN2_ACTIVO>0\r\n<CAN3_ACTIVO>0\r\n<CAN4_ACTIVO>0\r\n\r\n"
     "<TIRA_LED_1_ACTIVA>0\r\n<TIRA_LED_1_CAN_ID>bad\r\n",
     [](LedBoxSettings& r) {
       // The empty line ends the read. The first strip's Activa therefore keeps its erased value,
       // and the bad CAN id further down is never parsed and causes no error.
       r.CanVelocidad = 100;
       r.Can1Rt = 1;
       r.Can2Activo = r.Can3Activo = r.Can4Activo = 0;
     }},
    {"ByteOrderMarkAndLfEnds", "\xEF\xBB\xBF<CAN_VELOCIDAD>100\n<CAN1_RT>1\n",
     [](LedBoxSettings& r) {
       // The three mark bytes must be dropped before the first line is matched. If they stayed,
       // the tag would no longer sit right after the first character and the speed would be lost.
       r.CanVelocidad = 100;
       r.Can1Rt = 1;
     }},
    {"LastLineWholeWithoutALineEnd", "<CAN_VELOCIDAD>100</CAN_VELOCIDAD>\r\n<CAN1_RT>1</CAN1_RT>",
     [](LedBoxSettings& r) {
       // A last line without a line end counts as whole when its closing tag is there; without
       // that tag it is reported as cut off.
       r.CanVelocidad = 100;
       r.Can1Rt = 1;
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, LedFileGrammar, ::testing::ValuesIn(kLedGrammarCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedLedCase {
  const char* name;
  std::string bytes;
  // Counted from 1. It is 0, with an empty line text, when the file is refused as a whole and no
  // single line is to blame.
  int lineNumber;
  std::string lineText;
  std::string message;
  // Rows that give no code expect a bad number. The check for the kind of file comes before the
  // check for a cut end: a cut file holding only foreign tags is reported as no settings file, not
  // as incomplete.
  int code = settings::SettingsFileBadNumber;
};

// Test output names the case, not its bytes.
void PrintTo(const DamagedLedCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedLedFile : public ::testing::TestWithParam<DamagedLedCase> {};

TEST_P(DamagedLedFile, NamesTheLineAndLeavesTheRecordUntouched) {
  const DamagedLedCase& c = GetParam();
  // Several cases put a good CAN1_RT line before the bad one. Its value must not reach the record
  // either, so a caller never sees a half-loaded box.
  LedBoxSettings record = Filled<LedBoxSettings>(0x3C);
  const LedBoxSettings before = record;
  const SettingsFileReadResult result = file::Read(c.bytes, record);
  EXPECT_EQ(result.Code, c.code);
  EXPECT_EQ(result.LineNumber, c.lineNumber);
  EXPECT_EQ(result.LineText, c.lineText);
  EXPECT_EQ(result.Message, c.message);
  EXPECT_TRUE(SameBytes(record, before));
}

const DamagedLedCase kDamagedLedCases[] = {
    {"SpeedInWords", "<CAN1_RT>1</CAN1_RT>\r\n<CAN_VELOCIDAD>fast</CAN_VELOCIDAD>\r\n", 2,
     "<CAN_VELOCIDAD>fast</CAN_VELOCIDAD>", "'fast' is not a valid integer value"},
    {"CanIdBeyond32Bits", "<CAN1_RT>1</CAN1_RT>\r\n<TIRA_LED_1_CAN_ID>4294967296</TIRA_LED_1_CAN_ID>\r\n", 2,
     "<TIRA_LED_1_CAN_ID>4294967296</TIRA_LED_1_CAN_ID>", "'4294967296' is not a valid integer value"},
    {"NegativeCountBelowTheSignedRange", "<TIRA_LED_2_NUM_LEDS>-2147483649</TIRA_LED_2_NUM_LEDS>", 1,
     "<TIRA_LED_2_NUM_LEDS>-2147483649</TIRA_LED_2_NUM_LEDS>", "'-2147483649' is not a valid integer value"},
    {"ActivaIsSigned", "<CAN1_RT>1</CAN1_RT>\r\n<TIRA_LED_2_ACTIVA>4294967295</TIRA_LED_2_ACTIVA>", 2,
     "<TIRA_LED_2_ACTIVA>4294967295</TIRA_LED_2_ACTIVA>", "'4294967295' is not a valid integer value"},
    {"SwitchBeyondTheSignedRange", "<CAN2_ACTIVO>2147483648</CAN2_ACTIVO>", 1,
     "<CAN2_ACTIVO>2147483648</CAN2_ACTIVO>", "'2147483648' is not a valid integer value"},
    {"EmptyValue", "<CAN_VELOCIDAD>500</CAN_VELOCIDAD>\n<CAN3_ACTIVO></CAN3_ACTIVO>\n", 2,
     "<CAN3_ACTIVO></CAN3_ACTIVO>", "'' is not a valid integer value"},
    // The message quotes no more than the first 40 characters of a value.
    {"HugeValueQuotedShort", HugeValueLine("TIRA_LED_1_CAN_ID", 1 << 20, '7') + "\r\n", 1,
     HugeValueLine("TIRA_LED_1_CAN_ID", 1 << 20, '7'),
     "'" + std::string(40, '7') + "...' is not a valid integer value"},
    // A file cut short: its last line has no line end and lacks its closing tag.
    {"ErasedBoxFileCutMidLine", ErasedBoxFile().substr(0, 300), 9, "<TIRA_LED_4_ACTIVA>1</TIRA",
     "The file is incomplete: line 9 is cut off", settings::SettingsFileIncomplete},
    {"CutInTheMiddleOfAValue", "<CAN1_RT>1</CAN1_RT>\r\n<TIRA_LED_2_NUM_LEDS>15", 2,
     "<TIRA_LED_2_NUM_LEDS>15", "The file is incomplete: line 2 is cut off",
     settings::SettingsFileIncomplete},
    {"CutInTheTag", "<CAN1_RT>1</CAN1_RT>\r\n<TIRA_LED_2_NU", 2, "<TIRA_LED_2_NU",
     "The file is incomplete: line 2 is cut off", settings::SettingsFileIncomplete},
    // Nothing in the file is a line of this kind of file.
    {"EmptyFile", "", 0, "", "The file is not a Quib Lumoraine config file",
     settings::SettingsFileNotASettingsFile},
    {"RandomBytes", RandomBytes(64 * 1024, 11), 0, "", "The file is not a Quib Lumoraine config file",
     settings::SettingsFileNotASettingsFile},
    {"Utf16File", Utf16File(ErasedBoxFile()), 0, "", "The file is not a Quib Lumoraine config file",
     settings::SettingsFileNotASettingsFile},
    {"ClusterFile", DefaultClusterFile(), 0, "", "The file is not a Quib Lumoraine config file",
     settings::SettingsFileNotASettingsFile},
    {"OnlyStripSixCount", "<TIRA_LED_6_NUM_LEDS>12</TIRA_LED_6_NUM_LEDS>\r\n", 0, "",
     "The file is not a Quib Lumoraine config file", settings::SettingsFileNotASettingsFile},
    {"CutFileOfAnotherKind", "<SW_VER>1664</SW_VER>\r\n<FIS_TY", 0, "",
     "The file is not a Quib Lumoraine config file", settings::SettingsFileNotASettingsFile},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedLedFile, ::testing::ValuesIn(kDamagedLedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
