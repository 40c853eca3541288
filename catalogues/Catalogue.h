#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace catalogues {

// How a catalogue's entries are laid out.
//  TP entry, 14 characters: spare-part number filled with blanks to 11, one blank, two upper-case
//  hexadecimal group digits. Its list text is characters 1-12.
//  UDS entry, 37 characters: ASAM data-set name filled with blanks to 26, "Ver. ", a three-character
//  version, three upper-case hexadecimal group digits. Its list text is characters 1-34.
enum class EntryKind { Tp, Uds };

// One control-unit catalogue: a fixed, ordered table of entries of one length, compiled into the
// program and split into its entries on Build(). It carries its own built mark; until Build() it holds
// no entries. Not thread-safe: it is built and read on the UI thread only.
class Catalogue {
 public:
  static constexpr std::size_t kTpEntryLength = 14;
  static constexpr std::size_t kTpListTextLength = 12;
  static constexpr std::size_t kUdsEntryLength = 37;
  static constexpr std::size_t kUdsListTextLength = 34;

  // rows: LF-separated entries (the compiled table); it must outlive the catalogue.
  Catalogue(EntryKind kind, std::string_view rows) noexcept : kind_(kind), rows_(rows) {}

  EntryKind Kind() const { return kind_; }
  std::size_t EntryLength() const { return kind_ == EntryKind::Tp ? kTpEntryLength : kUdsEntryLength; }
  std::size_t ListTextLength() const {
    return kind_ == EntryKind::Tp ? kTpListTextLength : kUdsListTextLength;
  }

  bool IsBuilt() const { return built_; }
  // Splits the compiled rows into entries and sets the built mark; nothing when already built.
  void Build();
  // Frees the entries and clears the built mark; nothing when not built.
  void Release();

  // Number of entries; 0 while not built.
  std::size_t Size() const { return entries_.size(); }
  // The whole entry i; empty when i >= Size().
  std::string_view Entry(std::size_t i) const;
  // The part of entry i that the lists show and the lookups compare; empty when i >= Size().
  std::string_view ListText(std::size_t i) const;
  // The group digits of entry i read as a hexadecimal number; 0 when i >= Size().
  int Group(std::size_t i) const;

  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  // Walks the entries in order and gives the index of the first one whose list text equals text
  // exactly (letter case included, no character more or less); kNotFound when none does.
  std::size_t FindListText(std::string_view text) const;

 private:
  EntryKind kind_;
  std::string_view rows_;
  std::vector<std::string_view> entries_;
  std::vector<uint16_t> groups_;
  bool built_ = false;
};

}  // namespace catalogues
