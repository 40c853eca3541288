#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogues/Catalogue.h"

// What the settings panel's three control-unit queries need, without the window's lists: which
// catalogues fill a unit's TP and UDS lists, the caption of the unit's label, and the group of the
// unit's current selection. UI thread only.
namespace catalogues {

enum class EcuUnit { Engine, AutoTrans, CentElect };

// The label's caption before the first query, and after each query by the protocol list's index.
inline constexpr std::string_view kEcuLabelInitial = "Spare Part Number";
inline constexpr std::string_view kEcuLabelTp = "Spare part number";
inline constexpr std::string_view kEcuLabelUds = "Asam Datasheet and Version";

// The caption for a protocol list index: kEcuLabelTp for 0, kEcuLabelUds for any other (UDS, or no
// selection).
std::string_view EcuLabelText(int protocolIndex);

// Builds the unit's catalogues when their built marks are not set: TP and UDS for the engine and the
// automatic transmission, TP for the central electronics.
void BuildUnitCatalogues(EcuUnit unit);

// The list texts for the unit's TP list and UDS list, in catalogue order, duplicates included (the
// unit's catalogues are built first if needed, as by BuildUnitCatalogues). The central electronics' UDS list
// is empty. The views point into the compiled tables and stay valid for the whole run.
std::vector<std::string_view> TpListTexts(EcuUnit unit);
std::vector<std::string_view> UdsListTexts(EcuUnit unit);

// The unit's lists as the settings panel has them at the moment of a lookup.
struct EcuListState {
  int ProtocolIndex = 0;  // protocol list: 0 TP, 1 UDS, -1 no selection
  int TpItemIndex = -1;   // selection of the TP list, -1 none
  std::string TpText;     // engine: the TP list's edit text; other units: its selected item's text
  int UdsItemIndex = -1;  // selection of the UDS list, -1 none
  std::string UdsText;    // the UDS list's edit text
};

// The group of the unit's current selection, 0 when there is none or no entry matches:
//  - TP road (protocol index 0 and a TP selection): the first TP entry whose list text equals the
//    first 12 characters of TpText (engine) or the whole TpText (the other two units);
//  - UDS road (every other case): the central electronics gives 0; the others give 0 without a UDS
//    selection, else the group of the first UDS entry whose list text equals the first 34 characters
//    of UdsText, plus 256 for the automatic transmission.
// A text shorter than the list text never matches. Builds the unit's catalogues first if needed.
int LookupEcuGroup(EcuUnit unit, const EcuListState& lists);

}  // namespace catalogues
