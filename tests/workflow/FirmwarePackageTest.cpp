// The split of a firmware package into its parts, without a box.
#include <gtest/gtest.h>

#include <string>

#include "app/workflow/FirmwarePackage.h"

namespace workflow::test {
namespace {

// Feeds package texts to SplitPackageText and compares the result code, the two parts and the
// keyword flags. The road decides which tests come first: the server road wants a minimum length
// and a leading 1, the file road has neither. The markers are sought after that, and parts are
// compared only when the split succeeded. A null part in a row means that the part must be absent,
// while an empty string means present but empty.
struct SplitCase {
  const char* Name;
  std::string Text;
  PackageRoad Road;
  int Code;
  const char* PartA;  // null: no part A
  const char* PartB;  // null: no part B
};

class PackageSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PackageSplitTest, FindsThePartsByTheirMarkers) {
  const SplitCase& c = GetParam();
  const PackageSplit split = SplitPackageText(c.Text, c.Road);
  EXPECT_EQ(split.Code, c.Code);
  // A failed split is judged by its code alone; the null parts of such a row are not compared.
  if (c.Code != kSplitOk) return;
  // ASSERT ends the test on a mismatch, so a part that was not found is never compared as text
  // below.
  ASSERT_EQ(split.HasPartA, c.PartA != nullptr);
  ASSERT_EQ(split.HasPartB, c.PartB != nullptr);
  if (c.PartA) {
    EXPECT_EQ(std::string(split.PartA), c.PartA);
  }
  if (c.PartB) {
    EXPECT_EQ(std::string(split.PartB), c.PartB);
  }
}

// The markers stand here without a line end, because each row adds its own, LF or CR LF. The split
// needs that line end to accept a marker.
const std::string kA = ":0000000aff";
const std::string kB = ":0000000bff";

// A part starts after its marker's line end; part A runs up to marker B, part B to the end of the
// text. For a lone marker B on the server road, "1head....\n" is 10 characters long and puts the
// marker at offset 10, which is accepted. "1head...\n" puts it at offset 9, the region's very
// first character, which counts as out of order. The file road's region starts at offset 0, so
// there offset 2 passes and offset 0 fails.
INSTANTIATE_TEST_SUITE_P(
    Packages, PackageSplitTest,
    ::testing::Values(
        SplitCase{"BothMarkersLf", "1head\n" + kA + "\nAAA\n" + kB + "\nBBB\n", PackageRoad::Server, kSplitOk,
                  "AAA\n", "BBB\n"},
        SplitCase{"BothMarkersCrLf", "1head\r\n" + kA + "\r\nAAA\r\n" + kB + "\r\nBBB\r\n",
                  PackageRoad::Server, kSplitOk, "AAA\r\n", "BBB\r\n"},
        // The LF form is sought first: a CR LF marker line earlier in the text loses to it.
        SplitCase{"LfFormWins", "1head\r\n" + kA + "\r\nX\n" + kA + "\nAAA", PackageRoad::Server, kSplitOk,
                  "AAA", nullptr},
        SplitCase{"OnlyMarkerB", "1head....\n" + kB + "\nBBB", PackageRoad::Server, kSplitOk, nullptr, "BBB"},
        SplitCase{"OnlyMarkerA", "1\n" + kA + "\nAAA", PackageRoad::Server, kSplitOk, "AAA", nullptr},
        SplitCase{"ServerTooShort", "1abcde", PackageRoad::Server, kSplitTooShort, nullptr, nullptr},
        SplitCase{"ServerNotAPackage", "0" + kA + "\nAAA", PackageRoad::Server, kSplitNotPackage, nullptr,
                  nullptr},
        SplitCase{"NoMarkers", "1:10000000FF", PackageRoad::Server, kSplitNoMarkers, nullptr, nullptr},
        SplitCase{"UpperCaseMarkersAreNotMarkers", "1head\n:0000000AFF\nAAA\n:0000000BFF\nBBB",
                  PackageRoad::Server, kSplitNoMarkers, nullptr, nullptr},
        SplitCase{"MarkerBBeforeA", "1head\n" + kB + "\nBBB\n" + kA + "\nAAA", PackageRoad::Server,
                  kSplitMarkersOrder, nullptr, nullptr},
        // Without marker A the server road's region starts at the tenth character.
        SplitCase{"ServerLoneMarkerBInTheFirstTenCharacters", "1\n" + kB + "\nBBB", PackageRoad::Server,
                  kSplitMarkersOrder, nullptr, nullptr},
        SplitCase{"ServerLoneMarkerBAtTheTenthCharacter", "1head...\n" + kB + "\nBBB", PackageRoad::Server,
                  kSplitMarkersOrder, nullptr, nullptr},
        SplitCase{"FileLoneMarkerBSecond", "1\n" + kB + "\nBBB", PackageRoad::File, kSplitOk, nullptr, "BBB"},
        SplitCase{"FileMarkerBFirst", kB + "\nBBB", PackageRoad::File, kSplitMarkersOrder, nullptr, nullptr},
        SplitCase{"FileHasNoLengthTest", kA + "\n", PackageRoad::File, kSplitOk, "", nullptr},
        SplitCase{"MarkerWithoutLineEndIsNoMarker", "1head\n" + kA, PackageRoad::Server, kSplitNoMarkers,
                  nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PackageKeywordsTest, AreReadOnceThePackagePassedItsFirstTests) {
  const PackageSplit both = SplitPackageText("1 RESET ERASE_USER_DATA\n" + kA + "\nX", PackageRoad::Server);
  EXPECT_TRUE(both.KeywordsRead);
  EXPECT_TRUE(both.RestartRequested);
  EXPECT_TRUE(both.EraseUserDataRequested);
  const PackageSplit none = SplitPackageText("1 reset\n" + kA + "\nX", PackageRoad::Server);
  EXPECT_TRUE(none.KeywordsRead);
  EXPECT_FALSE(none.RestartRequested) << "keywords are matched case-sensitively";
  EXPECT_FALSE(none.EraseUserDataRequested);
  // Read also when the markers are out of order, but not when the first tests fail.
  EXPECT_TRUE(
      SplitPackageText("1 RESET\n" + kB + "\nB\n" + kA + "\nA", PackageRoad::Server).RestartRequested);
  // The leading 0 fails the package test, so the RESET behind it is not looked at.
  EXPECT_FALSE(SplitPackageText("0 RESET\n" + kA + "\nA", PackageRoad::Server).KeywordsRead);
  // The file road has no first tests to fail, so the keyword counts even in a text without
  // markers.
  EXPECT_TRUE(SplitPackageText("RESET", PackageRoad::File).RestartRequested);
}

}  // namespace
}  // namespace workflow::test
