/*
 * Moves one control unit's choice between its record slot and its controls. FillEcuUnit picks the
 * UDS or TP road from the stored protocol, lets FillUds or FillTp find the matching list item,
 * then derives Type and the status from that item; CopyEcuUnit goes the other way, from the
 * controls to the slot. Both get Type through GroupOfItem, so the lists passed in must hold the
 * items the controls show, in the same order.
 */
#include "settings/EcuUnitRules.h"

#include "settings/FieldText.h"

namespace {

using catalogues::EcuUnit;

struct StatusTexts {
  std::string_view Supported;
  std::string_view Unsupported;
};

StatusTexts StatusOf(EcuUnit unit) {
  switch (unit) {
    case EcuUnit::Engine:
      return {"Engine Ecu supported", "Engine Ecu unsupported"};
    case EcuUnit::AutoTrans:
      return {"Auto Trans. Ecu supported", "Auto Trans. Ecu unsupported"};
    case EcuUnit::CentElect:
      break;
  }
  return {"Cent. Elect. Ecu supported", "Cent. Elect. Ecu unsupported"};
}

constexpr char kNoData[] = "No data";

// The TP number forms the automatic transmission and central electronics fall back to: characters 10
// to 12 (and then 9 to 12) replaced by the variant marks of the catalogue.
std::string XxForm(std::string number) {
  // Padding to 12 makes the writes below valid for shorter numbers; "123456789AB" becomes
  // "123456789xx ", and XxxForm turns it into "12345678xxx ".
  number.resize(12, '\0');
  number[9] = 'x';
  number[10] = 'x';
  number[11] = ' ';
  return number;
}
std::string XxxForm(std::string number) {
  number = XxForm(std::move(number));
  number[8] = 'x';
  return number;
}

void FillUds(EcuSelection& slot, const EcuItemList& uds, const EcuUnitControls& now, EcuUnitView& view) {
  if (now.UdsFocused) {
    // The user is typing a name: a completed or cut text would get in the way.
    view.UnitIndex = now.UdsSelection;
    return;
  }
  const std::string name(TrimTrailingBlanks(FixedFieldText(slot.Asam, sizeof(slot.Asam))));
  int index = -1;
  const int shown = uds.FindIgnoringCase(now.UdsText);
  // A name can stand in several versions, so the item on show is tried first; going straight to
  // FindByName would jump back to the first version on each fill.
  if (!name.empty() && shown >= 0 &&
      FoldCase(TrimTrailingBlanks(uds.Item(shown).substr(0, kUdsNameWidth))) == FoldCase(name)) {
    index = shown;
  } else {
    index = uds.FindByName(name, kUdsNameWidth);
  }
  view.Selection = index;
  view.Text = index >= 0 ? std::string(uds.Item(index)) : name;
  view.UnitIndex = index;
}

void FillTp(EcuUnit unit, EcuSelection& slot, const EcuItemList& tp, const EcuUnitControls& now,
            EcuUnitView& view) {
  std::string number = FixedFieldText(slot.SparePartNo, sizeof(slot.SparePartNo));
  // Only the local text is cleared; the slot keeps its blanks.
  if (IsBlankText(number)) number.clear();
  int index = tp.FindIgnoringCase(number);
  const bool foundAsStored = index >= 0;
  const bool keepControls = unit != EcuUnit::Engine && now.TpFocused;
  // The tenth character must exist and not be blank before a variant mark may replace it.
  if (index < 0 && unit != EcuUnit::Engine && number.size() >= 10 && number[9] != ' ') {
    for (const std::string& form : {XxForm(number), XxxForm(number)}) {
      const int found = tp.FindIgnoringCase(form);
      if (found >= 0) {
        // Rewrite the record only to a form the list holds.
        SetFixedFieldText(slot.SparePartNo, sizeof(slot.SparePartNo), form);
        number = form;
        index = found;
        break;
      }
    }
  }
  // UnitIndex takes a rewritten form's item even when the focused list keeps its text and
  // selection, so Type still follows the stored number.
  view.UnitIndex = index;
  if (keepControls) {
    // The user is typing here: the text stays, and so does the selection unless the stored number
    // itself is an item.
    if (foundAsStored) view.Selection = index;
    return;
  }
  view.Text = number;
  view.Selection = index;
}

}  // namespace

int EcuSlotOf(EcuUnit unit) {
  switch (unit) {
    case EcuUnit::Engine:
      return 1;
    case EcuUnit::AutoTrans:
      return 3;
    case EcuUnit::CentElect:
      break;
  }
  return 4;
}

int GroupOfItem(EcuUnit unit, int protocolIndex, const EcuItemList& list, int itemIndex) {
  if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= list.Size()) return 0;
  catalogues::EcuListState state;
  // Index -1 counts as UDS here, as it does in CopyEcuUnit.
  state.ProtocolIndex = protocolIndex == 0 ? 0 : 1;
  if (state.ProtocolIndex == 0) {
    state.TpItemIndex = itemIndex;
    state.TpText = std::string(list.Item(itemIndex));
  } else {
    state.UdsItemIndex = itemIndex;
    state.UdsText = std::string(list.Item(itemIndex));
  }
  return catalogues::LookupEcuGroup(unit, state);
}

EcuUnitView FillEcuUnit(EcuUnit unit, EcuSelection& slot, const EcuItemList& tp, const EcuItemList& uds,
                        const EcuUnitControls& now) {
  EcuUnitView view;
  const bool udsRoad = slot.Protocol == 3;
  view.ProtocolIndex = udsRoad ? 1 : 0;
  view.Caption = catalogues::EcuLabelText(view.ProtocolIndex);
  if (udsRoad) {
    FillUds(slot, uds, now, view);
  } else {
    FillTp(unit, slot, tp, now, view);
  }
  const StatusTexts texts = StatusOf(unit);
  if (view.UnitIndex >= 0) {
    slot.Type =
        static_cast<int16_t>(GroupOfItem(unit, view.ProtocolIndex, udsRoad ? uds : tp, view.UnitIndex));
    view.Supported = true;
    view.Status = texts.Supported;
  } else {
    // Without a new text the list keeps what the user typed, so the status is judged by that.
    const std::string& shownText = view.Text ? *view.Text : (udsRoad ? now.UdsText : now.TpText);
    view.Supported = false;
    view.Status = IsBlankText(shownText) ? std::string_view(kNoData) : texts.Unsupported;
  }
  return view;
}

int CopyEcuUnit(EcuUnit unit, EcuSelection& slot, const EcuItemList& tp, const EcuItemList& uds,
                const EcuUnitControls& now) {
  int index;
  if (now.ProtocolIndex != 0) {
    slot.Protocol = 3;
    // The cut to the field's size can drop the version at the end of an item's text, which is why
    // FillUds matches by name and not by the whole text.
    SetFixedFieldText(slot.Asam, sizeof(slot.Asam), now.UdsText);
    index = now.UdsSelection;
  } else {
    slot.Protocol = 1;
    SetFixedFieldText(slot.SparePartNo, sizeof(slot.SparePartNo), now.TpText);
    index = now.TpSelection;
  }
  // A typed text without a selection has been stored above all the same, but Type stays that of
  // the earlier choice.
  if (index >= 0) {
    slot.Type =
        static_cast<int16_t>(GroupOfItem(unit, now.ProtocolIndex, now.ProtocolIndex != 0 ? uds : tp, index));
  }
  return index;
}
