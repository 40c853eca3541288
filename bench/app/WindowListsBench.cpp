// The window's start with its five control-unit lists filled while it is created, as a ratio to the
// same window without the lists, at 1x and 4x the catalogues: from building the window to its being shown,
// the three kinds taken in turn in one warm process. The lists must grow linearly: the lists' share at
// 4x is about four times their share at 1x. Runs offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "app/BoxtoolApplication.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowPanelHost.h"
#include "catalogues/EcuLookup.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "settings/panels/SettingsEditor.h"
#include "tables/StaticTables.h"

namespace {

using catalogues::EcuUnit;
constexpr EcuUnit kUnits[] = {EcuUnit::Engine, EcuUnit::AutoTrans, EcuUnit::CentElect};

std::vector<std::string_view> Repeated(const std::vector<std::string_view>& texts, int times) {
  std::vector<std::string_view> out;
  out.reserve(texts.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out.insert(out.end(), texts.begin(), texts.end());
  return out;
}

// The window whose creation fills the lists with the catalogues times over (0: no lists at all).
class ListsWindow : public TBLXF {
 public:
  explicit ListsWindow(int times) : times_(times) {}

  int ListItems() {
    int items = 0;
    for (EcuUnit unit : kUnits) {
      const MainSettingsPanel::Unit& u = SettingsHost().Editor().Main().UnitOf(unit);
      items += u.Tp->count() + u.Uds->count();
    }
    return items;
  }

 protected:
  // The version check asks the update server (with the envelope's pauses); it is not what this
  // benchmark compares, so these windows leave it out.
  void CheckToolVersion() override {}

  void FillControlUnitLists() override {
    if (times_ == 1) {
      TBLXF::FillControlUnitLists();
    } else if (times_ > 1) {
      for (EcuUnit unit : kUnits) {
        SettingsHost().Editor().Main().FillUnitLists(unit, Repeated(catalogues::TpListTexts(unit), times_),
                                                     Repeated(catalogues::UdsListTexts(unit), times_));
      }
    }
  }

 private:
  int times_;
};

// Seconds from building the window to its being shown; false when it was not shown or its lists do
// not hold the catalogues times over.
bool StartToShown(int times, double& seconds) {
  InitStaticTables();
  InitUnitGlobals();
  const auto start = std::chrono::steady_clock::now();
  auto form = std::make_unique<ListsWindow>(times);
  form->DoCreate();
  form->show();
  const bool shown = QTest::qWaitForWindowExposed(form.get());
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool filled = form->ListItems() == 10328 * times;
  form.reset();
  FreeUnitGlobals();
  QApplication::processEvents();
  return shown && filled;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_WindowStartWithControlUnitLists(benchmark::State& state) {
  constexpr int kTurns = 9;
  constexpr int kKinds[] = {0, 1, 4};
  platform::dialogs::ScriptedDialogs dialogs;
  platform::dialogs::SetCurrent(&dialogs);
  std::vector<double> seconds[3];
  double warm = 0;
  for (int times : kKinds) StartToShown(times, warm);  // catalogues built, fonts and styles loaded
  for (auto _ : state) {
    for (int turn = 0; turn < kTurns; ++turn) {
      for (int k = 0; k < 3; ++k) {
        // The order turns round, so that no kind always follows the same one.
        const int kind = (k + turn) % 3;
        double s = 0;
        if (!StartToShown(kKinds[kind], s))
          return state.SkipWithError("a window was not shown with its lists");
        seconds[kind].push_back(s);
      }
    }
    state.SetIterationTime(Median(seconds[1]));
  }
  platform::dialogs::SetCurrent(nullptr);
  const double none = Median(seconds[0]);
  const double once = Median(seconds[1]);
  const double four = Median(seconds[2]);
  state.counters["no_lists_ms"] = none * 1e3;
  state.counters["lists_1x_ms"] = once * 1e3;
  state.counters["lists_4x_ms"] = four * 1e3;
  state.counters["ratio_1x_to_no_lists"] = once / none;
  state.counters["ratio_4x_to_no_lists"] = four / none;
  // The lists' own share at 4x over their share at 1x: about 4 when the fill is linear.
  state.counters["lists_share_4x_over_1x"] = (four - none) / (once - none);
}
BENCHMARK(BM_WindowStartWithControlUnitLists)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
