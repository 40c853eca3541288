/*
 * Owns the catalogue objects and controls when they are split into entries and when those are
 * freed.
 */
#include "catalogues/Catalogues.h"

#include "catalogues/CatalogueData.h"
#include "catalogues/ParameterNames.h"

namespace catalogues {

Catalogue& CatalogueTable(CatalogueId id) {
  // In CatalogueId order.
  static Catalogue tables[] = {
      Catalogue(EntryKind::Tp, data::EngineTpCatalogueText),
      Catalogue(EntryKind::Uds, data::EngineUdsCatalogueText),
      Catalogue(EntryKind::Tp, data::AutoTransTpCatalogueText),
      Catalogue(EntryKind::Uds, data::AutoTransUdsCatalogueText),
      Catalogue(EntryKind::Tp, data::CentElectTpCatalogueText),
  };
  // The id is used as the array index, so the table order must follow the enum.
  return tables[static_cast<int>(id)];
}

const Catalogue& BuiltCatalogue(CatalogueId id) {
  Catalogue& table = CatalogueTable(id);
  // Returns at once when the table is already built.
  table.Build();
  return table;
}

void FreeCatalogueTables() {
  ReleaseParameterNames();
  for (CatalogueId id : {CatalogueId::CentElectTp, CatalogueId::AutoTransUds, CatalogueId::AutoTransTp,
                         CatalogueId::EngineUds, CatalogueId::EngineTp}) {
    // The objects themselves stay, so a later BuiltCatalogue call would build the entries again.
    CatalogueTable(id).Release();
  }
}

}  // namespace catalogues
