#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Rules of the parameters panel: how many values a screen shows on each cluster type, and which
// screen the panel edits.

inline constexpr int kScreenCount = 30;
inline constexpr int kParameterRows = 6;

// The value-type list's items; the record stores the index.
inline constexpr std::string_view kValueTypeItems[] = {"Instant value", "Minimum value", "Mean value",
                                                       "Maximum value"};

// The parameter-count rule of a cluster type (index of the cluster-type list).
struct ParameterCountRule {
  bool Applies = false;                 // false without a cluster type: nothing changes
  bool IsChoice = false;                // the count list is shown and offers Items; else hidden, count fixed
  std::vector<std::string_view> Items;  // the count list's items when it is a choice
  int FirstCount = 0;                   // the count of item 0 (list index = count - FirstCount)
  int FixedCount = 0;                   // the count when it is not a choice
};
//  0 (Red Dot): choice of "4 Parameters", "5 Parameters", "6 Parameters"; other counts become 6.
//  1, 3 (White Dot/Color, MQB FIS): fixed 4.   2 (A3 8P): "1 Parameters", "2 Parameter"; others 1.
//  4, 5 (Virtual Cockpit, A3 8V): fixed 3.     -1 or any other: does not apply.
ParameterCountRule CountRuleFor(int clusterTypeIndex);

// The count rule applied to a screen's stored count.
struct ParameterCountView {
  bool Applies = false;    // false: leave the count, its list and the rows as they are
  uint8_t Count = 0;       // the screen's count after the rule (written to the record when it differs)
  bool ListShown = false;  // count label and list enabled and visible
  int ListIndex = -1;      // selection of the count list (-1 where the count is fixed)
  int RowsShown = 0;       // rows 1..RowsShown shown, the others hidden
};
ParameterCountView ApplyCountRule(int clusterTypeIndex, uint8_t storedCount);

// The count a choice of the count list stores: list index + FirstCount; nothing (-1) when the rule
// offers no choice or the index is outside the items.
int CountOfChoice(int clusterTypeIndex, int listIndex);

// The screen the panel edits for a stored ActiveDesktop: the same when it is 0..29, else screen 0,
// so that the panel never reaches outside the 30 screens.
int EditedScreenOf(uint8_t activeDesktop);
