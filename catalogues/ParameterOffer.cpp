/*
 * Builds each offer by walking a group's flag row and turning the columns that hold 1 into
 * parameter numbers. The engine offer starts with low numbers that have no column of their own,
 * since its columns begin at 16.
 */
#include "catalogues/ParameterOffer.h"

#include <cstdint>

#include "catalogues/ParameterFlags.h"

namespace catalogues {
namespace {

// Columns that the NF04 clusters always offer: battery voltage, oil, intake and coolant temperature,
// boost pressure (parameters 17, 19, 21, 22 and 39).
bool IsNf04StandardColumn(int j) {
  return j == 1 || j == 3 || j == 5 || j == 6 || j == 23;
}

// Accepts the null row of a group without flags, so callers need no check of their own.
bool Offers(const uint8_t* row, int column) {
  return row != nullptr && row[column] == 1;
}

}  // namespace

bool IsNf04ClusterType(int clusterTypeIndex) {
  return clusterTypeIndex >= 0 && clusterTypeIndex <= 2;
}

std::vector<int> EngineParameterOffer(int clusterTypeIndex, int engineProtocolIndex, int engineGroup) {
  const bool nf04 = IsNf04ClusterType(clusterTypeIndex);
  std::vector<int> offer = {0, 1, 2};
  if (nf04) {
    offer.push_back(3);
    // Asks the TP table even under UDS: group 0x100 has no row there, so 4 is then left out.
    if (Offers(FlagsRow(FlagsTableId::EngineTp, engineGroup), kEngineTorqueColumn)) offer.push_back(4);
    offer.push_back(5);
  } else if (Offers(FlagsRow(FlagsTableId::EngineUds, engineGroup), kEngineTorqueColumn)) {
    offer.push_back(4);
  }
  const FlagsTableId tableId = engineProtocolIndex == 0 ? FlagsTableId::EngineTp : FlagsTableId::EngineUds;
  const FlagsTable& table = ParameterFlagsTable(tableId);
  const uint8_t* row = FlagsRow(tableId, engineGroup);
  for (int j = 0; j < table.Columns; ++j) {
    // Column 6 gives 16 + 6 = 22. The loop also runs without a row, so an NF04 cluster still gets
    // its standard columns, and a column meeting both conditions is added once.
    if (Offers(row, j) || (nf04 && IsNf04StandardColumn(j))) offer.push_back(table.FirstParameter + j);
  }
  return offer;
}

std::vector<int> AutoTransParameterOffer(int autoTransProtocolIndex, int autoTransGroup) {
  const FlagsTableId tableId =
      autoTransProtocolIndex == 0 ? FlagsTableId::AutoTransTp : FlagsTableId::AutoTransUds;
  const FlagsTable& table = ParameterFlagsTable(tableId);
  const uint8_t* row = FlagsRow(tableId, autoTransGroup);
  std::vector<int> offer;
  for (int j = 0; j < table.Columns; ++j) {
    if (Offers(row, j)) offer.push_back(table.FirstParameter + j);
  }
  return offer;
}

}  // namespace catalogues
