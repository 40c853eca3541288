// The window with the simulated box and the development update server (in-process, on an ephemeral
// port): the tool version check at start, authentication and the registration panel, and the main
// end-to-end test, a firmware update of each demo box picked in the server's file browser.
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/workflow/WindowTiming.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxsim/DemoBox.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/widgets/OverlayPanel.h"
#include "platform/widgets/ShapeWidget.h"
#include "serverclient/ClientState.h"
#include "serverclient/ServerClientTiming.h"
#include "tables/MessageTable.h"
#include "tests/app/WindowFixture.h"
#include "tests/update-server/DemoPackageBytes.h"

namespace {

using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerFault;
using boxtool::updateserver::UpdateServer;

constexpr int kWaitMs = 10000;
constexpr uint32_t kProgramBase = 0x1D000000;

class WindowServerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShortenWaits();
    box_.WriteIdentity(0, boxsim::DemoBoxIdentity());
  }
  void TearDown() override {
    WindowTest::TearDown();
    if (server_) server_->Stop();
  }

  void StartServer(const std::string& folder) {
    ServerData data;
    std::string error;
    ASSERT_EQ(data.Load(std::string(BOXTOOL_UPDATE_SERVER_DIR) + "/" + folder, error), ServerData::Ok)
        << error;
    server_ = std::make_unique<UpdateServer>(std::move(data));
    server_->SetStallTime(std::chrono::milliseconds(300));
    uint16_t port = 0;
    ASSERT_EQ(server_->Start(0, port), UpdateServer::Started);
    installation_.ServerPort = port;
    installation_.DownloadHost = "127.0.0.1:" + std::to_string(port);
  }

  // Builds and shows the window as the program does, and keeps every text its log ever showed (a box
  // that leaves empties the log).
  TBLXF& CreateWatched() {
    form_ = std::make_unique<TBLXF>();
    QObject::connect(form_->Log, &QPlainTextEdit::textChanged,
                     [this] { seen_ += form_->Log->toPlainText(); });
    form_->DoCreate();
    KeepSelfUpdateInTheTestFolder();
    form_->show();
    return *form_;
  }

  // Starts the server on a data folder, plugs the box in and builds the window; waits until the box is
  // shown and its read, with the authentication inside it, has ended.
  TBLXF& CreateWithBox(const char* folder = "data") {
    StartServer(folder);
    box_.SetPresent(true);
    TBLXF& form = CreateWatched();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, kWaitMs));
    return form;
  }

  // Builds and shows the window, active, with the server (on folder) holding the answer to the
  // version check. act runs every few milliseconds on the window's timers while the check waits (the
  // check holds the UI thread's stack, and only the window's events run meanwhile) until it returns
  // true; then the answer is let go. Returns once the check has ended.
  TBLXF& WhileTheVersionCheckIsHeld(const std::function<bool(TBLXF&)>& act, const char* folder = "data") {
    StartServer(folder);
    server_->HoldAnswers("UPDATERLIST", std::chrono::milliseconds(60000));
    bool released = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (released || server_->HeldAnswers() != 1 || form_ == nullptr || !form_->isActiveWindow()) return;
      if (!act(*form_)) return;
      released = true;
      server_->ReleaseHeldAnswers();
    });
    watch.start(5);
    TBLXF& form = CreateWatched();
    ShowActive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return released && form.State.ServerCommandRunning == 0; }, kWaitMs));
    return form;
  }

  // Whether the log holds, or held at some time, the message.
  bool LogHas(int message) const {
    return seen_.contains(QString::fromStdString(MessageText(message)).replace(QStringLiteral("\r\n"), "\n"));
  }
  static QStringList Rows(const TBLXF& form) {
    QStringList names;
    for (int i = 0; i < form.lvListFW->topLevelItemCount(); ++i)
      names << form.lvListFW->topLevelItem(i)->text(0);
    return names;
  }
  // Selects the row called name and clicks the select button.
  static void Choose(TBLXF& form, const QString& name) {
    const QList<QTreeWidgetItem*> found = form.lvListFW->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    form.lvListFW->setCurrentItem(found.first());
    ASSERT_TRUE(form.btSelectFirmware->isEnabled());
    QTest::mouseClick(form.btSelectFirmware, Qt::LeftButton);
  }

  std::unique_ptr<UpdateServer> server_;
  QString seen_;
};

