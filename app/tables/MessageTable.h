#pragma once

#include <array>
#include <string>

// Every message and caption that the window and the settings editor take by number: 63 ids (0 to
// 62), column 0 English, column 1 Spanish (UTF-8). Id 0 is empty. Built by InitStaticTables.
constexpr int kMessageCount = 63;
extern std::array<std::array<std::string, 2>, kMessageCount> MessageTable;

// Column of MessageTable that MessageText reads: 0 English (the default, which nothing changes),
// any value above 0 Spanish.
extern int MessageLanguage;

// Stores the text of message id in the current language into out and returns out. An id of 63 or
// more gives message 62; a negative id gives the empty message 0. A MessageLanguage above 1 is first
// set to 1.
const std::string& MessageText(std::string& out, int id);

// The same, returning a copy.
std::string MessageText(int id);

// Fills MessageTable; message 32 ends with the installation's maker web address.
void BuildMessageTable(const std::string& makerWebAddress);
