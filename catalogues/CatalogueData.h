#pragma once

#include <cstdint>
#include <string_view>

// The tables as compiled into the program (generated from catalogues/data at build time). Only the
// catalogue library reads them; everyone else goes through Catalogues.h, ParameterNames.h and
// ParameterFlags.h.
namespace catalogues::data {

// Rows separated by LF, the last one ended by LF too: TP entries of 14 characters, UDS entries of 37,
// parameter names of any length.
extern const std::string_view EngineTpCatalogueText;
extern const std::string_view EngineUdsCatalogueText;
extern const std::string_view AutoTransTpCatalogueText;
extern const std::string_view AutoTransUdsCatalogueText;
extern const std::string_view CentElectTpCatalogueText;
extern const std::string_view ParameterNamesText;

// Availability tables: row = group - first group of the table, column = parameter - first parameter
// of the unit's range; 1 offered, 0 not.
extern const uint8_t EngineTpFlags[56][140];
extern const uint8_t EngineUdsFlags[507][140];
extern const uint8_t AutoTransTpFlags[13][19];
extern const uint8_t AutoTransUdsFlags[11][19];

}  // namespace catalogues::data
