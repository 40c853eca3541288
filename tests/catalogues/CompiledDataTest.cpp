// The program carries exactly the tables of catalogues/data: the build step that compiles them in
// loses, adds and changes nothing. (Only this test reads the files; the program never does.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogues/Catalogues.h"
#include "catalogues/ParameterFlags.h"
#include "catalogues/ParameterNames.h"

namespace catalogues {
namespace {

// Binary mode keeps every byte, so a carriage return at a line's end would show up as a
// difference. A newline after the last row adds no empty row. A file that does not open fails the
// expectation and gives no rows, so the callers' size checks fail too.
std::vector<std::string> ReadRows(const std::string& name) {
  std::ifstream in(std::string(BOXTOOL_CATALOGUE_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> rows;
  std::string row;
  while (std::getline(text, row, '\n')) rows.push_back(row);
  return rows;
}

TEST(CompiledDataTest, CataloguesAreTheDataFiles) {
  const struct {
    const char* File;
    CatalogueId Id;
  } cases[] = {{"EngineTpCatalogue.txt", CatalogueId::EngineTp},
               {"EngineUdsCatalogue.txt", CatalogueId::EngineUds},
               {"AutoTransTpCatalogue.txt", CatalogueId::AutoTransTp},
               {"AutoTransUdsCatalogue.txt", CatalogueId::AutoTransUds},
               {"CentElectTpCatalogue.txt", CatalogueId::CentElectTp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<std::string> rows = ReadRows(c.File);
    const Catalogue& table = BuiltCatalogue(c.Id);
    // The sizes must agree first, because the loop uses one index for both the file's rows and the
    // table.
    ASSERT_EQ(table.Size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(table.Entry(i), rows[i]) << "row " << i;
  }
}

TEST(CompiledDataTest, FlagTablesAreTheDataFiles) {
  const struct {
    const char* File;
    FlagsTableId Id;
  } cases[] = {{"EngineTpFlags.txt", FlagsTableId::EngineTp},
               {"EngineUdsFlags.txt", FlagsTableId::EngineUds},
               {"AutoTransTpFlags.txt", FlagsTableId::AutoTransTp},
               {"AutoTransUdsFlags.txt", FlagsTableId::AutoTransUds}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<std::string> rows = ReadRows(c.File);
    const FlagsTable& table = ParameterFlagsTable(c.Id);
    ASSERT_EQ(static_cast<std::size_t>(table.Rows), rows.size());
    // Cells lie row after row, so column j of row r is at r * Columns + j. Each cell is a number
    // and becomes one digit character: cells 0, 1, 1 give "011". Comparing the finished string
    // with the file's row checks its width as well as its values.
    for (int r = 0; r < table.Rows; ++r) {
      std::string compiled;
      for (int j = 0; j < table.Columns; ++j)
        compiled += static_cast<char>('0' + table.Cells[r * table.Columns + j]);
      ASSERT_EQ(compiled, rows[r]) << "row " << r;
    }
  }
}

TEST(CompiledDataTest, ParameterNamesAreTheDataFile) {
  const std::vector<std::string> rows = ReadRows("ParameterNames.txt");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kParameterCount));
  for (int i = 0; i < kParameterCount; ++i) {
    std::string name;
    // The first argument 0 asks for number to name; the index pointer is not needed in that
    // direction and stays null.
    LookupParameterName(0, i, name, nullptr, "0");
    EXPECT_EQ(name, rows[i]) << i;
  }
}

}  // namespace
}  // namespace catalogues
