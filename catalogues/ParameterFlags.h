#pragma once

#include <cstdint>

// The four parameter-availability tables: one row per control-unit group, one column per parameter of
// the unit's range; 1 means the group offers the parameter, 0 that it does not. Constant, compiled in.
namespace catalogues {

enum class FlagsTableId {
  EngineTp,      // EngineTpFlags: groups 0x01..0x38, parameters 16..155
  EngineUds,     // EngineUdsFlags: groups 0x100..0x2FA, parameters 16..155
  AutoTransTp,   // AutoTransTpFlags: groups 0x01..0x0D, parameters 175..193
  AutoTransUds,  // AutoTransUdsFlags: groups 256..266, parameters 175..193
};

struct FlagsTable {
  const uint8_t* Cells;  // Rows x Columns, row by row
  int Rows;
  int Columns;
  int FirstGroup;      // the group of row 0
  int FirstParameter;  // the parameter of column 0
};

inline constexpr int kEngineFirstParameter = 16;
inline constexpr int kAutoTransFirstParameter = 175;
// Column of parameter 62, "Engine torque", in the engine tables; it also decides whether parameter 4,
// "Engine power used", is offered.
inline constexpr int kEngineTorqueColumn = 46;

const FlagsTable& ParameterFlagsTable(FlagsTableId id);

// The row of group in the table, or null when the group has no row there (0, or a group of the other
// protocol): such a group offers none of the table's parameters.
const uint8_t* FlagsRow(FlagsTableId id, int group);

}  // namespace catalogues