TEST_F(WindowServerTest, TheVersionCheckFindsTheToolCurrent) {
  TBLXF& form = CreateWithBox();
  EXPECT_TRUE(seen_.contains("Updater version: 2.2.1\nLatest version:  2.2.1\n" +
                             QString::fromStdString(MessageText(33))));
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" Corvane Updater v2.2.1"));
  EXPECT_EQ(form.State.UpdaterOutOfDate, 0);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// The window is shown before the server is asked anything and keeps painting, its busy light blinking,
// while the server holds the version check's answer; the check's lines follow once the answer comes.
// The test acts from a timer of its own: the check holds the UI thread's stack while it waits, and
// only the window's events (timers, paints) run meanwhile.
TEST_F(WindowServerTest, TheWindowIsShownAndPaintsWhileTheServerHoldsTheVersionCheck) {
  StartServer("data");
  // Held a few seconds at most: a window that waited for the answer would still get it, too late.
  server_->HoldAnswers("UPDATERLIST", std::chrono::milliseconds(3000));
  TBLXF& form = CreateWatched();
  PaintCounter painted;
  form.gPanel->installEventFilter(&painted);
  bool released = false, blinked = false;
  int ticks = 0;
  QString logWhileHeld;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (released) return;
    ++ticks;
    if (form.sBussy->Brush() == QColor(Qt::red)) blinked = true;
    // Held, painted, and the light has blinked (or long enough to know it does not).
    if (server_->HeldAnswers() == 1 && painted.Count > 0 && form.isVisible() && (blinked || ticks > 400)) {
      logWhileHeld = form.Log->toPlainText();
      server_->ReleaseHeldAnswers();
      released = true;
    }
  });
  watch.start(5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return released && LogHas(33); }, kWaitMs));
  EXPECT_TRUE(blinked);
  EXPECT_EQ(logWhileHeld, QStringLiteral("\nWelcome to ONLINE UPDATER v2.2.1\n"));
  EXPECT_TRUE(form.Log->toPlainText().startsWith(
      "\nWelcome to ONLINE UPDATER v2.2.1\n\nUpdater version: 2.2.1\nLatest version:  2.2.1\n" +
      QString::fromStdString(MessageText(33))));
  EXPECT_EQ(form.State.LatestUpdaterVersion, "2.2.1");
  // The light stops blinking with the command.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.sBussy->Brush() == QColor(Qt::white); }, kWaitMs));
  EXPECT_TRUE(form.tmConnect->isActive());
}

// A close asked for while a server command runs ends the command at once, not when the server
// answers, and the window closes: with the version check held, and with a package's download held
// (nothing of the cut-off package is programmed). The server holds far longer than the test waits.
struct HeldCloseCase {
  const char* name;
  const char* command;  // the command the server holds
  bool download;        // the user picks the demo package, whose download is held
};

class HeldCloseTest : public WindowServerTest, public ::testing::WithParamInterface<HeldCloseCase> {};

