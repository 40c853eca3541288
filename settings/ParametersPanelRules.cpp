/*
 * Settles how many values a screen shows for a cluster type. CountRuleFor holds the table;
 * ApplyCountRule uses it to turn a stored count into a valid one with its list selection, and
 * CountOfChoice goes the other way, from selection to count. Both use FirstCount as the offset, so
 * index and count stay in step.
 */
#include "settings/ParametersPanelRules.h"

ParameterCountRule CountRuleFor(int clusterTypeIndex) {
  ParameterCountRule rule;
  switch (clusterTypeIndex) {
    case 0:
      rule = {true, true, {"4 Parameters", "5 Parameters", "6 Parameters"}, 4, 0};
      break;
    case 1:
    case 3:
      rule = {true, false, {}, 0, 4};
      break;
    case 2:
      rule = {true, true, {"1 Parameters", "2 Parameter"}, 1, 0};
      break;
    case 4:
    case 5:
      rule = {true, false, {}, 0, 3};
      break;
    default:
      break;
  }
  return rule;
}

ParameterCountView ApplyCountRule(int clusterTypeIndex, uint8_t storedCount) {
  const ParameterCountRule rule = CountRuleFor(clusterTypeIndex);
  ParameterCountView view;
  // The view keeps its defaults here, so callers must test Applies before using Count, which is 0.
  if (!rule.Applies) return view;
  view.Applies = true;
  if (rule.IsChoice) {
    const int last = rule.FirstCount + static_cast<int>(rule.Items.size()) - 1;
    // Red Dot takes any other count as 6, A3 8P as 1.
    const int fallback = clusterTypeIndex == 0 ? last : rule.FirstCount;
    // For type 0 the range is 4 to 6: a stored 5 stays and selects index 1, a stored 9 becomes 6
    // with index 2.
    const int count = storedCount >= rule.FirstCount && storedCount <= last ? storedCount : fallback;
    view.Count = static_cast<uint8_t>(count);
    view.ListShown = true;
    view.ListIndex = count - rule.FirstCount;
  } else {
    view.Count = static_cast<uint8_t>(rule.FixedCount);
  }
  view.RowsShown = view.Count;
  return view;
}

int CountOfChoice(int clusterTypeIndex, int listIndex) {
  const ParameterCountRule rule = CountRuleFor(clusterTypeIndex);
  if (!rule.IsChoice || listIndex < 0 || listIndex >= static_cast<int>(rule.Items.size())) return -1;
  return listIndex + rule.FirstCount;
}

int EditedScreenOf(uint8_t activeDesktop) {
  // Screens count from 0, so 29 is the last one kept and 30 already falls back to 0.
  return activeDesktop < kScreenCount ? activeDesktop : 0;
}
