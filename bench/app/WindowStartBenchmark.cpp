// Start-up, two ways, with the tool's version check against a development update server that this
// benchmark runs (in-process, on an ephemeral port, on the demo data). Whole process: from starting the
// program (its own entry, with a probe linked in that reports the first exposed window and points the
// program at the benchmark's server) to its window shown, as a ratio to an empty Qt window of the same
// size started the same way in the same run, in alternating order. In process: from the start of the
// window's unit to the main window shown (the tables, the window's construction with all its controls
// and pictures, its creation handler with the version check, and showing it until the platform reports
// it exposed), repeated in one warm process. Each run checks that the version check got its answer.
// Runs offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/tables/StaticTables.h"
#include "bench/support/ChildProcess.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/install/InstallationSettings.h"
#include "serverclient/ServerClientTiming.h"

namespace {

// The development server on the demo data, shared by the benchmarks of this run.
uint16_t ServerPort() {
  static uint16_t port = [] {
    boxtool::updateserver::ServerData data;
    std::string error;
    if (data.Load(BOXTOOL_UPDATE_SERVER_DATA, error) != boxtool::updateserver::ServerData::Ok)
      return uint16_t{0};
    static boxtool::updateserver::UpdateServer server(std::move(data));
    uint16_t bound = 0;
    return server.Start(0, bound) == boxtool::updateserver::UpdateServer::Started ? bound : uint16_t{0};
  }();
  return port;
}

void BM_WindowStartToShown(benchmark::State& state) {
  if (ServerPort() == 0) return state.SkipWithError("no development server");
  boxtool::InstallationSettings settings = boxtool::BuiltInInstallationSettings();
  settings.ServerHost = "127.0.0.1";
  settings.ServerPort = ServerPort();
  boxtool::SetCurrentInstallationSettings(&settings);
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
    if (form->State.LatestUpdaterVersion != "2.2.1") state.SkipWithError("the version check got no answer");
    form.reset();
    FreeUnitGlobals();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  platform::dialogs::SetCurrent(nullptr);
  boxtool::SetCurrentInstallationSettings(nullptr);
}
BENCHMARK(BM_WindowStartToShown)->Unit(benchmark::kMillisecond);

// Seconds from starting the program to its "shown" line for a window whose title holds title; false
// when it does not report one or does not end well afterwards.
bool StartToShown(const char* program, const std::string& title, double& seconds) {
  bench::ChildProcess child;
  const double start = bench::MonotonicSeconds();
  if (!child.Start({program})) return false;
  std::string line;
  bool shown = false;
  while (!shown && child.ReadLine(line, 30000)) shown = line.rfind("shown ", 0) == 0;  // Qt may log first
  seconds = bench::MonotonicSeconds() - start;
  return child.Wait().ExitCode == 0 && shown && line.find(title) != std::string::npos;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_WholeProcessStartToShown(benchmark::State& state) {
  if (ServerPort() == 0) return state.SkipWithError("no development server");
  setenv("BOXTOOL_PROBE_SERVER_PORT", std::to_string(ServerPort()).c_str(), 1);
  constexpr int kTurns = 10;
  std::vector<double> ours, empty;
  for (auto _ : state) {
    for (int turn = 0; turn < kTurns; ++turn) {
      double a = 0, b = 0;
      const bool oursFirst = turn % 2 == 0;
      // The program's first window must be its main window, with the application's title.
      bool ok = oursFirst ? StartToShown(BOXTOOL_START_PROBE_PATH, kApplicationTitle, a) : true;
      ok = ok && StartToShown(BOXTOOL_EMPTY_WINDOW_PROBE_PATH, "", b);
      ok = ok && (oursFirst || StartToShown(BOXTOOL_START_PROBE_PATH, kApplicationTitle, a));
      if (!ok) return state.SkipWithError("a program did not show its window and end");
      ours.push_back(a);
      empty.push_back(b);
    }
    state.SetIterationTime(Median(ours));
  }
  state.counters["boxtool_ms_min"] = *std::min_element(ours.begin(), ours.end()) * 1e3;
  state.counters["boxtool_ms_median"] = Median(ours) * 1e3;
  state.counters["boxtool_ms_max"] = *std::max_element(ours.begin(), ours.end()) * 1e3;
  state.counters["empty_qt_ms_median"] = Median(empty) * 1e3;
  state.counters["ratio_to_empty_qt"] = Median(ours) / Median(empty);
}
BENCHMARK(BM_WholeProcessStartToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StaticTables(benchmark::State& state) {
  for (auto _ : state) InitStaticTables();
}
BENCHMARK(BM_StaticTables)->Unit(benchmark::kMicrosecond);

}  // namespace
