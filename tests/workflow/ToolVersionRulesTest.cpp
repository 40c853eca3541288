// The version texts of the tool's version check: the strict parse of one version and the scan of a
// version list for the newest archive name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/workflow/SelfUpdate.h"
#include "app/workflow/ToolVersionCheck.h"

namespace workflow {
namespace {

// One row for both parameterized suites below. Name becomes the suffix of the generated test's
// name, so it must be unique within its suite and hold only letters, digits or underscores. The
// failure suite never reads Expected, so its rows leave it empty.
struct ParseCase {
  const char* Name;
  const char* Text;
  UpdaterVersion Expected;
};

class ParseUpdaterVersionTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseUpdaterVersionTest, ReadsTheThreeNumbers) {
  EXPECT_EQ(ParseUpdaterVersion(GetParam().Text), GetParam().Expected);
}

// Text around an archive name is skipped and the first archive name wins, even when a later one is
// newer. Each number may carry its own sign, so "-1.+2.0" gives -1, 2, 0. 2147483647 is the top of
// the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseUpdaterVersionTest,
    testing::Values(ParseCase{"Plain", "2.2.1", {2, 2, 1}}, ParseCase{"TwoDigits", "2.10.0", {2, 10, 0}},
                    ParseCase{"ArchiveName", "Corvane_Updater_Online_v3.0.12.zip", {3, 0, 12}},
                    ParseCase{"FirstArchiveOfAText",
                              "<file name=\"Corvane_Updater_Online_v1.2.3.zip\"/><file "
                              "name=\"Corvane_Updater_Online_v9.9.9.zip\"/>",
                              {1, 2, 3}},
                    ParseCase{"Signed", "-1.+2.0", {-1, 2, 0}},
                    ParseCase{"Largest", "2147483647.0.0", {2147483647, 0, 0}}),
    [](const testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.Name); });

class ParseUpdaterVersionFailureTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseUpdaterVersionFailureTest, ThrowsTheConversionError) {
  EXPECT_THROW(ParseUpdaterVersion(GetParam().Text), std::invalid_argument);
}

// The whole text must convert: 2147483648 is one past the largest accepted number, a blank before
// a digit is not skipped, and a fourth piece is an error instead of being ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseUpdaterVersionFailureTest,
    testing::Values(ParseCase{"Empty", "", {}}, ParseCase{"NoDot", "221", {}},
                    ParseCase{"Letters", "2.x.0", {}}, ParseCase{"EmptyPiece", "2..1", {}},
                    ParseCase{"TooLarge", "2147483648.0.0", {}}, ParseCase{"Blank", "2. 2.1", {}},
                    ParseCase{"FourPieces", "2.2.1.4", {}},
                    ParseCase{"NameWithoutZip", "Corvane_Updater_Online_v2.3.0.exe", {}},
                    ParseCase{"NameWithLetters", "Corvane_Updater_Online_v2.x.0.zip", {}}),
    [](const testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.Name); });

// The message quotes just the failing piece, 'x', and not the whole archive name. FAIL covers the
// case where nothing is thrown, which would otherwise pass unnoticed.
TEST(ParseUpdaterVersion, NamesThePieceThatDoesNotConvert) {
  try {
    ParseUpdaterVersion("Corvane_Updater_Online_v2.x.0.zip");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "'x' is not a valid integer value");
  }
}

TEST(LatestListedVersion, ComparesNumbersNotTexts) {
  const std::string list =
      "<resp><file name=\"Corvane_Updater_Online_v2.2.0.zip\"/><file "
      "name=\"Corvane_Updater_Online_v2.10.0.zip\"/>"
      "<file name=\"Corvane_Updater_Online_v2.9.9.zip\"/></resp>";
  // As text "2.9.9" would sort above "2.10.0", but as numbers 10 beats 9. The newest name stands
  // in the middle, so taking the first or the last one fails too. The parentheses keep the macro
  // from splitting the braces at their commas.
  EXPECT_EQ(LatestListedVersion(list), (UpdaterVersion{2, 10, 0}));
}

TEST(LatestListedVersion, CountsARepeatedNameOnceAndMovesPastEveryOccurrence) {
  const std::string name = "Corvane_Updater_Online_v2.2.1.zip";
  EXPECT_EQ(LatestListedVersion(name + name + name), (UpdaterVersion{2, 2, 1}));
  // The scan starts behind each occurrence, so a later, newer name is still found.
  EXPECT_EQ(LatestListedVersion(name + " Corvane_Updater_Online_v2.2.2.zip"), (UpdaterVersion{2, 2, 2}));
}

TEST(LatestListedVersion, ANameOfNoVersionGivesZeroAndABadOneThrows) {
  EXPECT_EQ(LatestListedVersion("<resp><loc p=\"UPDATER\"/></resp>"), UpdaterVersion{});
  EXPECT_EQ(VersionText(LatestListedVersion("")), "0.0.0");
  // A bad name makes the whole scan throw, even after a valid 2.2.1; the best version found so far
  // is not returned.
  EXPECT_THROW(LatestListedVersion("Corvane_Updater_Online_v2.2.1.zip Corvane_Updater_Online_v2.x.0.zip"),
               std::invalid_argument);
  // The last name has no ".zip" behind it: its version piece is empty.
  EXPECT_THROW(LatestListedVersion("Corvane_Updater_Online_v2.2.1.zip Corvane_Updater_Online_v2.3.0"),
               std::invalid_argument);
}

TEST(SelfUpdateNames, OnlyTheFileNamesSuffixChanges) {
  EXPECT_EQ(UpdateArchiveName("2.3.0"), "Corvane_Updater_Online_v2.3.0.zip");
  EXPECT_EQ(UpdateProgramName("Corvane_Updater_Online_v2.3.0.zip"), "Corvane_Updater_Online_v2.3.0.exe");
  // A ".zip" elsewhere in the name stays as it is.
  EXPECT_EQ(UpdateProgramName("a.zip.b.zip"), "a.zip.b.exe");
  EXPECT_EQ(UpdateArchiveUrl("updates.example.com", "x.zip"),
            "http://updates.example.com:8000/support/files/UPDATER/x.zip");
  EXPECT_EQ(UpdateArchiveUrl("127.0.0.1:4321", "x.zip"), "http://127.0.0.1:4321/support/files/UPDATER/x.zip");
}

}  // namespace
}  // namespace workflow
