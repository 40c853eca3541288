/*
 * Feeds small settings files to the reader and checks the whole record that comes out, not just
 * the field a line names. Each table row pairs the bytes of a file with a function that makes the
 * expected change. The test builds the same starting record twice, lets the reader work on one and
 * the row's function on the other, and compares the two byte by byte. A line that spills into a
 * neighbouring field therefore fails as surely as one that is not applied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "SettingsFileFixtures.h"
#include "settings/ClusterSettingsFile.h"

namespace {

namespace file = settings::ClusterSettingsFile;
using settings_test::SameBytes;

// The record the lines are read over: the defaults, with texts and fields that show whether a line
// touched them.
ClusterSettings Base() {
  ClusterSettings record;
  ResetClusterSettings(record);
  // Ten letters leave the eleventh byte of the title as the reset left it. The later texts fill
  // their fields to the last byte, so they have no NUL and are copied by length.
  std::memcpy(record.Title, "ABCDEFGHIJ", 10);
  record.Ecu[1].Protocol = 1;
  std::memcpy(record.Ecu[1].SparePartNo, "03G906021AB ", 12);
  std::memcpy(record.Ecu[1].Asam, "EV_ECM20TDI01103L906018DQ", 25);
  std::memcpy(record.Ecu[1].AsamVersion, "001002", 6);
  std::memcpy(record.RevoImmoPass, "WXYZ", 4);
  // Set so that a reader clearing the sign along with a new offset would show in the
  // MirrorOffsetSignNeverChanges row.
  record.MirrorsOffsetNegative = 1;
  record.Spare1 = 0x01020304;
  return record;
}

// A file and the change it makes to Base(); every other byte must stay.
struct GrammarCase {
  const char* name;
  std::string bytes;
  // Applied to a fresh Base(), so it has to name each field the file is expected to alter; a
  // forgotten one shows up as a byte difference.
  std::function<void(ClusterSettings&)> change;
};

// Test output names the case, not its bytes.
void PrintTo(const GrammarCase& c, std::ostream* os) {
  *os << c.name;
}

class ClusterFileGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(ClusterFileGrammar, AppliesExactlyTheExpectedChange) {
  const GrammarCase& c = GetParam();
  ClusterSettings record = Base();
  ClusterSettings expected = Base();
  c.change(expected);
  const settings::SettingsFileReadResult result = file::Read(c.bytes, record);
  // Stops here on a refused file, where the byte comparison would add nothing; the reader's
  // message and line number say why.
  ASSERT_EQ(result.Code, settings::SettingsFileLoaded) << result.Message << " on line " << result.LineNumber;
  EXPECT_TRUE(SameBytes(record, expected));
}

// For a file that must load without altering anything: lines for screens 30 and -1 still count as
// tags of this kind of file, and their value is not converted, so "not read" is no error.
void Nothing(ClusterSettings&) {}

// Clears the field before copying, as the reader is expected to do: "12" over "WXYZ" in four bytes
// gives '1', '2', 0, 0. The text's NUL is not copied, so a text may fill the field exactly, but it
// must not be longer than size.
void SetText(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::strlen(text));
}

const GrammarCase kGrammarCases[] = {
    {"WholeLine", "<SW_VER>7</SW_VER>\r\n", [](ClusterSettings& r) { r.SwVer = 7; }},
    {"FirstCharacterNotExamined", "XSW_VER>7</SW_VER>\r\n", [](ClusterSettings& r) { r.SwVer = 7; }},
    // The files of the rows with ignored lines carry one line that applies, so that they are settings
    // files (a file without any tag of its own is refused).
    {"BlankBeforeTheBracketIgnored", " <SW_VER>7</SW_VER>\r\n<FIS_TYPE>2</FIS_TYPE>\r\n",
     [](ClusterSettings& r) { r.FisType = 2; }},
    {"MissingClosingTag", "<SW_VER>7\r\n", [](ClusterSettings& r) { r.SwVer = 7; }},
    {"TagsAreCaseSensitive",
     "<sw_ver>7</sw_ver>\r\n<Fis_Type>2</Fis_Type>\r\n<CAN_INF_MODE>1</CAN_INF_MODE>\r\n",
     [](ClusterSettings& r) { r.CanInfMode = 1; }},
    {"NoRangeTestInAByte", "<FIS_TYPE>300</FIS_TYPE>\r\n<DESKTOP_QTY>200</DESKTOP_QTY>\r\n",
     [](ClusterSettings& r) {
       // 300 is 256 + 44, and the byte keeps 44; 200 fits an unsigned byte.
       r.FisType = 44;
       r.DesktopQty = 200;
     }},
    {"SignedByteStoresLowBits", "<READ_OPTIONS>-1</READ_OPTIONS>\r\n<DESKTOP_INFO>129</DESKTOP_INFO>\r\n",
     [](ClusterSettings& r) {
       r.ReadOptions = -1;
       // 129 - 256 = -127 in a signed byte.
       r.DesktopInfo = -127;
     }},
    {"FlagStoresOneForAnyNonZero", "<EMUL_BT>7</EMUL_BT>\r\n<MIRRORS_CONFIGURED>-5</MIRRORS_CONFIGURED>\r\n",
     [](ClusterSettings& r) {
       r.EmulBt = 1;
       r.MirrorsConfigured = 1;
     }},
    {"Signed16StoresLowBits", "<TORQUE_STOCK>70000</TORQUE_STOCK>\r\n<TORQUE_TUNNED>-1</TORQUE_TUNNED>\r\n",
     [](ClusterSettings& r) {
       // 70000 - 65536 = 4464 is what 16 bits keep.
       r.TorqueStock = 4464;
       r.TorqueTunned = -1;
     }},
    {"Bits32", "<MIRRORS_TIME_2>-2147483648</MIRRORS_TIME_2>\r\n",
     [](ClusterSettings& r) { r.MirrorsPosition[2].Time = INT32_MIN; }},
    {"LeadingBlankAndHexPrefix", "<FIS_TYPE> $1F</FIS_TYPE>\r\n<CAN_INF_MODE>0x02</CAN_INF_MODE>\r\n",
     [](ClusterSettings& r) {
       // $1F is 16 + 15 = 31. A blank before the number is accepted, while one after it is refused
       // as a bad number.
       r.FisType = 31;
       r.CanInfMode = 2;
     }},
    {"LastLineOfASharedFieldWins",
     "<BOOST_OPTIONS>2</BOOST_OPTIONS>\r\n<BOOST_MEAS_OPTIONS>3</BOOST_MEAS_OPTIONS>\r\n"
     "<VOLUME_UNITS>1</VOLUME_UNITS>\r\n<VOLUME_UNITS>0</VOLUME_UNITS>\r\n",
     [](ClusterSettings& r) {
       // Both boost tags store into BoostOptions, so the second line's 3 replaces the 2.
       r.BoostOptions = 3;
       r.VolumeUnits = 0;
     }},
    {"ActiveDesktopIsRead", "<ACTIVE_DESKTOP>7</ACTIVE_DESKTOP>\r\n",
     [](ClusterSettings& r) { r.ActiveDesktop = 7; }},
    {"ScreenLines",
     "<DESKTOP_29_PARAMETER_6_TYPE>3</DESKTOP_29_PARAMETER_6_TYPE>\r\n"
     "<DESKTOP_07_PARAMETER_2>-5</DESKTOP_07_PARAMETER_2>\r\n<DESKTOP_0_PARAMETER_QTY>1</"
     "DESKTOP_0_PARAMETER_QTY>\r\n",
     [](ClusterSettings& r) {
       // Screens count from 0 in the tag but parameters from 1, so PARAMETER_6 is index 5 and
       // PARAMETER_2 is index 1; "07" is read as screen 7.
       r.Desktop[29].ParameterType[5] = 3;
       r.Desktop[7].Parameter[1] = -5;
       r.Desktop[0].ParameterQty = 1;
     }},
    {"ScreensOutsideTheThirtyIgnored",
     "<DESKTOP_30_PARAMETER_QTY>3</DESKTOP_30_PARAMETER_QTY>\r\n<DESKTOP_-1_PARAMETER_1>9</"
     "DESKTOP_-1_PARAMETER_1>\r\n"
     "<DESKTOP_30_PARAMETER_1>not read</DESKTOP_30_PARAMETER_1>\r\n",
     Nothing},
    {"UnknownScreenSuffixIgnored",
     "<DESKTOP_3_PARAMETER_7>1</DESKTOP_3_PARAMETER_7>\r\n<DESKTOP_3_PARAMETER_1_TYPE_X>1<\r\n"
     "<DESKTOP_3_parameter_qty>1<\r\n<DESKTOP_3_PARAMETER_0>1<\r\n<DESKTOP_3_>1<\r\n<DESKTOP_3_COLOUR>abc<"
     "\r\n<SW_VER>7</SW_VER>\r\n",
     [](ClusterSettings& r) { r.SwVer = 7; }},
    {"UnknownTagsIgnoredWhateverTheirValue",
     "<NO_SUCH_TAG>abc</NO_SUCH_TAG>\r\n<REVO_MAP_0_PCV>abc</REVO_MAP_0_PCV>\r\n<>abc\r\nno tag at all\r\n"
     "<FIS_TYPE>2</FIS_TYPE>\r\n",
     [](ClusterSettings& r) { r.FisType = 2; }},
    {"TitleCutToTen", "<TITLE>KLMNOPQRSTUVWXY</TITLE>\r\n",
     [](ClusterSettings& r) { SetText(r.Title, sizeof r.Title, "KLMNOPQRST"); }},
    {"ShorterTitleZeroFillsTheField", "<TITLE>XY</TITLE>\r\n",
     [](ClusterSettings& r) { SetText(r.Title, sizeof r.Title, "XY"); }},
    {"EmptyTitleEmptiesTheField", "<TITLE></TITLE>\r\n",
     [](ClusterSettings& r) { SetText(r.Title, 11, ""); }},
    {"TitleBytesAsTheyAre", "<TITLE>\xE9t\xE9 \xFF\x80 >x</TITLE>\r\n",
     [](ClusterSettings& r) { SetText(r.Title, sizeof r.Title, "\xE9t\xE9 \xFF\x80 >x"); }},
    {"EcuTextsCutAndZeroFilled",
     "<ECU_ENGINE_SPARE_PART_NO>1K0</ECU_ENGINE_SPARE_PART_NO>\r\n"
     "<ECU_ENGINE_ASAM>EV_0123456789012345678901234567</ECU_ENGINE_ASAM>\r\n"
     "<ECU_CENT_ELECT_SPARE_PART_NO>1K0937049N  X</ECU_CENT_ELECT_SPARE_PART_NO>\r\n",
     [](ClusterSettings& r) {
       SetText(r.Ecu[1].SparePartNo, 12, "1K0");
       // The 28 digits after EV_ are cut to 22, which with the prefix make the 25 bytes of the
       // field.
       std::memcpy(r.Ecu[1].Asam, "EV_0123456789012345678901", 25);
       std::memcpy(r.Ecu[4].SparePartNo, "1K0937049N  ", 12);
     }},
    {"AutoTransProtocolLeavesTheEngineAlone", "<ECU_AUTO_TRANS_PROTOCOL>3</ECU_AUTO_TRANS_PROTOCOL>\r\n",
     [](ClusterSettings& r) { r.Ecu[3].Protocol = 3; }},
    {"ReadOnlyRevoTags",
     "<REVO_ECU_TYPE>4</REVO_ECU_TYPE>\r\n<REVO_ECU_MSG>260</REVO_ECU_MSG>\r\n<REVO_IMMO_PASS>12</"
     "REVO_IMMO_PASS>\r\n",
     [](ClusterSettings& r) {
       r.RevoEcuType = 4;
       // 260 - 256 = 4 in a byte.
       r.RevoEcuMsg = 4;
       SetText(r.RevoImmoPass, 4, "12");
     }},
    {"MirrorOffsetSignNeverChanges", "<MIRRORS_OFFSET>4</MIRRORS_OFFSET>\r\n",
     [](ClusterSettings& r) { r.MirrorsOffset = 4; }},
    {"EmptyLineEndsTheReading",
     "<SW_VER>1</SW_VER>\r\n<FIS_TYPE>2</FIS_TYPE>\r\n\r\n<CAN_INF_MODE>1</CAN_INF_MODE>\r\n",
     [](ClusterSettings& r) {
       r.SwVer = 1;
       r.FisType = 2;
     }},
    {"LfLineEnds", "<SW_VER>1</SW_VER>\n<FIS_TYPE>2</FIS_TYPE>\n",
     [](ClusterSettings& r) {
       r.SwVer = 1;
       r.FisType = 2;
     }},
    {"CrLineEnds", "<SW_VER>1</SW_VER>\r<FIS_TYPE>2</FIS_TYPE>\r",
     [](ClusterSettings& r) {
       r.SwVer = 1;
       r.FisType = 2;
     }},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF<SW_VER>9</SW_VER>\r\n", [](ClusterSettings& r) { r.SwVer = 9; }},
    {"LastLineWholeWithoutALineEnd", "<SW_VER>1</SW_VER>\r\n<FIS_TYPE>2</FIS_TYPE>",
     [](ClusterSettings& r) {
       // The closing tag is what makes the last line whole; without it and without a line end the
       // file would be refused as incomplete.
       r.SwVer = 1;
       r.FisType = 2;
     }},
    {"WholeUnknownLastLineWithoutALineEnd", "<SW_VER>1</SW_VER>\r\n<NO_SUCH_TAG>x</NO_SUCH_TAG>",
     [](ClusterSettings& r) { r.SwVer = 1; }},
    {"CutLineAfterTheEmptyLineIsNeverRead", "<SW_VER>1</SW_VER>\r\n\r\n<FIS_TY",
     [](ClusterSettings& r) { r.SwVer = 1; }},
};

INSTANTIATE_TEST_SUITE_P(Table, ClusterFileGrammar, ::testing::ValuesIn(kGrammarCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