TEST_P(HeldCloseTest, ACloseEndsTheCommandAndTheWindowWithNothingProgrammed) {
  const HeldCloseCase& c = GetParam();
  TBLXF* window = nullptr;
  if (c.download) {
    window = &CreateWithBox();
    QTest::mouseClick(window->btUpdate, Qt::LeftButton);
    Choose(*window, "NF04");
  } else {
    StartServer("data");
  }
  server_->HoldAnswers(c.command, std::chrono::milliseconds(60000));
  const std::vector<uint8_t> before = box_.ReadMemory(0, kProgramBase, 64);
  bool closeRefused = false, tried = false;
  std::chrono::steady_clock::time_point closedAt;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (tried || server_->HeldAnswers() != 1 || form_ == nullptr || !form_->isVisible()) return;
    tried = true;
    closedAt = std::chrono::steady_clock::now();
    closeRefused = !form_->close();
  });
  watch.start(5);
  if (c.download) {
    Choose(*window, "NF04_firmware_1.0.0.hex");  // returns once the download has ended
  } else {
    window = &CreateWatched();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return tried; }, kWaitMs));
  EXPECT_TRUE(closeRefused) << "the close waits for the command to end";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs)) << "the close went ahead";
  // Not the client's stall watch (20 s) nor the server's hold (60 s) ended the command.
  EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::seconds(10));
  EXPECT_EQ(server_->HeldAnswers(), 1) << "the server still holds its answer";
  if (!c.download) {
    EXPECT_FALSE(LogHas(33)) << "the version check did not end well";
  }
  EXPECT_FALSE(LogHas(29));
  EXPECT_EQ(box_.ReadMemory(0, kProgramBase, 64), before);
  EXPECT_FALSE(window->IsDeviceBusy());
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldCloseTest,
                         ::testing::Values(HeldCloseCase{"VersionCheck", "UPDATERLIST", false},
                                           HeldCloseCase{"PackageDownload", "GETFILE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's clicks and keys given while a server command runs are dropped: they reach the window's
// event queue as they would from the display (not sent straight to a control), and nothing happens
// when the command has ended; the same input given afterwards does act. The pointer shows the wait
// cursor meanwhile.
class HeldInputTest : public WindowServerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Queues a click on button, or Space pressed while it has the focus, as the display would.
  static void QueueInput(TBLXF& form, QPushButton* button, bool key) {
    QWindow* window = form.windowHandle();
    if (key) {
      button->setFocus(Qt::OtherFocusReason);
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
      return;
    }
    const QPointF local = button->mapTo(&form, button->rect().center());
    const QPointF global = form.mapToGlobal(local);
    QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                             QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
  }
};

TEST_P(HeldInputTest, InputGivenDuringTheVersionCheckIsDroppedNotReplayed) {
  const bool key = GetParam();
  bool given = false, waitCursor = false;
  QElapsedTimer sinceGiven;
  TBLXF& form = WhileTheVersionCheckIsHeld([&](TBLXF& f) {
    if (!given) {
      given = true;
      const QCursor* cursor = QApplication::overrideCursor();
      waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
      QueueInput(f, f.btEditSettings, key);
      sinceGiven.start();
    }
    // Let the input reach the window while the command still runs.
    return sinceGiven.elapsed() >= 200;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(33); }, kWaitMs));
  ASSERT_TRUE(given);
  EXPECT_TRUE(waitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor goes with the command";
  QTest::qWait(100);
  EXPECT_TRUE(form.pSettings->isHidden()) << "input given during the command acted after it";

  // The same input given now acts: the test's input does reach the button.
  QueueInput(form, form.btEditSettings, key);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.pSettings->isVisible(); }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Input, HeldInputTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SpaceKey" : "MouseClick");
                         });

// Input given while a server command runs changes nothing, not even on its way to a control: the
// pointer coming in over a button and clicking it, and a turn of the wheel over the update-mode list give
// neither the focus, the button no hover or pressed look and the list no new item. The input is queued as
// from the display and handled while the command still runs; a Return afterwards presses the button that had
// the focus before.
TEST_F(WindowServerTest, InputDroppedDuringACommandLeavesTheFocusTheLookAndTheListAlone) {
  TBLXF& form = WhileTheVersionCheckIsHeld([](TBLXF& f) {
    f.btEditSettings->setFocus(Qt::OtherFocusReason);
    QWindow* window = f.windowHandle();
    const QPointF button = f.btConnect->mapTo(&f, f.btConnect->rect().center());
    QWindowSystemInterface::handleEnterEvent(window, button, f.mapToGlobal(button));
    QWindowSystemInterface::handleMouseEvent(window, button, f.mapToGlobal(button), Qt::LeftButton,
                                             Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(window, button, f.mapToGlobal(button), Qt::NoButton,
                                             Qt::LeftButton, QEvent::MouseButtonRelease);
    const QPointF list = f.cb_Update_Mode->mapTo(&f, f.cb_Update_Mode->rect().center());
    QWindowSystemInterface::handleWheelEvent(window, list, f.mapToGlobal(list), QPoint(), QPoint(0, -120));
    QWindowSystemInterface::flushWindowSystemEvents();
    return true;
  });
  EXPECT_EQ(QApplication::focusWidget(), form.btEditSettings);
  EXPECT_FALSE(form.btConnect->underMouse());
  EXPECT_FALSE(form.btConnect->isDown());
  EXPECT_EQ(form.cb_Update_Mode->currentIndex(), 1);

  QWindowSystemInterface::handleKeyEvent(form.windowHandle(), QEvent::KeyPress, Qt::Key_Return,
                                         Qt::NoModifier);
  QWindowSystemInterface::handleKeyEvent(form.windowHandle(), QEvent::KeyRelease, Qt::Key_Return,
                                         Qt::NoModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.pSettings->isVisible(); }, kWaitMs))
      << "Return pressed the button that had the focus before the command";
}

