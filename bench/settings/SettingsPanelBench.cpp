// Opening the main settings panel on a read box: building the editor's panels, filling the five
// control-unit lists from the catalogues, and the panel's fill from the record, against the same
// without the lists. At 1x and 4x the catalogues, so that the fill is seen to grow linearly. And the
// first opening of the longest list, which fits its width to its widest item then.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "boxlink/BootLoader.h"
#include "catalogues/EcuLookup.h"
#include "platform/dialogs/Dialogs.h"
#include "serverclient/stDeviceInfo.h"
#include "settings/FieldText.h"
#include "settings/panels/SettingsEditor.h"

namespace {

using catalogues::EcuUnit;

// The window's part: four plain overlays, no dialogs, no log.
class BenchHost : public PanelHost {
 public:
  BenchHost() : box_(boxlink::BootLoaderEventCallback{nullptr}) {
    for (QWidget*& frame : frames_) {
      frame = new QWidget(&window_);
      frame->resize(640, 350);
    }
  }
  void ShowOverlay(SettingsOverlay o) override { Frame(o)->show(); }
  void CloseOverlay(SettingsOverlay o) override { Frame(o)->hide(); }
  bool IsOverlayVisible(SettingsOverlay o) const override {
    return !frames_[static_cast<int>(o)]->isHidden();
  }
  void SetCloseHandler(SettingsOverlay, std::function<void()>) override {}
  std::string Message(int) const override { return {}; }
  platform::dialogs::Dialogs& Dialogs() override { return platform::dialogs::Current(); }
  void LogMessage(int, const std::string&, unsigned, unsigned) override {}
  boxlink::BootLoader& BoxLink() override { return box_; }
  int StartDeviceOperation(int) override { return 1; }
  bool UpdaterOutOfDate() const override { return false; }
  QWidget* Frame(SettingsOverlay o) { return frames_[static_cast<int>(o)]; }

 private:
  QWidget window_;
  QWidget* frames_[4]{};
  boxlink::BootLoader box_;
};

std::vector<std::string_view> Repeated(std::vector<std::string_view> texts, int times) {
  std::vector<std::string_view> out;
  out.reserve(texts.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out.insert(out.end(), texts.begin(), texts.end());
  return out;
}

// A record as read from a box: every unit set, so the fill matches each against its list.
NivexClient::stDeviceInfo ReadBox() {
  NivexClient::stDeviceInfo device;
  ResetClusterSettings(device.ClusterSettings);
  EcuSelection& engine = device.ClusterSettings.Ecu[1];
  engine.Protocol = 3;
  SetFixedFieldText(engine.Asam, sizeof(engine.Asam), "EV_ECM68TMP01107V907018A ");
  EcuSelection& trans = device.ClusterSettings.Ecu[3];
  trans.Protocol = 1;
  SetFixedFieldText(trans.SparePartNo, sizeof(trans.SparePartNo), "0AM300053AB ");
  return device;
}

// range(0): catalogue multiple (0: no lists at all).
void BM_OpenMainSettingsPanel(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  std::size_t items = 0;
  for (auto _ : state) {
    BenchHost host;
    NivexClient::stDeviceInfo device = ReadBox();
    SettingsEditor editor(host, device, host.Frame(SettingsOverlay::Settings),
                          host.Frame(SettingsOverlay::Parameters), host.Frame(SettingsOverlay::Configuration),
                          host.Frame(SettingsOverlay::Comfort));
    items = 0;
    if (times > 0) {
      for (EcuUnit unit : {EcuUnit::Engine, EcuUnit::AutoTrans, EcuUnit::CentElect}) {
        editor.Main().FillUnitLists(unit, Repeated(catalogues::TpListTexts(unit), times),
                                    Repeated(catalogues::UdsListTexts(unit), times));
        items += static_cast<std::size_t>(editor.Main().UnitOf(unit).Tp->count() +
                                          editor.Main().UnitOf(unit).Uds->count());
      }
    }
    editor.SyncSettingsPanel(false);
    host.ShowOverlay(SettingsOverlay::Settings);
    if (items != 10328u * static_cast<std::size_t>(times)) {
      state.SkipWithError("the lists do not hold the catalogues");
      break;
    }
    if (times > 0 && +device.ClusterSettings.Ecu[1].Type != 0x102) {
      state.SkipWithError("the engine's data sheet was not matched");
      break;
    }
  }
  state.counters["list_items"] = static_cast<double>(items);
}
BENCHMARK(BM_OpenMainSettingsPanel)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Opening the engine's data-sheet list as a user clicks it, the first time after the list was filled:
// the open list measures its widest item among all of them so that it opens as wide as that item.
// range(0): catalogue multiple; the list is filled anew (untimed) before each opening.
void BM_OpenDataSheetListFirstTime(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  BenchHost host;
  NivexClient::stDeviceInfo device = ReadBox();
  SettingsEditor editor(host, device, host.Frame(SettingsOverlay::Settings),
                        host.Frame(SettingsOverlay::Parameters), host.Frame(SettingsOverlay::Configuration),
                        host.Frame(SettingsOverlay::Comfort));
  const std::vector<std::string_view> uds = Repeated(catalogues::UdsListTexts(EcuUnit::Engine), times);
  const std::vector<std::string_view> tp = catalogues::TpListTexts(EcuUnit::Engine);
  editor.SyncSettingsPanel(false);
  host.ShowOverlay(SettingsOverlay::Settings);
  QComboBox* list = editor.Main().UnitOf(EcuUnit::Engine).Uds;
  int popupWidth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editor.Main().FillUnitLists(EcuUnit::Engine, tp, uds);
    state.ResumeTiming();
    list->showPopup();
    popupWidth = list->view()->width();
    list->hidePopup();
  }
  if (popupWidth <= list->width()) state.SkipWithError("the list did not open wider than its box");
  state.counters["list_items"] = static_cast<double>(list->count());
  state.counters["popup_width"] = popupWidth;
  state.counters["box_width"] = list->width();
}
BENCHMARK(BM_OpenDataSheetListFirstTime)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
