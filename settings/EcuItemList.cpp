/*
 * Keeps the catalogue texts in sorted order and answers finds by binary search. The constructor
 * builds two parallel vectors, items_ with the original spelling and keys_ with the folded one, so
 * a position found in keys_ is also the index in items_. The items are views, so the storage
 * behind the texts must outlive the list.
 */
#include "settings/EcuItemList.h"

#include <algorithm>
#include <numeric>

#include "settings/FieldText.h"

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

EcuItemList::EcuItemList(std::vector<std::string_view> texts) {
  std::vector<std::string> folded;
  folded.reserve(texts.size());
  for (std::string_view t : texts) folded.push_back(FoldCase(t));
  std::vector<int> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting indexes instead of the texts lets the loop below place each item and its key at the
  // same position.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return folded[a] < folded[b]; });
  items_.reserve(texts.size());
  keys_.reserve(texts.size());
  for (int i : order) {
    items_.push_back(texts[i]);
    keys_.push_back(std::move(folded[i]));
  }
}

std::string_view EcuItemList::Item(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return {};
  return items_[i];
}

int EcuItemList::FindIgnoringCase(std::string_view text) const {
  const std::string key = FoldCase(text);
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (it == keys_.end() || *it != key) return -1;
  return static_cast<int>(it - keys_.begin());
}

int EcuItemList::FindByName(std::string_view name, std::size_t nameWidth) const {
  const std::string key = FoldCase(TrimTrailingBlanks(name));
  if (key.empty()) return -1;
  // Every item whose name part equals the name begins with it, and those items stand together in the
  // sorted list: walk them from the first, in list order.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  // A common beginning is not enough: name "ab" also meets "abc", whose name part differs, so the
  // walk goes on until the beginning changes.
  for (; it != keys_.end() && it->compare(0, key.size(), key) == 0; ++it) {
    const std::string_view part = TrimTrailingBlanks(std::string_view(*it).substr(0, nameWidth));
    if (part == key) return static_cast<int>(it - keys_.begin());
  }
  return -1;
}
