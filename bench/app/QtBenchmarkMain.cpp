// Entry of the benchmarks that build windows: one application object (offscreen unless the caller
// chose a platform) for the whole run.
#include <benchmark/benchmark.h>

#include "app/BoxtoolApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  BoxtoolApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
