#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogues/EcuLookup.h"
#include "records/EcuSelection.h"
#include "settings/EcuItemList.h"

// The main settings panel's rules for one control unit (engine, automatic transmission, central
// electronics): how the record's EcuSelection is shown on the unit's protocol list, TP list, UDS list,
// caption and status label, and how those controls are copied back. Plain functions over the record
// and the lists' state; the panel applies what they return.

// The slot of ClusterSettings.Ecu that holds the unit: 1 engine, 3 automatic transmission, 4 central
// electronics.
int EcuSlotOf(catalogues::EcuUnit unit);

// Width of the name part of a UDS list text (the name filled with blanks).
inline constexpr std::size_t kUdsNameWidth = 26;

// What the unit's lists show at the moment of a fill or a copy.
struct EcuUnitControls {
  int ProtocolIndex = 0;    // 0 TP, 1 UDS, -1 none
  bool TpFocused = false;   // the TP list holds the input focus
  int TpSelection = -1;     // the TP list's selection (first item equal to its text ignoring case)
  std::string TpText;       // the TP list's edit text (8-bit)
  bool UdsFocused = false;  // the UDS list holds the input focus
  int UdsSelection = -1;
  std::string UdsText;
};

// What a fill makes the unit's controls show.
struct EcuUnitView {
  int ProtocolIndex = 0;            // 0 TP (TP list shown and enabled, UDS list hidden), 1 UDS
  std::string_view Caption;         // "Spare part number" or "Asam Datasheet and Version"
  std::optional<std::string> Text;  // new text of the shown list; nothing: leave it (it has the focus)
  std::optional<int> Selection;     // new selection of the shown list; nothing: leave it
  int UnitIndex = -1;               // the item the record's choice matched, -1 none
  bool Supported = false;           // green status, else red
  std::string_view Status;          // the status label's text
};

// Fill of one unit from its slot. It may correct the slot: Type becomes the group of the matched
// item, and a TP number of the automatic transmission or central electronics that is not in the list
// is rewritten to its "xx " form (characters 10 to 12), or failing that to its "xxx " form (9 to 12),
// when that form is in the list; when neither is, the number stays as stored.
//  - Protocol 3 (UDS): the stored name (Asam up to its first NUL, trailing blanks removed) is matched
//    to the name part of the UDS items ignoring case. The item the list shows now wins when its name
//    matches (a name stands in several versions); else the first such item. A match shows the item's
//    whole text, so that the lookup finds its group; no match shows the stored name. While the UDS
//    list holds the focus its text and selection stay, and its selection is the unit's match.
//  - Any other protocol (TP): the stored number (SparePartNo up to its first NUL) is matched to the
//    TP items ignoring case. A number made only of blanks (an unset slot read back from a box) shows
//    as an empty text. The automatic transmission's and central electronics' TP list, while it holds
//    the focus, keeps its text and the selection a rewritten form would give.
// Status: green "<unit> Ecu supported" on a match; red "No data" when the shown list's text is empty
// or blank, else "<unit> Ecu unsupported". Type keeps its value without a match.
EcuUnitView FillEcuUnit(catalogues::EcuUnit unit, EcuSelection& slot, const EcuItemList& tp,
                        const EcuItemList& uds, const EcuUnitControls& now);

// Copy of one unit into its slot. Protocol list index 0: Protocol 1 and SparePartNo := the TP text
// (at most 12 characters, NUL-padded); any other index (UDS, or none): Protocol 3 and Asam := the UDS
// text (at most 25 characters, NUL-padded). With a selection in the list the protocol chooses, Type
// := the group of the selected item; otherwise Type keeps its value. Returns the unit's index (that
// selection).
int CopyEcuUnit(catalogues::EcuUnit unit, EcuSelection& slot, const EcuItemList& tp, const EcuItemList& uds,
                const EcuUnitControls& now);

// The group of item itemIndex of the unit's TP list (protocolIndex 0) or UDS list (any other index),
// as the catalogue lookup gives it; 0 when the index is out of range.
int GroupOfItem(catalogues::EcuUnit unit, int protocolIndex, const EcuItemList& list, int itemIndex);
