#pragma once

#include <array>
#include <string>

// One product that the window knows: the short name of the product list, the four-character product
// code compared with the code read from a box, and the two descriptions that the window logs.
struct stProduct {
  std::string Name;
  std::string Reference;
  std::string TextOnClick;   // logged for a user's click on the product list
  std::string TextOnDetect;  // logged when the window selects the row for a detected box
};

// Number of rows of ProductTable; every loop over the table uses it as its bound.
extern int ProductCount;

// The 24 products in table order (built by InitStaticTables). Row 23, code "_FIX", is the row of a
// box whose identity failed its checks.
extern std::array<stProduct, 24> ProductTable;

// Fills ProductTable with its rows and description texts.
void BuildProductTable();

// Index of the first row whose Reference equals code exactly, or -1.
int FindProductRow(const std::string& code);
