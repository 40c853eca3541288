/*
 * Fills and empties the message table, the product table and the pair of part-file names.
 */
#include "tables/StaticTables.h"

#include "platform/install/InstallationSettings.h"
#include "tables/MessageTable.h"
#include "tables/ProductTable.h"

std::array<std::string, 2> TempPartFiles;

void InitStaticTables() {
  TempPartFiles = {};
  BuildProductTable();
  BuildMessageTable(boxtool::BuiltInInstallationSettings().MakerWebAddress);
}

void FreeStaticTables() {
  for (auto& row : MessageTable) row = {};
  for (auto& product : ProductTable) product = {};
  TempPartFiles = {};
}

std::array<std::string, 2> PartFileNames(const std::string& temporaryFolder) {
  // The folder must end with its separator: "/tmp" would give "/tmptemp1.bin".
  return {temporaryFolder + "temp1.bin", temporaryFolder + "temp2.bin"};
}
