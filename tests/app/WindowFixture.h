#pragma once

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/tables/StaticTables.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BoxLinkTiming.h"
#include "devtools/boxsim/SimulatedBox.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/hid/HidDevice.h"
#include "platform/install/InstallationSettings.h"
#include "serverclient/ClientState.h"
#include "serverclient/ServerClientTiming.h"

// A window of its own per test, scripted dialogs, a temporary folder of its own (TMPDIR), a HID
// backend of its own (a simulated box that is not plugged in, until a test plugs it in or installs
// another) and installation settings of its own, whose update server nobody listens at.
class WindowTest : public ::testing::Test {
 protected:
  static boxsim::BoxConfig UnpluggedBox() {
    boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
    config.Present = false;
    return config;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setenv("TMPDIR", dir_.path().toLocal8Bit().constData(), 1);
    installation_ = boxtool::BuiltInInstallationSettings();
    installation_.ServerHost = "127.0.0.1";
    installation_.ServerPort = 1;
    boxtool::SetCurrentInstallationSettings(&installation_);
    platform::hid::SetCurrentBackend(&box_);
    NivexClient::InitClientModule();
    InitStaticTables();
    InitUnitGlobals();
    PanelDragState = kDragAtLoad;
    platform::dialogs::SetCurrent(&dialogs_);
  }

  void TearDown() override {
    form_.reset();
    FreeUnitGlobals();
    platform::dialogs::SetCurrent(nullptr);
    platform::hid::SetCurrentBackend(nullptr);
    boxtool::SetCurrentInstallationSettings(nullptr);
    unsetenv("TMPDIR");
    workflow::Timing() = workflow::WindowTiming{};
    boxlink::Timing() = boxlink::BoxLinkTiming{};
    NivexClient::Timing() = NivexClient::ServerClientTiming{};
  }

  // For tests that drive the window through its timers: the timers tick fast, the window's and the
  // box link's other waits are cut short and requests carry no envelope pauses. TearDown restores them.
  static void ShortenWaits() {
    workflow::Timing().ConnectPollMs = 20;
    workflow::Timing().StatusStartMs = 20;
    workflow::Timing().StatusIdleMs = 20;
    workflow::Timing().StatusBusyMs = 10;
    workflow::Timing().SweepStepMs = 0;
    workflow::Timing().SweepSettleMs = 0;
    workflow::Timing().AfterProgrammingMs = 0;
    workflow::Timing().BlockedPauseMs = 0;
    boxlink::Timing().ReadWatchdogMs = 100;
    boxlink::Timing().SettingsPacketPauseMs = 0;
    NivexClient::Timing().EnvelopePause = nullptr;
  }

  // Builds the window and runs its creation handler.
  TBLXF& Create() {
    form_ = std::make_unique<TBLXF>();
    form_->DoCreate();
    return *form_;
  }

  QString LogText() const { return form_->Log->toPlainText(); }

  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir_;
  boxtool::InstallationSettings installation_;
  boxsim::SimulatedBox box_{UnpluggedBox()};
  platform::dialogs::ScriptedDialogs dialogs_;
  std::unique_ptr<TBLXF> form_;
};
