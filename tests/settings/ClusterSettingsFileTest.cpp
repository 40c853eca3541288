/*
 * Checks the settings file in both directions against stored fixtures, then how reading fails.
 * Fixtures are read into records prefilled with a byte pattern, so a field that was not read still
 * shows the pattern, and the records are written back and compared with the file. A table of
 * damaged files pins the code, line number, line text and message of each refusal, and that the
 * record stays as it was. The last tests cover files that stop early yet still load. A change of
 * tags or defaults needs the fixtures updated as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "SettingsFileFixtures.h"
#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"

namespace {

namespace file = settings::ClusterSettingsFile;
using settings::SettingsFileReadResult;
using settings_test::CountCrLf;
using settings_test::Filled;
using settings_test::HugeValueLine;
using settings_test::RandomBytes;
using settings_test::ReadFixture;
using settings_test::SameBytes;
using settings_test::Utf16File;

ClusterSettings DefaultRecord() {
  ClusterSettings record;
  ResetClusterSettings(record);
  return record;
}

// A file of another kind, made by that kind's own writer; the cluster reader must find no tag of
// its own in it.
std::string ErasedLedBoxFile() {
  LedBoxSettings record;
  SetErasedBoxValues(record);
  return settings::LedBoxSettingsFile::Write(record);
}

TEST(ClusterSettingsFile, DefaultRecordWritesTheGoldenFile) {
  const std::string golden = ReadFixture("default.nfs");
  const std::string written = file::Write(DefaultRecord());
  // Counted separately so that a lost or added line is told apart from a changed value in the
  // comparison that follows.
  EXPECT_EQ(CountCrLf(written), file::LineCount);
  EXPECT_EQ(written, golden);
}

TEST(ClusterSettingsFile, GoldenFileLoadsOverAScrambledRecordAndWritesItselfAgain) {
  const std::string golden = ReadFixture("default.nfs");
  // A number line skipped in reading would leave the 0x5A pattern in its field, and the text
  // written back would then differ from the golden file.
  ClusterSettings record = Filled<ClusterSettings>(0x5A);
  ASSERT_EQ(file::Read(golden, record).Code, settings::SettingsFileLoaded);
  EXPECT_EQ(file::Write(record), golden);
}

// distinct.nfs gives every line its own value (negative and 2^31-and-above ones included), so a tag
// bound to the wrong field shows up here by name.
TEST(ClusterSettingsFile, EveryTagReadsAndWritesItsOwnField) {
  const std::string fixture = ReadFixture("distinct.nfs");
  ClusterSettings r = Filled<ClusterSettings>(0xA5);
  const SettingsFileReadResult result = file::Read(fixture, r);
  ASSERT_EQ(result.Code, settings::SettingsFileLoaded) << result.Message;

  // As a signed number this is -559038737. The reader refuses decimals above 2147483647, as the
  // Beyond32BitsSigned row shows, so such a value cannot come in as a plain positive decimal.
  EXPECT_EQ(r.SwVer, 0xDEADBEEFu);
  EXPECT_EQ(r.FisType, 2);
  EXPECT_EQ(r.CanInfMode, 3);
  EXPECT_EQ(r.ReadOptions, -4);
  EXPECT_EQ(r.BoostOptions, 5);
  EXPECT_EQ(r.BoostSpeOptions, 6);
  EXPECT_EQ(r.OilOptions, 7);
  EXPECT_EQ(r.DepotCap, 8);
  EXPECT_EQ(r.DepotMaxCap, 9);
  EXPECT_EQ(r.PressUnits, 10);
  // The unary plus hands EXPECT_EQ an int value instead of a reference to the field itself.
  EXPECT_EQ(+r.TorqueStock, -1234);
  EXPECT_EQ(+r.TorqueTunned, 32767);
  EXPECT_EQ(r.LambdaUnits, 11);
  EXPECT_EQ(r.VolumeUnits, 12);
  EXPECT_EQ(r.TorqueUnits, 13);
  EXPECT_EQ(r.PowerUnits, 14);
  EXPECT_EQ(r.BackgroundReading, 15);
  EXPECT_EQ(r.EmulBt, 1);
  EXPECT_EQ(r.DesktopInfo, -1);
  // Ten characters and a NUL. The length is passed because a string built from the literal alone
  // would stop at the NUL and lose the eleventh byte.
  EXPECT_EQ(std::string(r.Title, sizeof r.Title), std::string("TDI 2.0+-.\0", 11));
  EXPECT_EQ(r.MirrorsMode, 16);
  EXPECT_EQ(r.MirrorsConfigured, 0);
  EXPECT_EQ(r.MirrorsOffset, 17);
  EXPECT_EQ(r.MirrorsOffsetMult, 18);
  EXPECT_EQ(r.MirrorsPosSw, 255);
  EXPECT_EQ(r.MirrorsPosition[0].Val, 19);
  EXPECT_EQ(r.MirrorsPosition[1].Val, 20);
  EXPECT_EQ(r.MirrorsPosition[2].Val, -56);  // written as the unsigned byte 200
  EXPECT_EQ(r.MirrorsPosition[3].Val, 21);
  EXPECT_EQ(+r.MirrorsPosition[0].Time, 100000);
  EXPECT_EQ(+r.MirrorsPosition[1].Time, -2);
  EXPECT_EQ(+r.MirrorsPosition[2].Time, 2147483647);
  EXPECT_EQ(+r.MirrorsPosition[3].Time, INT32_MIN);
  EXPECT_EQ(r.BlinkersMode, 22);
  EXPECT_EQ(r.WindowsAutoClosing, 1);
  EXPECT_EQ(r.WindowsAutoClosingTime, 23);
  EXPECT_EQ(r.WindowsOtOpening, 24);
  EXPECT_EQ(r.ParktronicFis, 0);
  EXPECT_EQ(r.ParktronicOpsEmulation, 1);
  EXPECT_EQ(r.ParktronicOpsEmulationMode, 25);
  EXPECT_EQ(r.ClimatronicOpsEmulation, 26);
  EXPECT_EQ(r.ClimatronicOpsEmulationTime, 27);
  EXPECT_EQ(r.NivexFisScreenButton[0], 28);
  EXPECT_EQ(r.NivexFisScreenButton[1], 29);
  EXPECT_EQ(r.NivexFisScreenButton[2], 30);
  EXPECT_EQ(r.AudioScreenButton[0], 31);
  EXPECT_EQ(r.AudioScreenButton[1], 32);
  EXPECT_EQ(r.AudioScreenButton[2], 33);
  EXPECT_EQ(r.DesktopQty, 34);
  EXPECT_EQ(r.ActiveDesktop, 0);
  for (int s = 0; s < 30; ++s) {
    SCOPED_TRACE("screen " + std::to_string(s));
    EXPECT_EQ(r.Desktop[s].ParameterQty, 100 + s);
    for (int k = 0; k < 6; ++k) {
      // n runs from 1 to 180 over the screens and their parameters. Screen 1, first parameter: 1 *
      // 6 + 0 + 1 = 7, stored as -7 because the screen is odd, with type 57. Screen 29, last
      // parameter: 174 + 5 + 1 = 180, so -180 with type 230. A value landing on the wrong screen
      // or parameter cannot match.
      const int n = s * 6 + k + 1;
      EXPECT_EQ(+r.Desktop[s].Parameter[k], s % 2 ? -n : n);
      EXPECT_EQ(r.Desktop[s].ParameterType[k], (n + 50) % 256);
    }
  }
  EXPECT_EQ(r.Ecu[1].Protocol, 1);
  EXPECT_EQ(std::string(r.Ecu[1].SparePartNo, 12), "03G906021AB ");
  EXPECT_EQ(std::string(r.Ecu[1].Asam, 25), "EV_ECM20TDI01103L906018DQ");
  EXPECT_EQ(+r.Ecu[1].Type, 17);
  EXPECT_EQ(r.Ecu[3].Protocol, 3);
  EXPECT_EQ(std::string(r.Ecu[3].SparePartNo, 12), std::string("09G927750HE\0", 12));
  EXPECT_EQ(std::string(r.Ecu[3].Asam, 25), std::string("EV_TCMAQ250021") + std::string(11, '\0'));
  // 258 needs more than one byte; a Type cut to its low byte would come out as 2.
  EXPECT_EQ(+r.Ecu[3].Type, 258);
  EXPECT_EQ(r.Ecu[4].Protocol, 4);
  EXPECT_EQ(std::string(r.Ecu[4].SparePartNo, 12), std::string("1K0937049N\0\0", 12));
  EXPECT_EQ(std::string(r.Ecu[4].Asam, 25), std::string(25, '\0'));
  EXPECT_EQ(+r.Ecu[4].Type, -5);

  // What the file does not carry keeps its bytes.
  ClusterSettings untouched = Filled<ClusterSettings>(0xA5);
  untouched.SwVer = r.SwVer;
  EXPECT_EQ(r.Spare1, untouched.Spare1);
  EXPECT_EQ(r.Spare2, untouched.Spare2);
  EXPECT_EQ(std::string(r.ExtraText, 17), std::string(17, '\xA5'));
  EXPECT_EQ(r.ExtraOption1, 0xA5);
  EXPECT_EQ(r.ExtraOption2, 0xA5);
  EXPECT_EQ(r.ExtraOption3, 0xA5);
  EXPECT_EQ(r.ExtraOption4, 0xA5);
  // The file carries the size of the mirror offset but not its sign, so loading leaves the sign
  // the record had.
  EXPECT_EQ(r.MirrorsOffsetNegative, 0xA5);
  EXPECT_EQ(std::string(r.RevoImmoPass, 4), std::string(4, '\xA5'));
  EXPECT_EQ(r.RevoEcuType, 0xA5);
  EXPECT_EQ(r.RevoEcuMsg, 0xA5);
  EXPECT_EQ(std::memcmp(r.RevoMaps, untouched.RevoMaps, sizeof r.RevoMaps), 0);
  // Slots 1, 3 and 4 have lines in the file. The slots listed here must keep all their bytes, and
  // the next check shows that AsamVersion has no line even in the other three.
  for (int slot : {0, 2, 5, 6, 7, 8}) EXPECT_TRUE(SameBytes(r.Ecu[slot], untouched.Ecu[slot])) << slot;
  for (int slot : {1, 3, 4}) EXPECT_EQ(std::string(r.Ecu[slot].AsamVersion, 6), std::string(6, '\xA5'));

  // Two tags swapped alike in reader and writer would pass this comparison; the field checks above
  // are what catch that.
  EXPECT_EQ(file::Write(r), fixture);
}

TEST(ClusterSettingsFile, WritesFlagsAndTheActiveScreenAsTheFileForm) {
  ClusterSettings record = DefaultRecord();
  record.EmulBt = 7;                             // a flag is written as the record holds it
  record.ActiveDesktop = 9;                      // never written
  std::memcpy(record.Title, "ELEVENCHARS", 11);  // a full title has no NUL and is written whole
  record.BackgroundReading = 200;
  const std::string written = file::Write(record);
  // The searches include the CR LF before and after the line, so the tag must start a line and
  // nothing may follow it.
  EXPECT_NE(written.find("\r\n<EMUL_BT>7</EMUL_BT>\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n<ACTIVE_DESKTOP>0</ACTIVE_DESKTOP>\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n<TITLE>ELEVENCHARS</TITLE>\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n<BACKGROUND_READING>200</BACKGROUND_READING>\r\n"), std::string::npos);
  EXPECT_EQ(CountCrLf(written), file::LineCount);
}

// One damaged file per kind of failure. Each is read over a record that differs from everything the
// file says, which must come out untouched although lines before the bad one were good.
struct DamagedCase {
  const char* name;
  // None: the golden file, cut after cutAt bytes when that is not 0, else with line lineNumber
  // replaced by lineText.
  std::optional<std::string> bytes;
  int code;
  // Counted from 1; 0 when the file as a whole is refused and no line is to blame.
  int lineNumber;
  // Plays two parts: the text the reader must report and, for a golden file row without a cut, the
  // text put into line lineNumber.
  std::string lineText;
  std::string message;
  size_t cutAt = 0;
};

// Test output names the case, not its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.name;
}

// Puts text in place of one line of the golden file and keeps that line's CR LF. The number counts
// from 1 and must exist in the file, since the search results are used unchecked. The call comes
// from the test body, not from building the table, so the EXPECT is reported against the running
// case.
std::string GoldenWithLine(int number, const std::string& text) {
  std::string bytes = ReadFixture("default.nfs");
  EXPECT_EQ(CountCrLf(bytes), file::LineCount);
  size_t start = 0;
  // Steps over number - 1 line ends, the + 2 skipping CR and LF. For number 1 the loop does not
  // run and start stays 0.
  for (int i = 1; i < number; ++i) start = bytes.find("\r\n", start) + 2;
  const size_t end = bytes.find("\r\n", start);
  return bytes.replace(start, end - start, text);
}

class DamagedClusterFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedClusterFile, NamesTheLineAndLeavesTheRecordUntouched) {
  const DamagedCase& c = GetParam();
  const std::string bytes = c.bytes       ? *c.bytes
                            : c.cutAt > 0 ? ReadFixture("default.nfs").substr(0, c.cutAt)
                                          : GoldenWithLine(c.lineNumber, c.lineText);
  ClusterSettings record = Filled<ClusterSettings>(0x3C);
  const ClusterSettings before = record;
  const SettingsFileReadResult result = file::Read(bytes, record);
  EXPECT_EQ(result.Code, c.code);
  EXPECT_EQ(result.LineNumber, c.lineNumber);
  EXPECT_EQ(result.LineText, c.lineText);
  EXPECT_EQ(result.Message, c.message);
  EXPECT_TRUE(SameBytes(record, before));
}

// The rows also fix which failure wins. A last line lacking both line end and closing tag is
// incomplete even if its value would not convert ("<FIS_TYPE>a"), but with the closing tag it is a
// bad number ("<EMUL_BT>yes</EMUL_BT>"). A file without a tag of this kind is not a settings file,
// even when its last line is cut. A bad screen number is reported even before an unknown suffix.
// The message shortens a long value, while the reported line text stays whole.
const DamagedCase kDamagedCases[] = {
    {"LettersInAByteField",
     "<SW_VER>5</SW_VER>\r\n<FIS_TYPE>abc</FIS_TYPE>\r\n<CAN_INF_MODE>1</CAN_INF_MODE>\r\n",
     settings::SettingsFileBadNumber, 2, "<FIS_TYPE>abc</FIS_TYPE>", "'abc' is not a valid integer value"},
    {"EmptyNumber", "<SW_VER>5</SW_VER>\r\n<FIS_TYPE></FIS_TYPE>\r\n", settings::SettingsFileBadNumber, 2,
     "<FIS_TYPE></FIS_TYPE>", "'' is not a valid integer value"},
    {"TrailingBlank", "<TORQUE_STOCK>12 </TORQUE_STOCK>\r\n", settings::SettingsFileBadNumber, 1,
     "<TORQUE_STOCK>12 </TORQUE_STOCK>", "'12 ' is not a valid integer value"},
    {"Beyond32BitsSigned", "<SW_VER>2147483648</SW_VER>\r\n", settings::SettingsFileBadNumber, 1,
     "<SW_VER>2147483648</SW_VER>", "'2147483648' is not a valid integer value"},
    {"BadFlag", "<EMUL_BT>yes</EMUL_BT>", settings::SettingsFileBadNumber, 1, "<EMUL_BT>yes</EMUL_BT>",
     "'yes' is not a valid integer value"},
    {"BadEcuType", "<ECU_ENGINE_ASAM>ok</ECU_ENGINE_ASAM>\n<ECU_ENGINE_TYPE>0x</ECU_ENGINE_TYPE>\n",
     settings::SettingsFileBadNumber, 2, "<ECU_ENGINE_TYPE>0x</ECU_ENGINE_TYPE>",
     "'0x' is not a valid integer value"},
    {"BadReadOnlyTag", "<REVO_ECU_MSG>-</REVO_ECU_MSG>", settings::SettingsFileBadNumber, 1,
     "<REVO_ECU_MSG>-</REVO_ECU_MSG>", "'-' is not a valid integer value"},
    {"BadScreenValue", "<DESKTOP_2_PARAMETER_1>1e3</DESKTOP_2_PARAMETER_1>\r\n",
     settings::SettingsFileBadNumber, 1, "<DESKTOP_2_PARAMETER_1>1e3</DESKTOP_2_PARAMETER_1>",
     "'1e3' is not a valid integer value"},
    {"ScreenNumberNotANumber", "<DESKTOP_x_PARAMETER_QTY>3</DESKTOP_x_PARAMETER_QTY>\r\n",
     settings::SettingsFileBadScreenNumber, 1, "<DESKTOP_x_PARAMETER_QTY>3</DESKTOP_x_PARAMETER_QTY>",
     "'x' is not a valid integer value"},
    {"ScreenNumberOfAnUnknownSuffix", "<DESKTOP_?_COLOUR>3</DESKTOP_?_COLOUR>\r\n",
     settings::SettingsFileBadScreenNumber, 1, "<DESKTOP_?_COLOUR>3</DESKTOP_?_COLOUR>",
     "'?' is not a valid integer value"},
    {"ScreenTagWithoutUnderscore", "<DESKTOP_5>3</DESKTOP_5>\r\n", settings::SettingsFileBadScreenNumber, 1,
     "<DESKTOP_5>3</DESKTOP_5>", "'' is not a valid integer value"},
    {"LastLineOfTheGoldenFile", std::nullopt, settings::SettingsFileBadNumber, 454,
     "<ECU_CENT_ELECT_TYPE>x</ECU_CENT_ELECT_TYPE>", "'x' is not a valid integer value"},
    {"LineNumbersAfterAByteOrderMarkWithLfEnds", "\xEF\xBB\xBF<SW_VER>1\n<NOTHING>\n<FIS_TYPE>\xE9\n",
     settings::SettingsFileBadNumber, 3, "<FIS_TYPE>\xE9", "'\xE9' is not a valid integer value"},
    // The message quotes no more than the first 40 characters of a value.
    {"HugeValueQuotedShort", "<SW_VER>5</SW_VER>\r\n" + HugeValueLine("TORQUE_STOCK", 1 << 20, '9') + "\r\n",
     settings::SettingsFileBadNumber, 2, HugeValueLine("TORQUE_STOCK", 1 << 20, '9'),
     "'" + std::string(40, '9') + "...' is not a valid integer value"},
    {"ValueOf41CharactersQuotedShort", "<FIS_TYPE>" + std::string(41, 'x') + "</FIS_TYPE>\r\n",
     settings::SettingsFileBadNumber, 1, "<FIS_TYPE>" + std::string(41, 'x') + "</FIS_TYPE>",
     "'" + std::string(40, 'x') + "...' is not a valid integer value"},
    // A file cut short: its last line has no line end and lacks its closing tag.
    {"GoldenFileCutMidLine", std::nullopt, settings::SettingsFileIncomplete, 232, "<DESK",
     "The file is incomplete: line 232 is cut off", 12000},
    {"CutInTheMiddleOfAValue", "<DESKTOP_QTY>5</DESKTOP_QTY>\r\n<DESKTOP_2_PARAMETER_1>2",
     settings::SettingsFileIncomplete, 2, "<DESKTOP_2_PARAMETER_1>2",
     "The file is incomplete: line 2 is cut off"},
    {"CutInTheClosingTag", "<SW_VER>5</SW_VER>\r\n<FIS_TYPE>2</FIS_TYP", settings::SettingsFileIncomplete, 2,
     "<FIS_TYPE>2</FIS_TYP", "The file is incomplete: line 2 is cut off"},
    {"CutBeforeTheClosingBracket", "<SW_VER>5</SW_VER>\r\n<FIS_TYPE>2</FIS_TYPE",
     settings::SettingsFileIncomplete, 2, "<FIS_TYPE>2</FIS_TYPE",
     "The file is incomplete: line 2 is cut off"},
    {"CutValueThatWouldNotConvert", "<SW_VER>5</SW_VER>\r\n<FIS_TYPE>a", settings::SettingsFileIncomplete, 2,
     "<FIS_TYPE>a", "The file is incomplete: line 2 is cut off"},
    {"CutInAnUnknownLine", "<SW_VER>5</SW_VER>\r\n<NO_SUCH_TAG>1", settings::SettingsFileIncomplete, 2,
     "<NO_SUCH_TAG>1", "The file is incomplete: line 2 is cut off"},
    // Nothing in the file is a line of this kind of file.
    {"EmptyFile", "", settings::SettingsFileNotASettingsFile, 0, "",
     "The file is not a Nivex FIS settings file"},
    {"RandomBytes", RandomBytes(64 * 1024, 7), settings::SettingsFileNotASettingsFile, 0, "",
     "The file is not a Nivex FIS settings file"},
    {"Utf16File", Utf16File(file::Write(DefaultRecord())), settings::SettingsFileNotASettingsFile, 0, "",
     "The file is not a Nivex FIS settings file"},
    {"LedBoxFile", ErasedLedBoxFile(), settings::SettingsFileNotASettingsFile, 0, "",
     "The file is not a Nivex FIS settings file"},
    {"OnlyUnknownTags", "<NO_SUCH_TAG>1</NO_SUCH_TAG>\r\n<DESKTOP_3_COLOUR>1</DESKTOP_3_COLOUR>\r\n",
     settings::SettingsFileNotASettingsFile, 0, "", "The file is not a Nivex FIS settings file"},
    {"OnlyAByteOrderMark", "\xEF\xBB\xBF", settings::SettingsFileNotASettingsFile, 0, "",
     "The file is not a Nivex FIS settings file"},
    {"EmptyFirstLine", "\r\n<SW_VER>5</SW_VER>\r\n", settings::SettingsFileNotASettingsFile, 0, "",
     "The file is not a Nivex FIS settings file"},
    {"CutFileOfAnotherKind", "<CAN_VELOCIDAD>500</CAN_VELOCIDAD>\r\n<CAN1_R",
     settings::SettingsFileNotASettingsFile, 0, "", "The file is not a Nivex FIS settings file"},
};

// Googletest needs these names to be unique and made of letters, digits and underscores, which a
// new row has to respect.
INSTANTIATE_TEST_SUITE_P(Table, DamagedClusterFile, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The golden file cut where a line ends, with or without that line's CR LF, or followed by a stray
// blank and a DOS end-of-file byte: the whole lines it has load, and the fields of the lines it lacks
// keep their values.
TEST(ClusterSettingsFile, AFileOfFewerWholeLinesLoadsWhatItHas) {
  const std::string golden = ReadFixture("default.nfs");
  const size_t lineEnd = golden.rfind("\r\n", 12000);
  for (const std::string& bytes :
       {golden.substr(0, lineEnd + 2), golden.substr(0, lineEnd), golden.substr(0, lineEnd + 2) + " \x1A"}) {
    ClusterSettings record = Filled<ClusterSettings>(0x3C);
    ASSERT_EQ(file::Read(bytes, record).Code, settings::SettingsFileLoaded);
    EXPECT_EQ(+record.SwVer, 1664u);
    EXPECT_EQ(record.DesktopQty, 5);
    EXPECT_EQ(+record.Desktop[0].Parameter[1], 22);
    EXPECT_EQ(record.Desktop[29].ParameterQty, 0x3C) << "screen 29's lines come after the cut";
    EXPECT_EQ(record.Ecu[1].Protocol, 0x3C);
  }
}

TEST(ClusterSettingsFile, ABadLineAfterTheFirstEmptyLineIsNeverRead) {
  ClusterSettings record = DefaultRecord();
  const std::string bytes =
      "<SW_VER>1</SW_VER>\r\n<FIS_TYPE>2</FIS_TYPE>\r\n\r\n<FIS_TYPE>abc</FIS_TYPE>\r\n";
  ASSERT_EQ(file::Read(bytes, record).Code, settings::SettingsFileLoaded);
  EXPECT_EQ(record.SwVer, 1u);
  EXPECT_EQ(record.FisType, 2);
}

}  // namespace
