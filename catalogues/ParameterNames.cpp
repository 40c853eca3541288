/*
 * Splits one newline-separated text into a vector on the first lookup and answers both lookup
 * directions from it. The built mark decides whether a lookup splits the text again, so a lookup
 * after a release rebuilds the names.
 */
#include "catalogues/ParameterNames.h"

#include <string_view>
#include <vector>

#include "catalogues/CatalogueData.h"

namespace catalogues {
namespace {

struct NameTable {
  std::vector<std::string> Names;
  bool Built = false;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

const std::vector<std::string>& BuiltNames() {
  NameTable& table = Table();
  if (!table.Built) {
    const std::string_view rows = data::ParameterNamesText;
    table.Names.reserve(kParameterCount);
    std::size_t start = 0;
    // A name's position is its parameter number, so an empty line inside the text still takes a
    // number, while a newline at the very end adds no entry.
    while (start < rows.size() && table.Names.size() < static_cast<std::size_t>(kParameterCount)) {
      std::size_t end = rows.find('\n', start);
      if (end == std::string_view::npos) end = rows.size();
      table.Names.emplace_back(rows.substr(start, end - start));
      start = end + 1;
    }
    table.Built = true;
  }
  return table.Names;
}

}  // namespace

void LookupParameterName(int mode, int index, std::string& name, int16_t* indexOut, const std::string& text) {
  const std::vector<std::string>& names = BuiltNames();
  if (mode == 0) {
    name = index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[index] : std::string();
    return;
  }
  // Written before text is compared, so name and text must not be the same string.
  name.assign(1, '0');  // (assigning the literal trips a false -Wrestrict in GCC 12)
  if (indexOut == nullptr) return;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) {
      *indexOut = static_cast<int16_t>(i);
      return;
    }
  }
}

bool ParameterNamesBuilt() {
  return Table().Built;
}

void ReleaseParameterNames() {
  NameTable& table = Table();
  if (!table.Built) return;
  // The swap gives the vector's memory back; clear() would keep its capacity.
  std::vector<std::string>().swap(table.Names);
  table.Built = false;
}

}  // namespace catalogues
