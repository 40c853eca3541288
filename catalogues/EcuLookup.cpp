#include "catalogues/EcuLookup.h"

#include "catalogues/Catalogues.h"

namespace catalogues {
namespace {

// The automatic transmission's UDS groups are reported above the TP range.
constexpr int kAutoTransUdsGroupOffset = 256;

const Catalogue& TpCatalogueOf(EcuUnit unit) {
  switch (unit) {
    case EcuUnit::Engine:
      return EngineTpCatalogue();
    case EcuUnit::AutoTrans:
      return AutoTransTpCatalogue();
    case EcuUnit::CentElect:
      break;
  }
  return CentElectTpCatalogue();
}

// Null for the central electronics, which has no UDS catalogue.
const Catalogue* UdsCatalogueOf(EcuUnit unit) {
  switch (unit) {
    case EcuUnit::Engine:
      return &EngineUdsCatalogue();
    case EcuUnit::AutoTrans:
      return &AutoTransUdsCatalogue();
    case EcuUnit::CentElect:
      break;
  }
  return nullptr;
}

std::vector<std::string_view> ListTextsOf(const Catalogue* catalogue) {
  std::vector<std::string_view> texts;
  if (catalogue == nullptr) return texts;
  texts.reserve(catalogue->Size());
  for (std::size_t i = 0; i < catalogue->Size(); ++i) texts.push_back(catalogue->ListText(i));
  return texts;
}

// The first `length` characters of text; a shorter text is given whole and so matches no list text.
std::string_view Leading(std::string_view text, std::size_t length) {
  return text.substr(0, length);
}

}  // namespace

std::string_view EcuLabelText(int protocolIndex) {
  return protocolIndex == 0 ? kEcuLabelTp : kEcuLabelUds;
}

void BuildUnitCatalogues(EcuUnit unit) {
  TpCatalogueOf(unit);
  UdsCatalogueOf(unit);
}

std::vector<std::string_view> TpListTexts(EcuUnit unit) {
  BuildUnitCatalogues(unit);
  return ListTextsOf(&TpCatalogueOf(unit));
}

std::vector<std::string_view> UdsListTexts(EcuUnit unit) {
  BuildUnitCatalogues(unit);
  return ListTextsOf(UdsCatalogueOf(unit));
}

int LookupEcuGroup(EcuUnit unit, const EcuListState& lists) {
  BuildUnitCatalogues(unit);
  if (lists.ProtocolIndex == 0 && lists.TpItemIndex >= 0) {
    const Catalogue& tp = TpCatalogueOf(unit);
    // The engine compares what the edit field shows, cut to the list-text length; the other two
    // compare the chosen item's whole text.
    const std::string_view compared =
        unit == EcuUnit::Engine ? Leading(lists.TpText, tp.ListTextLength()) : std::string_view(lists.TpText);
    const std::size_t i = tp.FindListText(compared);
    return i == Catalogue::kNotFound ? 0 : tp.Group(i);
  }
  const Catalogue* uds = UdsCatalogueOf(unit);
  if (uds == nullptr || lists.UdsItemIndex < 0) return 0;
  const std::size_t i = uds->FindListText(Leading(lists.UdsText, uds->ListTextLength()));
  if (i == Catalogue::kNotFound) return 0;
  return uds->Group(i) + (unit == EcuUnit::AutoTrans ? kAutoTransUdsGroupOffset : 0);
}

}  // namespace catalogues