// A drag over the window while a server command runs is refused, so that the application it came from
// keeps what was dragged: neither its entry nor its drop is accepted, and nothing lands in the edit
// under it. The same drag afterwards is taken.
TEST_F(WindowServerTest, ADragOverTheWindowDuringACommandIsRefused) {
  QMimeData text;
  text.setText(QStringLiteral("Anna"));
  struct Answer {
    bool entered;
    bool dropped;
    Qt::DropAction action;
  };
  const auto dragOntoTheNameEdit = [&text](TBLXF& f) {
    const QPoint at = f.edRegName->mapTo(&f, f.edRegName->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    const QPlatformDragQtResponse enter = QWindowSystemInterface::handleDrag(
        f.windowHandle(), &text, at, actions, Qt::LeftButton, Qt::NoModifier);
    const QPlatformDropQtResponse drop = QWindowSystemInterface::handleDrop(
        f.windowHandle(), &text, at, actions, Qt::LeftButton, Qt::NoModifier);
    return Answer{enter.isAccepted(), drop.isAccepted(), drop.acceptedAction()};
  };
  Answer during{};
  TBLXF& form = WhileTheVersionCheckIsHeld([&](TBLXF& f) {
    f.ShowPanel(f.pReg, f.gPanel);
    during = dragOntoTheNameEdit(f);
    return true;
  });
  EXPECT_FALSE(during.entered);
  EXPECT_FALSE(during.dropped);
  EXPECT_EQ(during.action, Qt::IgnoreAction);
  EXPECT_TRUE(form.edRegName->text().isEmpty());

  ASSERT_TRUE(form.pReg->isVisible());
  const Answer after = dragOntoTheNameEdit(form);
  EXPECT_TRUE(after.entered);
  EXPECT_TRUE(after.dropped);
  EXPECT_EQ(form.edRegName->text(), QStringLiteral("Anna"));
}

// Only the window's own controls and lists are dropped while a server command runs: a list opened in
// a dialog over the window (a file dialog's, say) still works, and Escape closes it at once.
TEST_F(WindowServerTest, AListOpenInADialogOverTheWindowClosesOnEscapeDuringACommand) {
  QPointer<QDialog> dialog;
  QComboBox* list = nullptr;
  bool opened = false, closed = false;
  WhileTheVersionCheckIsHeld([&](TBLXF& f) {
    if (dialog == nullptr) {
      dialog = new QDialog(&f);
      list = new QComboBox(dialog);
      list->addItems({QStringLiteral("first"), QStringLiteral("second")});
      dialog->show();
      list->showPopup();
      return false;
    }
    opened = list->view()->isVisible();
    QWindow* focus = QGuiApplication::focusWindow();
    QWindow* target = focus != nullptr ? focus : dialog->windowHandle();
    QWindowSystemInterface::handleKeyEvent(target, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent(target, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
    closed = !list->view()->isVisible();
    return true;
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(closed) << "the dialog's list froze while the command ran";
  EXPECT_TRUE(dialog->isVisible()) << "Escape closed the list only";
  delete dialog;
}

// Once the user has closed the window, nothing new is offered: with the tool out of date and a box
// read running when the close came, the window closes when the read has ended without asking about
// the self-update first.
TEST_F(WindowServerTest, AWindowClosedDuringABoxOperationOffersNoSelfUpdate) {
  boxlink::Timing().ReadWatchdogMs = 60000;  // the read waits for the silent box until it leaves
  box_.SetPresent(true);
  TBLXF& form = WhileTheVersionCheckIsHeld(
      [this](TBLXF& f) {
        // Started before the check ends, so that no idle moment comes between the two.
        if (!f.EnsureDeviceConnected()) return false;
        box_.SetAnswering(false);
        f.Read1->trigger();
        return true;
      },
      "testdata/newer-tool");
  ASSERT_EQ(form.State.UpdaterOutOfDate, 1);
  ASSERT_TRUE(form.IsDeviceBusy());
  EXPECT_FALSE(form.close());
  QTest::qWait(50);  // status ticks pass while the close waits
  box_.Vanish();     // the read ends
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, kWaitMs));
  EXPECT_FALSE(form.IsDeviceBusy());
  EXPECT_TRUE(dialogs_.asked().empty()) << dialogs_.asked().front().text;
}

TEST_F(WindowServerTest, ANewerToolWarnsInTheCaptionAsksOnceAndStopsAuthentication) {
  TBLXF& form = CreateWithBox("testdata/newer-tool");
  EXPECT_TRUE(form.windowTitle().contains("VERSION OUT OF DATE, PLEASE DOWNLOAD UPDATER SOFTWARE v2.3.5"));
  EXPECT_TRUE(LogHas(32));
  EXPECT_TRUE(LogHas(35));
  EXPECT_FALSE(form.btUpdate->isEnabled());
  // The status timer asks once; the scripted dialogs answer No.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.asked().empty(); }, kWaitMs));
  QTest::qWait(100);
  EXPECT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].caption, "Update available");
  EXPECT_FALSE(form.QuitWasRequested());
}

TEST_F(WindowServerTest, AFailedSelfUpdateSaysWhyAndTheWindowKeepsRunning) {
  dialogs_.AnswerYesNo(true);
  TBLXF& form = CreateWithBox("testdata/newer-tool");
  // 2.3.5 is listed without an archive.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(18); }, kWaitMs));
  EXPECT_FALSE(form.QuitWasRequested());
  EXPECT_TRUE(form.isEnabled());
  QTest::mouseClick(form.btConnect, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, kWaitMs));
}

