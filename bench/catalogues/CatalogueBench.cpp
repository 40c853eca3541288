// Building the catalogues once and the lookups the settings panel runs on every synchronisation.
#include <benchmark/benchmark.h>

#include <string>

#include "catalogues/Catalogues.h"
#include "catalogues/EcuLookup.h"
#include "catalogues/ParameterNames.h"
#include "catalogues/ParameterOffer.h"

namespace catalogues {
namespace {

void BM_BuildAllCatalogues(benchmark::State& state) {
  for (auto _ : state) {
    FreeCatalogueTables();
    for (EcuUnit unit : {EcuUnit::Engine, EcuUnit::AutoTrans, EcuUnit::CentElect}) BuildUnitCatalogues(unit);
  }
}
BENCHMARK(BM_BuildAllCatalogues);

// The longest lookup: a UDS text that matches no entry walks all 6581 engine entries.
void BM_EngineUdsLookupWithoutMatch(benchmark::State& state) {
  const EcuListState lists{1, -1, "", 0, "EV_ECM99XXX99999Z999999ZZ Ver. 999"};
  for (auto _ : state) benchmark::DoNotOptimize(LookupEcuGroup(EcuUnit::Engine, lists));
}
BENCHMARK(BM_EngineUdsLookupWithoutMatch);

// One synchronisation's parameter lists: the engine and transmission offers and every name.
void BM_ParameterListsForOneSync(benchmark::State& state) {
  std::string name;
  for (auto _ : state) {
    std::size_t total = 0;
    for (int number : EngineParameterOffer(3, 1, 0x2FA)) {
      LookupParameterName(0, number, name, nullptr, "0");
      total += name.size();
    }
    for (int number : AutoTransParameterOffer(1, 266)) {
      LookupParameterName(0, number, name, nullptr, "0");
      total += name.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ParameterListsForOneSync);

}  // namespace
}  // namespace catalogues
