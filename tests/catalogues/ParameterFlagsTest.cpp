// The four availability tables: dimensions, values, the rows the program relies on, and which groups
// have a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineRows.h"
#include "catalogues/ParameterFlags.h"

namespace catalogues {
namespace {

using test::kEngineTpGroup01;
using test::kEngineUdsGroup2FA;
using test::Spans;

// Turns a table row into parameter numbers: column j stands for FirstParameter + j, so a 1 in
// column 1 of an automatic-transmission table gives 176. The columns are walked from left to
// right, so the result is ascending.
std::vector<int> OfferedBy(FlagsTableId id, int group) {
  const FlagsTable& table = ParameterFlagsTable(id);
  const uint8_t* row = FlagsRow(id, group);
  std::vector<int> offered;
  // A group without a row gives the same empty list as a row of zeros. Engine TP group 0x38 is the
  // second kind; the test for groups outside a table tells the two apart by asking FlagsRow
  // directly.
  if (row == nullptr) return offered;
  for (int j = 0; j < table.Columns; ++j) {
    if (row[j] == 1) offered.push_back(table.FirstParameter + j);
  }
  return offered;
}

// The dimensions follow from the ranges. Engine UDS runs from 0x100 to 0x2FA, which is 507 groups;
// 140 columns from 16 reach parameter 155, and 19 columns from 175 reach 193.
TEST(ParameterFlagsTest, TablesHaveTheirDimensionsAndHoldOnlyZeroAndOne) {
  const struct {
    FlagsTableId Id;
    int Rows, Columns, FirstGroup, FirstParameter;
  } cases[] = {{FlagsTableId::EngineTp, 56, 140, 0x01, 16},
               {FlagsTableId::EngineUds, 507, 140, 0x100, 16},
               {FlagsTableId::AutoTransTp, 13, 19, 0x01, 175},
               {FlagsTableId::AutoTransUds, 11, 19, 256, 175}};
  for (const auto& c : cases) {
    const FlagsTable& table = ParameterFlagsTable(c.Id);
    EXPECT_EQ(table.Rows, c.Rows);
    EXPECT_EQ(table.Columns, c.Columns);
    EXPECT_EQ(table.FirstGroup, c.FirstGroup);
    EXPECT_EQ(table.FirstParameter, c.FirstParameter);
    // Cells are unsigned, so an upper limit of 1 leaves only 0 and 1. Other code relies on that,
    // such as the sum over the torque column below.
    for (int k = 0; k < table.Rows * table.Columns; ++k) ASSERT_LE(table.Cells[k], 1) << k;
  }
}

// One group's row and the parameters it must offer. Offered has to be in ascending order, because
// the vectors are compared element by element.
struct RowCase {
  const char* Name;
  FlagsTableId Id;
  int Group;
  std::vector<int> Offered;
};

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.Name;
}

class FlagsRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(FlagsRowTest, OffersExactlyItsParameters) {
  EXPECT_EQ(OfferedBy(GetParam().Id, GetParam().Group), GetParam().Offered);
}

using enum FlagsTableId;
// Rows are listed by group as FlagsRow takes it, so the UDS transmission groups are 256 to 266 and
// not the 0x000 to 0x00A of the catalogue. Spans includes both ends: {175, 182} and {187, 193}
// give 8 + 7 = 15 parameters.
const RowCase kRows[] = {
    // Telling rows of the engine tables.
    {"EngineTp01", EngineTp, 0x01, kEngineTpGroup01},
    {"EngineTp38", EngineTp, 0x38, {}},
    {"EngineUds100", EngineUds, 0x100, {29, 30, 34, 35, 36, 37}},
    {"EngineUds101", EngineUds, 0x101, {17, 19, 20, 21, 22, 31, 32, 40, 47,  52,
                                        53, 55, 57, 58, 59, 67, 69, 70, 108, 115}},
    {"EngineUds2FA", EngineUds, 0x2FA, kEngineUdsGroup2FA},
    // The automatic-transmission tables in full.
    {"AutoTransTp01", AutoTransTp, 0x01, {176, 180, 182, 189, 190}},
    {"AutoTransTp02", AutoTransTp, 0x02, {176}},
    {"AutoTransTp03", AutoTransTp, 0x03, {176}},
    {"AutoTransTp04", AutoTransTp, 0x04, {176, 189, 190, 191}},
    {"AutoTransTp05", AutoTransTp, 0x05, {176, 189, 190}},
    {"AutoTransTp06", AutoTransTp, 0x06, {175, 176, 177, 180, 181, 189, 190, 192, 193}},
    {"AutoTransTp07", AutoTransTp, 0x07, {175, 176, 189, 190}},
    {"AutoTransTp08", AutoTransTp, 0x08, {176}},
    {"AutoTransTp09", AutoTransTp, 0x09, {175, 176, 189, 190}},
    {"AutoTransTp0A", AutoTransTp, 0x0A, {175, 178, 179, 183, 184, 185, 186, 187, 188, 189, 190}},
    {"AutoTransTp0B", AutoTransTp, 0x0B, {176, 177, 189}},
    {"AutoTransTp0C", AutoTransTp, 0x0C, {176, 177, 189, 190}},
    {"AutoTransTp0D", AutoTransTp, 0x0D, {176, 177, 189}},
    {"AutoTransUds256", AutoTransUds, 256, {177, 180, 181}},
    {"AutoTransUds257", AutoTransUds, 257, {176}},
    {"AutoTransUds258", AutoTransUds, 258, {176, 190}},
    {"AutoTransUds259", AutoTransUds, 259, {176, 189, 190}},
    {"AutoTransUds260", AutoTransUds, 260, {176, 180, 181, 190}},
    {"AutoTransUds261", AutoTransUds, 261, {175, 190}},
    {"AutoTransUds262", AutoTransUds, 262, {175, 178, 190}},
    {"AutoTransUds263", AutoTransUds, 263, {175, 177, 178, 179, 187, 188, 189, 190, 191, 192, 193}},
    {"AutoTransUds264", AutoTransUds, 264, {175, 176, 177, 180, 181, 189, 190, 191, 192, 193}},
    {"AutoTransUds265", AutoTransUds, 265, Spans({{175, 182}, {187, 193}})},
    {"AutoTransUds266", AutoTransUds, 266, Spans({{175, 182}, {187, 193}})},
};

INSTANTIATE_TEST_SUITE_P(TellingRows, FlagsRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParameterFlagsTest, TorqueColumnIsSetForTheStatedGroups) {
  std::vector<int> tpWithout;
  // The rows are indexed without a null check, so the loop must stay within the groups that have
  // one, 0x01 to 0x38 here and 0x100 to 0x2FA below.
  for (int g = 0x01; g <= 0x38; ++g) {
    if (FlagsRow(EngineTp, g)[kEngineTorqueColumn] == 0) tpWithout.push_back(g);
  }
  // The engine offer depends on these four groups: the NF04 clusters do not offer parameter 4 for
  // them. A change to this column has to be carried into the offer tests as well.
  EXPECT_EQ(tpWithout, (std::vector<int>{0x13, 0x14, 0x2A, 0x38}));

  int udsWith = 0;
  // Each cell is 0 or 1, so adding them counts the groups with the column set: 460 of 507. The
  // offer tests expect the same number.
  for (int g = 0x100; g <= 0x2FA; ++g) udsWith += FlagsRow(EngineUds, g)[kEngineTorqueColumn];
  EXPECT_EQ(udsWith, 460);
}

TEST(ParameterFlagsTest, GroupsOutsideATableHaveNoRow) {
  // The groups lie just outside each table's ends or belong to another table. 0x0A with
  // AutoTransUds is a group as the catalogue stores it, without the 256 added, and finds no row.
  const struct {
    FlagsTableId Id;
    int Group;
  } cases[] = {{EngineTp, 0},       {EngineTp, -1},       {EngineTp, 0x39},    {EngineTp, 0x100},
               {EngineUds, 0},      {EngineUds, 0x38},    {EngineUds, 0xFF},   {EngineUds, 0x2FB},
               {AutoTransTp, 0},    {AutoTransTp, 0x0E},  {AutoTransTp, 256},  {AutoTransUds, 0},
               {AutoTransUds, 255}, {AutoTransUds, 0x0A}, {AutoTransUds, 267}, {EngineUds, 32767}};
  for (const auto& c : cases) EXPECT_EQ(FlagsRow(c.Id, c.Group), nullptr) << c.Group;
  // The last row shows that rows are found by distance from the first group: 0x2FA - 0x100 = 506
  // rows of 140 cells come before it.
  EXPECT_EQ(FlagsRow(EngineUds, 0x2FA), ParameterFlagsTable(EngineUds).Cells + 506 * 140);
}

}  // namespace
}  // namespace catalogues