TEST_F(WindowServerTest, AListedVersionThatDoesNotConvertShowsTheErrorAndTheWindowWorks) {
  StartServer("data");
  server_->SetFault(ServerFault::BadVersionName, "UPDATERLIST");
  TBLXF& form = CreateWatched();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.asked().empty(); }, kWaitMs));
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].kind, platform::dialogs::ScriptedDialogs::Kind::Message);
  EXPECT_EQ(dialogs_.asked()[0].text, "'x' is not a valid integer value");
  EXPECT_EQ(form.State.UpdaterOutOfDate, 0);
  EXPECT_EQ(form.State.LatestUpdaterVersion, "");
  box_.SetPresent(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.btUpdate->isEnabled(); }, kWaitMs));
}

// The main end-to-end test: the demo box, authenticated, is updated from a package picked in the
// server's file browser, and the box read again shows the package's version.
TEST_F(WindowServerTest, TheDemoBoxIsUpdatedFromTheServersFileBrowser) {
  TBLXF& form = CreateWithBox();
  EXPECT_EQ(form.lConnected->text(), QStringLiteral("Connected"));
  ASSERT_TRUE(form.btUpdate->isEnabled());
  QTest::mouseClick(form.btUpdate, Qt::LeftButton);
  ASSERT_FALSE(form.pFirmUpdate->isHidden());
  EXPECT_EQ(form.txBrowserPath->text(), QStringLiteral("/"));
  EXPECT_EQ(Rows(form), (QStringList{"NF04", "Archive", "Read_me.txt"}));
  for (int i = 0; i < form.lvListFW->topLevelItemCount(); ++i)
    EXPECT_FALSE(form.lvListFW->topLevelItem(i)->icon(0).isNull());
  EXPECT_EQ(form.lvListFW->topLevelItem(2)->text(1).toStdString(),
            std::to_string(std::filesystem::file_size(BOXTOOL_UPDATE_SERVER_DIR "/data/files/Read_me.txt")));
  form.lvListFW->setCurrentItem(form.lvListFW->topLevelItem(2));
  EXPECT_EQ(form.btSelectFirmware->text(), QStringLiteral("Download"));
  form.lvListFW->setCurrentItem(form.lvListFW->topLevelItem(0));
  EXPECT_EQ(form.btSelectFirmware->text(), QStringLiteral("Go"));

  Choose(form, "NF04");
  EXPECT_EQ(form.txBrowserPath->text(), QStringLiteral("/NF04"));
  EXPECT_EQ(Rows(form), (QStringList{"Beta", "NF04_firmware_1.0.0.hex", "NF04_release_notes.txt", ".."}));
  form.lvListFW->setCurrentItem(form.lvListFW->topLevelItem(1));
  EXPECT_EQ(form.btSelectFirmware->text(), QStringLiteral("Update firmware"));
  Choose(form, "NF04_firmware_1.0.0.hex");
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(29); }, kWaitMs));
  EXPECT_TRUE(LogHas(43));
  EXPECT_TRUE(LogHas(27));
  EXPECT_TRUE(LogHas(28));
  EXPECT_TRUE(form.pFirmUpdate->isHidden());
  EXPECT_EQ(form.ProgressBar->maximum(), 100);
  EXPECT_EQ(box_.ReadMemory(0, kProgramBase, 64), servertest::DemoPartBytes(0, 64));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_fwversion1->text() == "1.0.0"; }, kWaitMs));
}

