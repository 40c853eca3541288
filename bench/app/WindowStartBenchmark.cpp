// Time from the start of the window's unit to the main window shown: the tables, the window's
// construction with all its controls and pictures, its creation handler, and showing it until the
// platform reports it exposed. Runs offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/tables/StaticTables.h"
#include "platform/dialogs/ScriptedDialogs.h"

namespace {

void BM_WindowStartToShown(benchmark::State& state) {
  platform::dialogs::ScriptedDialogs dialogs;
  platform::dialogs::SetCurrent(&dialogs);
  for (auto _ : state) {
    InitStaticTables();
    InitUnitGlobals();
    auto form = std::make_unique<TBLXF>();
    form->DoCreate();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) state.SkipWithError("window not exposed");
    state.PauseTiming();
    form.reset();
    FreeUnitGlobals();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  platform::dialogs::SetCurrent(nullptr);
}
BENCHMARK(BM_WindowStartToShown)->Unit(benchmark::kMillisecond);

void BM_StaticTables(benchmark::State& state) {
  for (auto _ : state) InitStaticTables();
}
BENCHMARK(BM_StaticTables)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  BoxtoolApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
