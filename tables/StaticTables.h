#pragma once

#include <array>
#include <string>

// The names of the two firmware-part files (part A for target 0, part B for target 1). Empty until
// the window fixes them at start in the temporary folder.
extern std::array<std::string, 2> TempPartFiles;

// Builds, in this order, TempPartFiles (empty), the 24 product rows with their texts and the 126
// message texts. The program entry runs it once, before the window exists; nothing builds the tables
// before that (no static initialiser), so a test or tool that uses them calls it first. Calling it
// again rebuilds the same tables.
void InitStaticTables();

// Releases the message texts, the product rows and TempPartFiles at program end.
void FreeStaticTables();

// The part-file names for a temporary folder: folder + "temp1.bin" and folder + "temp2.bin"; with an
// empty folder the bare names, which resolve against the current folder.
std::array<std::string, 2> PartFileNames(const std::string& temporaryFolder);
