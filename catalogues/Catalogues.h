#pragma once

#include "catalogues/Catalogue.h"

// The five control-unit catalogues of the settings editor, each built on its first use and kept until
// FreeCatalogueTables() at program end. UI thread only.
namespace catalogues {

enum class CatalogueId {
  EngineTp,      // 3393 TP entries, groups 0x01..0x38, ascending
  EngineUds,     // 6581 UDS entries, groups 0x100..0x2FA, ascending
  AutoTransTp,   // 227 TP entries, groups 0x01..0x0D, ascending up to 0x0D, then later additions
  AutoTransUds,  // 42 UDS entries, groups 0x000..0x00A (the lookup reports them as 256..266)
  CentElectTp,   // 85 TP entries, groups 0x01..0x0A and 0x10, ascending up to 0x10, then additions
};

// The catalogue object as it stands, built or not: reading its built mark does not build it.
Catalogue& CatalogueTable(CatalogueId id);

// The catalogue, built first when its built mark is not set.
const Catalogue& BuiltCatalogue(CatalogueId id);
inline const Catalogue& EngineTpCatalogue() {
  return BuiltCatalogue(CatalogueId::EngineTp);
}
inline const Catalogue& EngineUdsCatalogue() {
  return BuiltCatalogue(CatalogueId::EngineUds);
}
inline const Catalogue& AutoTransTpCatalogue() {
  return BuiltCatalogue(CatalogueId::AutoTransTp);
}
inline const Catalogue& AutoTransUdsCatalogue() {
  return BuiltCatalogue(CatalogueId::AutoTransUds);
}
inline const Catalogue& CentElectTpCatalogue() {
  return BuiltCatalogue(CatalogueId::CentElectTp);
}

// The program's shut-down of the catalogue tables: releases the parameter names and each catalogue
// whose built mark is set, clearing the marks; a table that was never built is left alone.
void FreeCatalogueTables();

}  // namespace catalogues
