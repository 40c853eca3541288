/*
 * Runs a table of picked file names through SettingsFileName and compares each result with the
 * name to save under. A row pairs a name with the extension of one of the two settings files,
 * taken from their classes, so the expected names pin those extensions as well. The row's name
 * becomes part of the test's name.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"
#include "settings/SettingsFileName.h"

namespace {

struct NameCase {
  const char* name;
  std::string picked;
  std::string_view extension;
  std::string saved;
};

// Test output names the case, not its bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsFileNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(SettingsFileNameTable, AppendsTheExtensionUnlessTheNameEndsInIt) {
  const NameCase& c = GetParam();
  EXPECT_EQ(settings::SettingsFileName(c.picked, c.extension), c.saved);
}

constexpr std::string_view nfs = settings::ClusterSettingsFile::Extension;
constexpr std::string_view qlc = settings::LedBoxSettingsFile::Extension;

// The comparison includes the dot and ignores case: golf.NfS is kept as typed, while golfnfs and a
// bare nfs, which lack the dot, get .nfs appended. An empty name stays empty instead of turning
// into .nfs.
const NameCase kNameCases[] = {
    {"NoExtension", "/home/w/golf", nfs, "/home/w/golf.nfs"},
    {"AlreadyThere", "/home/w/golf.nfs", nfs, "/home/w/golf.nfs"},
    {"UpperCaseKept", "/home/w/GOLF.NFS", nfs, "/home/w/GOLF.NFS"},
    {"MixedCaseKept", "golf.NfS", nfs, "golf.NfS"},
    {"OtherExtensionKeptAndAppended", "golf.txt", nfs, "golf.txt.nfs"},
    {"OneCharacter", "g", nfs, "g.nfs"},
    {"ShorterThanFourButASuffix", "nfs", nfs, "nfs.nfs"},
    {"ExactlyTheExtension", ".nfs", nfs, ".nfs"},
    {"ExtensionWithoutDot", "golfnfs", nfs, "golfnfs.nfs"},
    {"EmptyStaysEmpty", "", nfs, ""},
    {"StripsGetsQlc", "strips", qlc, "strips.qlc"},
    {"StripsQlcKept", "strips.qlc", qlc, "strips.qlc"},
    {"StripsUpperQlcKept", "STRIPS.QLC", qlc, "STRIPS.QLC"},
    {"ClusterNameForTheLedFile", "strips.nfs", qlc, "strips.nfs.qlc"},
    {"EightBitNameBytes", "f\xC3\xA9.QLC", qlc, "f\xC3\xA9.QLC"},
    {"EightBitTail", "f\xC3\x89", qlc, "f\xC3\x89.qlc"},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsFileNameTable, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
