#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

// The parameters of two telling rows of the engine availability tables, typed once for the table
// tests and the offer tests that both rely on them.
namespace catalogues::test {

// The numbers first..last of each span, in order.
inline std::vector<int> Spans(std::initializer_list<std::pair<int, int>> spans) {
  std::vector<int> out;
  for (auto [first, last] : spans) {
    for (int p = first; p <= last; ++p) out.push_back(p);
  }
  return out;
}

// Engine TP group 0x01.
inline const std::vector<int> kEngineTpGroup01 = {
    16, 19, 20, 21, 22, 23, 24, 32, 33, 41, 52, 53, 55, 57, 58,  59,  60,  61,  62,  63,  65,
    68, 69, 70, 71, 72, 73, 74, 75, 76, 95, 96, 97, 98, 99, 100, 108, 109, 110, 111, 112, 113};

// Engine UDS group 0x2FA, the last of its table.
inline const std::vector<int> kEngineUdsGroup2FA = {
    16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  32,  34,  36,  37,  38,  39,  40,
    41,  44,  45,  47,  52,  53,  54,  55,  57,  58,  59,  62,  65,  107, 119, 121, 123,
    124, 125, 126, 127, 128, 133, 135, 136, 137, 139, 141, 146, 147, 149, 150, 151, 154};

}  // namespace catalogues::test
