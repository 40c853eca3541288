// The window and the stop signals (SIGTERM, SIGINT, SIGHUP) in this process: caught by the program's
// own catching and handed to the window by CloseOnSignal, as in the program. A signal closes the window
// as its close box does: not while the box is programmed, and a second signal does not cut the write
// either. A message box that runs its own loop when the window closes returns, and the application's
// loop ends, whether the window owns the box or nobody does.
#include <signal.h>
#include <sys/ioctl.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/BoxtoolApplication.h"
#include "app/CloseOnSignal.h"
#include "boxsim/DemoBox.h"
#include "platform/shell/StopSignals.h"
#include "tests/app/ProgramWriteGate.h"
#include "tests/app/WindowFixture.h"
#include "tests/boxlink/core/HexText.h"

namespace {

// The catching of this test program, installed once for the process as the program installs it. The
// test program may have been started with a stop signal ignored or blocked (a background job of a
// script ignores SIGINT), which the catching would leave so: they start from their default action and
// unblocked, as in a program started from a desktop.
int StopSignalPipe() {
  static const int readEnd = [] {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
      signal(s, SIG_DFL);
      sigaddset(&set, s);
    }
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return platform::shell::CatchStopSignals();
  }();
  return readEnd;
}

// Bytes waiting in the pipe: signals that nobody has taken yet.
int Waiting(int readEnd) {
  int bytes = -1;
  return ioctl(readEnd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

// Runs a function each time a widget hides, before anything else happens on the UI thread.
class OnHide : public QObject {
 public:
  OnHide(QWidget& widget, std::function<void()> run) : run_(std::move(run)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) run_();
    return false;
  }

 private:
  std::function<void()> run_;
};

class WindowSignalTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShortenWaits();
    box_.WriteIdentity(0, boxsim::DemoBoxIdentity());
    platform::hid::SetCurrentBackend(&gate_);
    readEnd_ = StopSignalPipe();
    ASSERT_GE(readEnd_, 0);
    platform::shell::DrainStopSignals(readEnd_);  // nothing left from an earlier case
  }

  void TearDown() override {
    gate_.Release();  // a worker held at the gate would keep the window's destruction waiting
    watcher_.reset();
    WindowTest::TearDown();
  }

  // Builds the window over the simulated box, shows it, waits until the box is read, and watches the
  // stop signals for it as the program does.
  TBLXF& CreateWithBoxAndWatch() {
    box_.SetPresent(true);
    TBLXF& form = Create();
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, 10000));
    watcher_ = std::make_unique<CloseOnSignal>(form_.get(), readEnd_);
    return form;
  }

  ProgramWriteGate gate_{box_};
  int readEnd_ = -1;
  std::unique_ptr<CloseOnSignal> watcher_;
};

TEST_F(WindowSignalTest, StopSignalsWhileTheBoxIsProgrammedCloseTheWindowOnceTheWholeImageIsWritten) {
  TBLXF& form = CreateWithBoxAndWatch();
  form.cb_Update_Mode->setCurrentIndex(0);
  emit form.cb_Update_Mode->activated(0);
  ASSERT_TRUE(form.btUpdate->isEnabled());
  std::vector<uint8_t> firmware(0x400);
  for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<uint8_t>(i * 7 + 1);
  const QString path = Path("firmware.hex");
  std::ofstream(path.toStdString(), std::ios::binary)
      << ":0000000aff\r\n" + boxlink::test::MakeHexText(0x1D000000, firmware);
  dialogs_.AnswerFile(path.toStdString());
  gate_.HoldAfter(3);  // part of the image is in the box, the rest is not
  QTest::mouseClick(form.btUpdate, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate_.Holding(); }, 10000));

  // The first signal asks for the close, which waits for the programming.
  ASSERT_EQ(raise(SIGTERM), 0);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return LogText().contains(QStringLiteral("closes when it has ended")); }, 10000));
  EXPECT_TRUE(form.isVisible());
  // A second one only asks again: taken from the pipe, the window still open, the box still being
  // programmed, and this process still running.
  ASSERT_EQ(raise(SIGINT), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Waiting(readEnd_) == 0; }, 10000));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.IsDeviceBusy());

  // The programming goes on to its end, and only then does the window close: what the box holds and
  // whether an operation runs are taken as the window hides (the window's timers run on until the
  // event loop ends, and may start another read of the box after that).
  bool closed = false;
  bool busyAtClose = true;
  std::vector<uint8_t> imageAtClose;
  OnHide onHide(form, [&] {
    closed = true;
    busyAtClose = form.IsDeviceBusy();
    imageAtClose = box_.ReadMemory(0, 0x1D000000, firmware.size());
  });
  gate_.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000));
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(busyAtClose);
  EXPECT_EQ(imageAtClose, firmware);
}

// Who owns the message box that is open when the signal comes: the window (the active window owns
// the dialogs' boxes), or nobody (a box that came up while no window of the program was active).
struct MessageBoxCase {
  bool OwnedByTheWindow;
  const char* Name;
};

class WindowSignalMessageBoxTest : public WindowSignalTest,
                                   public ::testing::WithParamInterface<MessageBoxCase> {};

TEST_P(WindowSignalMessageBoxTest, AStopSignalWhileAMessageBoxIsOpenEndsEveryLoop) {
  TBLXF& form = CreateWithBoxAndWatch();
  bool boxReturned = false;
  // Built as the dialogs build their message boxes, and run from the application's own loop.
  QTimer::singleShot(0, &form, [&] {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Corvane Updater"), QStringLiteral("A message"),
                    QMessageBox::Ok, GetParam().OwnedByTheWindow ? &form : nullptr);
    box.exec();
    boxReturned = true;
  });
  // The signal once the box runs its loop.
  bool raised = false;
  QTimer signaller;
  QObject::connect(&signaller, &QTimer::timeout, [&] {
    if (raised || QApplication::activeModalWidget() == nullptr) return;
    raised = true;
    raise(SIGTERM);
  });
  signaller.start(5);
  // A loop that still runs long after the signal is the fault this case looks for: it is ended with 1.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(30000);

  EXPECT_EQ(BoxtoolApplication::exec(), 0);
  EXPECT_TRUE(raised);
  EXPECT_TRUE(boxReturned);
  EXPECT_FALSE(form.isVisible());
}

const MessageBoxCase kMessageBoxCases[] = {{true, "OwnedByTheWindow"}, {false, "OwnedByNobody"}};

INSTANTIATE_TEST_SUITE_P(Owners, WindowSignalMessageBoxTest, ::testing::ValuesIn(kMessageBoxCases),
                         [](const ::testing::TestParamInfo<MessageBoxCase>& info) {
                           return info.param.Name;
                         });

}  // namespace
