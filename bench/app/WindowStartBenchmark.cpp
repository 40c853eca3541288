// Start-up, two ways, with the tool's version check against a development update server that this
// benchmark runs (in-process, on an ephemeral port, on the demo data). Whole process: from starting the
// program (its own entry, with a probe linked in that reports the first exposed window and points the
// program at the benchmark's server) to its window shown, as a ratio to an empty Qt window of the same
// size started the same way in the same run, in alternating order; once with a server that answers and
// once with a silent one, which reads the version check's request and answers nothing for seconds (the
// window must not wait for it). In process: from the start of the window's unit to the main window
// shown (the tables, the window's construction with all its controls and pictures, its creation
// handler, and showing it, with the version check that starts once it is shown, until the platform
// reports it exposed), repeated in one warm process. Each run checks that the version check got its
// answer, or that the silent server was asked. Runs offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "bench/support/ChildProcess.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/install/InstallationSettings.h"
#include "serverclient/ServerClientTiming.h"
#include "tables/StaticTables.h"

namespace {

using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerFault;
using boxtool::updateserver::UpdateServer;

// How long the silent server keeps a request waiting before it closes the connection unanswered: far
// longer than any window takes to show, and short enough for each started program to end soon after.
constexpr std::chrono::milliseconds kSilence{2000};

// A development server on the demo data for the whole run; it counts the requests it read.
struct BenchServer {
  std::unique_ptr<UpdateServer> Server;
  uint16_t Port = 0;  // 0: it could not start
  std::atomic<int> Requests{0};

  explicit BenchServer(bool silent) {
    ServerData data;
    std::string error;
    if (data.Load(BOXTOOL_UPDATE_SERVER_DATA, error) != ServerData::Ok) return;
    Server = std::make_unique<UpdateServer>(std::move(data));
    if (silent) {
      Server->SetFault(ServerFault::Stall);
      Server->SetStallTime(kSilence);
    }
    Server->SetLog([this](const std::string&) { ++Requests; });
    if (Server->Start(0, Port) != UpdateServer::Started) Port = 0;
  }
};

// The server that answers, and the silent one.
BenchServer& DemoServer(bool silent) {
  static BenchServer answering(false);
  static BenchServer quiet(true);
  return silent ? quiet : answering;
}

// Notes the moment its window is first reported exposed.
class ExposedProbe : public QObject {
 public:
  double At = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (At == 0 && event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
      At = bench::MonotonicSeconds();
    return false;
  }
};

void BM_WindowStartToShown(benchmark::State& state) {
  const uint16_t port = DemoServer(false).Port;
  if (port == 0) return state.SkipWithError("no development server");
  boxtool::InstallationSettings settings = boxtool::BuiltInInstallationSettings();
  settings.ServerHost = "127.0.0.1";
  settings.ServerPort = port;
  boxtool::SetCurrentInstallationSettings(&settings);
  platform::dialogs::ScriptedDialogs dialogs;
  platform::dialogs::SetCurrent(&dialogs);
  for (auto _ : state) {
    const double start = bench::MonotonicSeconds();
    InitStaticTables();
    InitUnitGlobals();
    auto form = std::make_unique<TBLXF>();
    form->DoCreate();
    // The exposure is noted where it happens: the version check that starts with the show keeps the
    // UI thread's stack until it has its answer, so a wait that returns cannot tell when.
    form->winId();
    ExposedProbe exposed;
    form->windowHandle()->installEventFilter(&exposed);
    form->show();
    if (!QTest::qWaitFor([&] { return exposed.At != 0; }, 10000)) state.SkipWithError("window not exposed");
    state.SetIterationTime(exposed.At - start);
    if (!QTest::qWaitFor([&] { return !form->State.LatestUpdaterVersion.empty(); }, 10000) ||
        form->State.LatestUpdaterVersion != "2.2.1")
      state.SkipWithError("the version check got no answer");
    form.reset();
    FreeUnitGlobals();
    QApplication::processEvents();
  }
  platform::dialogs::SetCurrent(nullptr);
  boxtool::SetCurrentInstallationSettings(nullptr);
}
BENCHMARK(BM_WindowStartToShown)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// Argument: 0 the server answers, 1 it is silent.
void BM_WholeProcessStartToShown(benchmark::State& state) {
  const bool silent = state.range(0) != 0;
  BenchServer& server = DemoServer(silent);
  if (server.Port == 0) return state.SkipWithError("no development server");
  setenv("BOXTOOL_PROBE_SERVER_PORT", std::to_string(server.Port).c_str(), 1);
  constexpr int kTurns = 10;
  std::vector<double> ours, empty;
  const int requestsBefore = server.Requests;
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
  // Each program asked the server for the tool's versions (the silent one never answered).
  if (server.Requests - requestsBefore < kTurns) return state.SkipWithError("the server was not asked");
  state.counters["boxtool_ms_min"] = *std::min_element(ours.begin(), ours.end()) * 1e3;
  state.counters["boxtool_ms_median"] = Median(ours) * 1e3;
  state.counters["boxtool_ms_max"] = *std::max_element(ours.begin(), ours.end()) * 1e3;
  state.counters["empty_qt_ms_median"] = Median(empty) * 1e3;
  state.counters["ratio_to_empty_qt"] = Median(ours) / Median(empty);
}
BENCHMARK(BM_WholeProcessStartToShown)
    ->ArgName("silent_server")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_StaticTables(benchmark::State& state) {
  for (auto _ : state) InitStaticTables();
}
BENCHMARK(BM_StaticTables)->Unit(benchmark::kMicrosecond);

}  // namespace
