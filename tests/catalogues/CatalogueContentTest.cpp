// The properties every catalogue's rows must have: counts, layouts, groups, order, characters,
// duplicates and the rows the rest of the program relies on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogues/Catalogues.h"

namespace catalogues {
namespace {

// Both ends are included, so Range(0x01, 0x38) gives 56 groups.
std::vector<int> Range(int first, int last) {
  std::vector<int> groups;
  for (int g = first; g <= last; ++g) groups.push_back(g);
  return groups;
}

// One row describes one catalogue, and every parameterised test below runs once per row. A change
// to a catalogue's data has to be matched here, since counts, groups and closing rows are compared
// exactly.
struct CatalogueCase {
  const char* Name;
  CatalogueId Id;
  EntryKind Kind;
  std::size_t Count;
  std::vector<int> Groups;  // every group that occurs, and no other
  std::string First;
  std::string Last;
  // Rows of a catalogue that runs ascending only up to its highest group, then carries later
  // additions.
  bool HasTail;
  bool HasVariantForms;         // numbers with 'x' for the varying places
  bool HasOddlyTypedNumbers;    // a few numbers with lower-case letters, blanks, '.', ',' or '?'
  // Counts texts, not entries: 52 means 52 texts that fill 104 entries.
  std::size_t DuplicatedTexts;  // list texts that stand in two entries
  std::vector<std::string> MustHold;
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails,
// instead of a dump of the struct's bytes.
void PrintTo(const CatalogueCase& c, std::ostream* os) {
  *os << c.Name;
}

const CatalogueCase kCases[] = {
    {"EngineTp",
     CatalogueId::EngineTp,
     EntryKind::Tp,
     3393,
     Range(0x01, 0x38),
     "022906032CA 01",
     "03H906032HM 38",
     false,
     false,
     true,
     1,
     {"036906032   02", "03H906032HB 0D", "03H906032HB 38"}},
    {"EngineUds",
     CatalogueId::EngineUds,
     EntryKind::Uds,
     6581,
     Range(0x100, 0x2FA),
     "EV_ECM00TDI011057907309B  Ver. 001100",
     "EV_ECM16TDI02103L906023MS Ver. 0022FA",
     false,
     false,
     false,
     52,
     {"EV_ECM68TMP01107V907018A  Ver. 001102", "EV_ECM68TMP01107V907018A  Ver. 001105"}},
    {"AutoTransTp",
     CatalogueId::AutoTransTp,
     EntryKind::Tp,
     227,
     Range(0x01, 0x0D),
     "4A0927156AB 02",
     "02E30006xxx 06",
     true,
     true,
     false,
     0,
     {"0AM300053xx 0A"}},
    {"AutoTransUds",
     CatalogueId::AutoTransUds,
     EntryKind::Uds,
     42,
     Range(0x000, 0x00A),
     "EV_TCMDL501               Ver. A02000",
     "EV_TCMDQ500021            Ver. A0100A",
     false,
     false,
     false,
     0,
     {}},
    {"CentElectTp",
     CatalogueId::CentElectTp,
     EntryKind::Tp,
     85,
     [] {
       // The groups have a gap: 0x01 to 0x0A occur, then 0x10, and nothing between, so a single
       // Range cannot state them.
       auto g = Range(0x01, 0x0A);
       g.push_back(0x10);
       return g;
     }(),
     "1K0937049   01",
     "xxx907087xx 10",
     true,
     true,
     false,
     0,
     {"xxx937084xx 10"}},
};

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool IsUpperOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

class CatalogueContentTest : public ::testing::TestWithParam<CatalogueCase> {
 protected:
  const Catalogue& Table() const { return BuiltCatalogue(GetParam().Id); }
};

TEST_P(CatalogueContentTest, HasItsCountLayoutAndEveryGroup) {
  const CatalogueCase& c = GetParam();
  const Catalogue& table = Table();
  // The kind chooses which fixed columns are read below, so a mismatch ends the test here.
  ASSERT_EQ(table.Kind(), c.Kind);
  ASSERT_EQ(table.Size(), c.Count);
  std::set<int> groups;
  for (std::size_t i = 0; i < table.Size(); ++i) {
    const std::string entry(table.Entry(i));
    SCOPED_TRACE(entry);
    // Fatal, because the checks below cut the entry at fixed columns, and substr throws when its
    // start lies past the end.
    ASSERT_EQ(entry.size(), table.EntryLength());
    EXPECT_EQ(table.ListText(i), entry.substr(0, table.ListTextLength()));
    if (c.Kind == EntryKind::Tp) {
      // TP layout: the number in columns 0 to 10, padded with blanks, a blank in column 11, and
      // the group as two hex digits. "036906032   02" has a nine-character number and group 0x02.
      const std::string field = entry.substr(0, 11);
      // For a field of blanks only, find_last_not_of gives npos and adding 1 wraps to 0, which
      // then fails the check for at least nine characters.
      const std::size_t length = field.find_last_not_of(' ') + 1;
      EXPECT_NE(field[0], ' ');
      EXPECT_GE(length, 9u);
      EXPECT_EQ(entry[11], ' ');
      EXPECT_TRUE(IsUpperHex(entry[12]) && IsUpperHex(entry[13]));
      EXPECT_EQ(table.Group(i), std::stoi(entry.substr(12), nullptr, 16));
    } else {
      // UDS layout: the name in columns 0 to 25, "Ver. " from 26, three version characters from
      // 31, and the group as hex digits from 34. "EV_ECM16TDI02103L906023MS Ver. 0022FA" has a
      // 25-character name, version 002 and group 0x2FA.
      const std::string field = entry.substr(0, 26);
      const std::size_t length = field.find_last_not_of(' ') + 1;
      EXPECT_LE(length, 25u);
      // The first blank must come straight after the last character that is not blank, which rules
      // out both a leading blank and one inside the name.
      EXPECT_EQ(field.find(' '), length) << "name not left-aligned";
      EXPECT_EQ(entry.substr(26, 5), "Ver. ");
      for (char v : entry.substr(31, 3)) EXPECT_TRUE(IsUpperOrDigit(v));
      for (char d : entry.substr(34)) EXPECT_TRUE(IsUpperHex(d));
      // This is the group as the catalogue stores it. For the automatic transmission's UDS entries
      // it runs from 0x000 to 0x00A, while LookupEcuGroup reports those groups as 256 to 266.
      EXPECT_EQ(table.Group(i), std::stoi(entry.substr(34), nullptr, 16));
    }
    groups.insert(table.Group(i));
  }
  // Comparing whole sets fails on a missing group as well as on one that is not listed.
  EXPECT_EQ(groups, std::set<int>(c.Groups.begin(), c.Groups.end()));
}

TEST_P(CatalogueContentTest, NumbersAndNamesUseTheirCharacters) {
  const CatalogueCase& c = GetParam();
  const Catalogue& table = Table();
  std::size_t variantForms = 0;
  std::size_t oddlyTyped = 0;
  for (std::size_t i = 0; i < table.Size(); ++i) {
    const std::string entry(table.Entry(i));
    SCOPED_TRACE(entry);
    if (c.Kind == EntryKind::Uds) {
      const std::string name = entry.substr(0, entry.find(' '));
      for (char ch : name) EXPECT_TRUE(IsUpperOrDigit(ch) || ch == '_');
      // UDS entries leave before the tallies, so both counters stay 0 and both flags must be false
      // for a UDS case.
      continue;
    }
    const std::string field = entry.substr(0, 11);
    // Only the padding at the end is cut off. A blank inside the number stays and counts as oddly
    // typed.
    const std::string number = field.substr(0, field.find_last_not_of(' ') + 1);
    bool plain = true;
    bool variant = false;
    for (char ch : number) {
      // An 'x' marks a varying place only in catalogues that have such forms. Elsewhere it falls
      // to the next branch and counts as an odd lower-case letter.
      if (ch == 'x' && c.HasVariantForms) {
        variant = true;
      } else if (!IsUpperOrDigit(ch)) {
        plain = false;
        EXPECT_TRUE((ch >= 'a' && ch <= 'z') || ch == ' ' || ch == '.' || ch == ',' || ch == '?');
      }
    }
    if (variant) ++variantForms;
    if (!plain) ++oddlyTyped;
  }
  if (c.HasVariantForms) {
    EXPECT_GE(variantForms, 2u);
  }
  if (c.HasOddlyTypedNumbers) {
    EXPECT_GT(oddlyTyped, 0u);
    // The division is integral: with 3393 entries the limit is 33, so at most 32 numbers may be
    // oddly typed.
    EXPECT_LT(oddlyTyped, table.Size() / 100) << "only a few numbers are typed oddly";
  } else {
    EXPECT_EQ(oddlyTyped, 0u);
  }
}

TEST_P(CatalogueContentTest, RunsInGroupOrder) {
  const CatalogueCase& c = GetParam();
  const Catalogue& table = Table();
  // Starts at 1 because each entry is compared with the one before it. It ends at the first entry
  // whose group is lower than its predecessor's, or at Size() if there is none; equal neighbours
  // are allowed.
  std::size_t descent = 1;
  while (descent < table.Size() && table.Group(descent) >= table.Group(descent - 1)) ++descent;
  if (!c.HasTail) {
    EXPECT_EQ(descent, table.Size()) << "group falls at entry " << descent;
    return;
  }
  // Ascending up to the highest group, then later additions of lower groups; only the closing
  // entry may belong to the highest group again (the central electronics' "xxx907087xx 10").
  ASSERT_LT(descent, table.Size());
  // The ascending run has to reach the highest group before it breaks. Groups.back() is that
  // highest group only while the case lists its groups in ascending order.
  EXPECT_EQ(table.Group(descent - 1), c.Groups.back());
  // The additions need not be in order among themselves; they only have to stay below the highest
  // group.
  for (std::size_t i = descent; i + 1 < table.Size(); ++i)
    EXPECT_LT(table.Group(i), c.Groups.back()) << table.Entry(i);
}

TEST_P(CatalogueContentTest, OpensAndClosesWithItsTellingRows) {
  const CatalogueCase& c = GetParam();
  const Catalogue& table = Table();
  // Whole entries are compared, group digits included, so the closing row's group is fixed here
  // even where the order test skips it.
  EXPECT_EQ(table.Entry(0), c.First);
  EXPECT_EQ(table.Entry(table.Size() - 1), c.Last);
  std::set<std::string> entries;
  for (std::size_t i = 0; i < table.Size(); ++i) entries.emplace(table.Entry(i));
  for (const std::string& row : c.MustHold) EXPECT_TRUE(entries.count(row)) << row;
}

TEST_P(CatalogueContentTest, DuplicatesStandTwiceWithDifferentGroups) {
  const CatalogueCase& c = GetParam();
  const Catalogue& table = Table();
  // The list text leaves out the group, so entries that differ only in group share a key.
  // "03H906032HB " collects 0x0D and 0x38, in catalogue order.
  std::map<std::string, std::vector<int>> groupsOf;
  for (std::size_t i = 0; i < table.Size(); ++i)
    groupsOf[std::string(table.ListText(i))].push_back(table.Group(i));
  std::size_t duplicated = 0;
  for (const auto& [text, groups] : groupsOf) {
    if (groups.size() == 1) continue;
    ++duplicated;
    ASSERT_EQ(groups.size(), 2u) << text;
    // Two entries with the same text and the same group would be a plain repetition; a pair has to
    // lead to different groups.
    EXPECT_NE(groups[0], groups[1]) << text;
  }
  EXPECT_EQ(duplicated, c.DuplicatedTexts);
}

// The last argument makes each test's name from Name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllCatalogues, CatalogueContentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace catalogues
