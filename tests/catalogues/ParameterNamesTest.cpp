#include <gtest/gtest.h>

#include <string>

#include "catalogues/ParameterNames.h"

namespace catalogues {
namespace {

std::string NameOf(int index) {
  std::string name = "untouched";
  LookupParameterName(0, index, name, nullptr, "0");
  return name;
}

// Returns what index out holds after a name-to-number lookup that started from `initial`.
int16_t NumberOf(const std::string& text, int16_t initial = -7) {
  int16_t index = initial;
  std::string name = "untouched";
  LookupParameterName(1, 0, name, &index, text);
  EXPECT_EQ(name, "0");
  return index;
}

// Names 46, 47, 108, 114, 135, 146 and 183 are misspelt and stay so: they are the program's own texts,
// shown as they stand.
TEST(ParameterNamesTest, NumberToName) {
  const struct {
    int Index;
    const char* Name;
  } cases[] = {{0, "Vehicle speed"},
               {4, "Engine power used"},
               {5, "Vehicle lateral G-force"},
               {6, "Reserved"},
               {15, "Reserved"},
               {16, "Vehicle longitudinal G-force"},
               {46, "Ful rail pressure (Specified)"},
               {47, "Ful rail pressure"},
               {62, "Engine torque"},
               {108, "Air Flow Ration (A.F.R.) Lambda Bank 1"},
               {114, "Rear fuel pump dutyu cycle"},
               {135, "Chargue pressure control (Specified)"},
               {137, "D.P.F. Oil ash volume Bank 1"},
               {138, "D.P.F. Oil ash volume Bank 1"},
               {146, "D.P.F. Diferential pressure"},
               {155, "Fuel consumption equivalent (F.C.E.)"},
               {156, "Reserved"},
               {174, "Reserved"},
               {175, "Auto Trans. Module temperature"},
               {183, "Auto Trans. Clutch 1 friction coeficient"},
               {193, "Auto Trans. Input speed shaft 2"},
               // Stored numbers are not checked on the way in: outside the table there is no name.
               {194, ""},
               {-1, ""},
               {32767, ""}};
  for (const auto& c : cases) EXPECT_EQ(NameOf(c.Index), c.Name) << c.Index;
}

TEST(ParameterNamesTest, OnlyTheReservedNumbersAndOneEngineNameRepeat) {
  for (int i = 0; i < kParameterCount; ++i) {
    const bool reserved = (i >= 6 && i <= 15) || (i >= 156 && i <= 174);
    EXPECT_EQ(NameOf(i) == "Reserved", reserved) << i;
    EXPECT_FALSE(NameOf(i).empty()) << i;
    // Name to number gives the first number with that name.
    const int expected = reserved ? 6 : (i == 138 ? 137 : i);
    EXPECT_EQ(NumberOf(NameOf(i)), expected) << i;
  }
}

TEST(ParameterNamesTest, NameToNumber) {
  const struct {
    const char* Text;
    int16_t Expected;
  } cases[] = {{"Auto Trans. Input speed shaft 2", 193},
               {"Reserved", 6},
               {"D.P.F. Oil ash volume Bank 1", 137},
               {"vehicle speed", -7},  // letter case counts: nothing written
               {"Vehicle speed ", -7},
               {"", -7},
               {"0", -7}};
  for (const auto& c : cases) EXPECT_EQ(NumberOf(c.Text), c.Expected) << c.Text;
}

TEST(ParameterNamesTest, NameToNumberWithoutAPlaceWritesNothing) {
  std::string name;
  LookupParameterName(1, 0, name, nullptr, "Vehicle speed");
  EXPECT_EQ(name, "0");
}

}  // namespace
}  // namespace catalogues