TEST_F(WindowServerTest, TheTwoTargetBoxIsUpdatedWithItsTwoPartPackage) {
  boxsim::SimulatedBox twoTarget(boxsim::DemoTwoTargetBoxConfig());
  twoTarget.WriteIdentity(0, boxsim::DemoTwoTargetBoxIdentity(0));
  twoTarget.WriteIdentity(1, boxsim::DemoTwoTargetBoxIdentity(1));
  platform::hid::SetCurrentBackend(&twoTarget);
  StartServer("data");
  TBLXF& form = CreateWatched();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.btUpdate->isEnabled(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, kWaitMs));
  EXPECT_EQ(form.textBox_fwversion2->text(), QStringLiteral("2.0.1"));
  QTest::mouseClick(form.btUpdate, Qt::LeftButton);
  Choose(form, "NF03");
  Choose(form, "NF03_firmware_1.4.0.hex");
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(29); }, kWaitMs));
  EXPECT_EQ(twoTarget.ReadMemory(0, kProgramBase, 96), servertest::DemoPartBytes(0, 96));
  EXPECT_EQ(twoTarget.ReadMemory(1, kProgramBase, 48), servertest::DemoPartBytes(1, 48));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return form.textBox_fwversion1->text() == "1.4.0" && form.textBox_fwversion2->text() == "2.1.0";
      },
      kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, kWaitMs));
  form_.reset();
}

// Return or Enter on the file list opens the selected row as a double click does; with no row
// selected it does nothing.
class BrowserKeyTest : public WindowServerTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(BrowserKeyTest, TheKeyOpensTheSelectedRowOfTheFileList) {
  TBLXF& form = CreateWithBox();
  ShowActive();
  QTest::mouseClick(form.btUpdate, Qt::LeftButton);
  ASSERT_FALSE(form.pFirmUpdate->isHidden());
  form.lvListFW->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), form.lvListFW);
  const Qt::KeyboardModifiers modifiers = GetParam() == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  PressKey(GetParam(), modifiers);
  EXPECT_EQ(form.txBrowserPath->text(), QStringLiteral("/")) << "no row selected yet";

  form.lvListFW->setCurrentItem(form.lvListFW->findItems(QStringLiteral("NF04"), Qt::MatchExactly).first());
  PressKey(GetParam(), modifiers);
  EXPECT_EQ(form.txBrowserPath->text(), QStringLiteral("/NF04"));
  EXPECT_EQ(Rows(form), (QStringList{"Beta", "NF04_firmware_1.0.0.hex", "NF04_release_notes.txt", ".."}));
}

