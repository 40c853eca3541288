#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The items of one control-unit list as the settings panel shows them: the catalogue's list texts
// sorted without regard to letter case (entries equal but for case keep their catalogue order), with
// the finds the panel needs. The widget holds the same texts in the same order, so an index here is
// the widget's item index. Letter case is folded for ASCII letters only (the catalogues are ASCII).
class EcuItemList {
 public:
  EcuItemList() = default;
  // texts: the catalogue's list texts in catalogue order (duplicates kept).
  explicit EcuItemList(std::vector<std::string_view> texts);

  std::size_t Size() const { return items_.size(); }
  // Item i; empty when i is out of range.
  std::string_view Item(int i) const;
  const std::vector<std::string_view>& Items() const { return items_; }

  // The first item equal to text ignoring letter case; -1 when none is.
  int FindIgnoringCase(std::string_view text) const;

  // The first item whose name part equals name ignoring letter case; -1 when none does (also for an
  // empty name). The name part of an item is its first nameWidth characters with trailing blanks
  // removed; name is compared with its trailing blanks and NULs removed.
  int FindByName(std::string_view name, std::size_t nameWidth) const;

 private:
  std::vector<std::string_view> items_;
  std::vector<std::string> keys_;  // folded items, ascending
};

// ASCII letters folded to lower case.
std::string FoldCase(std::string_view text);
