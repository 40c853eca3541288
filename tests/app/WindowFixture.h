#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/workflow/SelfUpdate.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxsim/SimulatedBox.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/hid/HidDevice.h"
#include "platform/install/InstallationSettings.h"
#include "platform/widgets/StatusLabel.h"
#include "serverclient/ClientState.h"
#include "serverclient/ServerClientTiming.h"
#include "tables/StaticTables.h"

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
    KeepSelfUpdateInTheTestFolder();
    return *form_;
  }

  // A self-update the window carries out replaces a program in the test's own folder, never the test
  // program itself.
  void KeepSelfUpdateInTheTestFolder() {
    workflow::SelfUpdateOptions options;
    options.InstalledProgram = Path("installed-boxtool").toStdString();
    form_->Updater().SetOptions(options);
  }

  QString LogText() const { return form_->Log->toPlainText(); }

  // Shows the window and makes it the active one, as a user's window is: keys reach it and its
  // shortcuts work.
  void ShowActive() {
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  // Presses and releases key as from the keyboard: it goes to the control that has the focus, or to
  // the window when none has.
  void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : form_.get(), key, modifiers);
  }

  // The label as drawn now, in its present state (disabled included): its whole text fits inside its
  // frame in the font it is drawn in, no ink touches the frame's inner edges, and the text stands out
  // from the background by a contrast ratio of at least 4.5 (relative luminance, as for web text).
  static void ExpectWholeAndReadable(QLabel* label) {
    auto* status = qobject_cast<StatusLabel*>(label);
    ASSERT_NE(status, nullptr) << "the label is no StatusLabel";
    const QRect inside = status->contentsRect();
    EXPECT_LE(QFontMetrics(status->TextFont()).horizontalAdvance(status->text()),
              inside.width() - 2 * StatusLabel::kTextMargin)
        << status->text().toStdString();
    const QImage image = status->grab().toImage();
    const QRgb background = image.pixel(inside.left() + 1, inside.top() + 1);
    double strongest = 1.0;
    bool inkAtEdge = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) {
        const double contrast = Contrast(image.pixel(x, y), background);
        strongest = std::max(strongest, contrast);
        if ((x == inside.left() || x == inside.right()) && contrast > 1.5) inkAtEdge = true;
      }
    }
    EXPECT_GE(strongest, 4.5) << status->text().toStdString() << " is hard to read";
    EXPECT_FALSE(inkAtEdge) << status->text().toStdString() << " is cut off by the frame";
  }

  // The contrast ratio of two colours: (lighter + 0.05) / (darker + 0.05) of their relative luminance.
  static double Contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
      const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  }

  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir_;
  boxtool::InstallationSettings installation_;
  boxsim::SimulatedBox box_{UnpluggedBox()};
  platform::dialogs::ScriptedDialogs dialogs_;
  std::unique_ptr<TBLXF> form_;
};