INSTANTIATE_TEST_SUITE_P(Keys, BrowserKeyTest, ::testing::Values(Qt::Key_Return, Qt::Key_Enter),
                         [](const ::testing::TestParamInfo<Qt::Key>& info) {
                           return std::string(info.param == Qt::Key_Return ? "Return" : "Enter");
                         });

TEST_F(WindowServerTest, DownloadOffersTheBaseNameAndSavesTheServersFile) {
  TBLXF& form = CreateWithBox();
  QTest::mouseClick(form.btUpdate, Qt::LeftButton);
  const std::string target = Path("readme-copy.txt").toStdString();
  dialogs_.AnswerFile(target);
  Choose(form, "Read_me.txt");
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].fileName, "Read_me.txt");
  EXPECT_EQ(servertest::FileBytes(target),
            servertest::FileBytes(BOXTOOL_UPDATE_SERVER_DIR "/data/files/Read_me.txt"));
  EXPECT_TRUE(LogHas(43));
  EXPECT_TRUE(form.pFirmUpdate->isHidden());
  EXPECT_TRUE(form.ProgressBar->isHidden());
}

TEST_F(WindowServerTest, AnUnknownBoxRegistersThroughThePanel) {
  boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
  identity.Serial = 4712;
  box_.WriteIdentity(0, identity);
  TBLXF& form = CreateWithBox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.pReg->isHidden(); }, kWaitMs));
  EXPECT_FALSE(form.btUpdate->isEnabled());

  // The demo owner's e-mail with a wrong password: the fault panel, whose Ok returns to the form.
  QTest::keyClicks(form.edRegName, "Someone Else");
  QTest::keyClicks(form.edRegeMail, "demo.owner@example.com");
  QTest::keyClicks(form.edRegPassword, "wrong-password");
  form.cbCountries->setCurrentIndex(70);
  QTest::mouseClick(form.btSendReg, Qt::LeftButton);
  ASSERT_FALSE(form.pRegFault->isHidden());
  EXPECT_TRUE(form.pReg->isHidden());
  EXPECT_EQ(form.mmRegFaultMsg->toPlainText().toStdString(), MessageText(23));
  QTest::mouseClick(form.btRegFaultOK, Qt::LeftButton);
  ASSERT_FALSE(form.pReg->isHidden());
  EXPECT_EQ(form.edRegeMail->text(), QStringLiteral("demo.owner@example.com"));
  EXPECT_EQ(form.cbCountries->currentIndex(), 70);

  // A new owner: registered, and Update is enabled.
  form.edRegeMail->setText(QStringLiteral("someone.else@example.com"));
  QTest::mouseClick(form.btSendReg, Qt::LeftButton);
  ASSERT_FALSE(form.pRegOK->isHidden());
  EXPECT_EQ(form.mmRegOkMsg->toPlainText().toStdString(), MessageText(22));
  QTest::mouseClick(form.btRegOKOK, Qt::LeftButton);
  EXPECT_TRUE(form.pRegOK->isHidden());
  EXPECT_TRUE(form.gPanel->isEnabled());
  EXPECT_TRUE(form.btUpdate->isEnabled());
}

TEST_F(WindowServerTest, ABlacklistedBoxIsBlockedUntilItLeaves) {
  boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
  identity.Serial = 666;
  box_.WriteIdentity(0, identity);
  TBLXF& form = CreateWithBox();
  EXPECT_EQ(form.lConnected->text(), QStringLiteral("Device blocked"));
  EXPECT_FALSE(form.gPanel->isEnabled());
  ExpectWholeAndReadable(form.lConnected);
  EXPECT_FALSE(form.btConnect->isEnabled());
  EXPECT_TRUE(LogHas(19));
  box_.Vanish();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return form.lConnected->text() == QStringLiteral("Disconnected"); }, kWaitMs));
  EXPECT_TRUE(form.gPanel->isEnabled());
  EXPECT_TRUE(form.btConnect->isEnabled());
}

}  // namespace
