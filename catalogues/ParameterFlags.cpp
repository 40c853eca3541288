/*
 * Wraps the compiled flag arrays in descriptors that carry their size, first group and first
 * parameter, and finds a group's row by its distance from the first group.
 */
#include "catalogues/ParameterFlags.h"

#include "catalogues/CatalogueData.h"

namespace catalogues {
namespace {

template <int R, int C>
constexpr FlagsTable Describe(const uint8_t (&cells)[R][C], int firstGroup, int firstParameter) {
  return FlagsTable{&cells[0][0], R, C, firstGroup, firstParameter};
}

}  // namespace

const FlagsTable& ParameterFlagsTable(FlagsTableId id) {
  // In FlagsTableId order.
  static const FlagsTable tables[] = {
      Describe(data::EngineTpFlags, 0x01, kEngineFirstParameter),
      Describe(data::EngineUdsFlags, 0x100, kEngineFirstParameter),
      Describe(data::AutoTransTpFlags, 0x01, kAutoTransFirstParameter),
      Describe(data::AutoTransUdsFlags, 256, kAutoTransFirstParameter),
  };
  // The id is the array index, so a new id needs its entry at the same position.
  return tables[static_cast<int>(id)];
}

const uint8_t* FlagsRow(FlagsTableId id, int group) {
  const FlagsTable& table = ParameterFlagsTable(id);
  const int row = group - table.FirstGroup;
  if (row < 0 || row >= table.Rows) return nullptr;
  // Group 0x102 in EngineUds is row 2, so the pointer skips two rows of Columns cells.
  return table.Cells + static_cast<long>(row) * table.Columns;
}

}  // namespace catalogues
