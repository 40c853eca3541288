// The log: LogMessage into the window, the hand-over from a worker thread, saving and clearing.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <thread>

#include "app/BoxtoolApplication.h"
#include "app/LogMessage.h"
#include "app/UiHandOver.h"
#include "tables/MessageTable.h"
#include "tests/app/WindowFixture.h"

namespace {

using Kind = platform::dialogs::ScriptedDialogs::Kind;

// Checks the path of a log line from LogMessage to the text the window shows and the file it
// saves. Each log test starts from an emptied log, so it can compare the whole text exactly. The
// worker tests must keep the UI thread processing events until the worker sets its flag, and join
// it only then. The saving tests queue the scripted dialog's answer before they start the save.
// The last test sends events to a failing object and reads the error dialogs that result.
class LogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Create();
    // A new window logs start-up lines of its own, which would spoil the exact comparisons.
    form_->Log->clear();
  }

  // Pumps the UI thread's events until done is set (a worker waits on the UI thread meanwhile).
  static bool PumpUntil(const std::atomic<bool>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Reads the flag once more, so a worker that finishes just as the 10 s run out still counts as
    // finished.
    return done;
  }
};

TEST_F(LogTest, LinesFollowTheVerbosity) {
  LogMessage(4, "test line");
  EXPECT_TRUE(LogText().isEmpty());
  form_->State.LogLevel = 8;
  // The same line was dropped at the fixture's starting level and passes at 8.
  LogMessage(4, "test line");
  LogMessage(1, "error", 13, 1);
  // The third argument is appended in brackets and the fourth indents: 13 and 1 give two spaces,
  // the text and " [13]".
  EXPECT_EQ(LogText(), QStringLiteral("test line\n  error [13]"));
}

TEST_F(LogTest, LineBreaksInTheTextStartNewLines) {
  LogMessage(3, "\r\nWelcome\r\n");
  LogMessage(3, "one\ntwo\rthree");
  // The first call makes three lines, an empty one, "Welcome" and another empty one. CR LF counts
  // as one break, a lone LF or CR as one each.
  EXPECT_EQ(LogText(), QStringLiteral("\nWelcome\n\none\ntwo\nthree"));
}

TEST_F(LogTest, SpanishTextShowsItsAccents) {
  MessageLanguage = 1;
  LogMessage(1, MessageText(6));
  // The language is shared by the whole program, so it goes back to 0 for the tests that follow.
  MessageLanguage = 0;
  EXPECT_EQ(LogText(), QString::fromUtf8("¡Dispositivo no conectado!"));
}

TEST_F(LogTest, WithoutAWindowLinesAreDropped) {
  form_.reset();
  ASSERT_EQ(FormInstance, nullptr);
  LogMessage(1, "nobody reads this");
  // The line went nowhere: it is not kept for the next window either.
  Create();
  EXPECT_FALSE(LogText().isEmpty());  // the new window's own start-up lines
  EXPECT_FALSE(LogText().contains(QStringLiteral("nobody reads this"))) << LogText().toStdString();
}

TEST_F(LogTest, WorkerLinesAreAppendedOnTheUiThreadBeforeTheCallReturns) {
  std::atomic<bool> done{false};
  // Stays -1 if the handed-over function never runs, which the check for 1 then reports.
  int linesSeenAfterFirst = -1;
  bool appendRanOnUiThread = false;
  std::thread worker([&] {
    LogMessage(3, "worker 1", 0, 1);
    // Runs on the UI thread: the first line must already stand.
    RunOnUiThread([&] {
      linesSeenAfterFirst = form_->Log->blockCount();
      appendRanOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    LogMessage(3, "worker 2", 5);
    done = true;
  });
  const bool finished = PumpUntil(done);
  // The worker uses this function's locals by reference, so it is joined before the ASSERT, which
  // may return early.
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(linesSeenAfterFirst, 1);
  EXPECT_TRUE(appendRanOnUiThread);
  EXPECT_EQ(LogText(), QStringLiteral("  worker 1\nworker 2 [5]"));
}

TEST_F(LogTest, LinesFromWorkerAndUiThreadKeepTheirOrder) {
  std::atomic<bool> done{false};
  LogMessage(3, "ui before");
  std::thread worker([&] {
    // Each call hands its line to the UI thread and returns once it is appended, so w0 to w19
    // cannot overtake one another.
    for (int i = 0; i < 20; ++i) LogMessage(3, "w" + std::to_string(i));
    done = true;
  });
  const bool finished = PumpUntil(done);
  worker.join();
  ASSERT_TRUE(finished);
  LogMessage(3, "ui after");
  QStringList expected{"ui before"};
  for (int i = 0; i < 20; ++i) expected << QStringLiteral("w%1").arg(i);
  expected << "ui after";
  EXPECT_EQ(LogText(), expected.join('\n'));
}

TEST_F(LogTest, SavingWritesEveryLineUnderTheExactName) {
  LogMessage(3, "\r\nWelcome\r\n");
  LogMessage(1, "error", 7);
  const QString name = Path("workshop-log");  // no extension: none is added
  dialogs_.AnswerFile(name.toStdString());
  form_->pmiSaveLog->trigger();

  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].kind, Kind::Save);
  EXPECT_EQ(dialogs_.asked()[0].filter, "Log (*.log)|*.log|All files (*.*)|*.*");
  EXPECT_TRUE(dialogs_.asked()[0].promptOverwrite);
  QFile saved(name);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Four log lines, each ended by CR LF: empty, "Welcome", empty, "error [7]".
  EXPECT_EQ(saved.readAll(), QByteArray("\r\nWelcome\r\n\r\nerror [7]\r\n"));
  EXPECT_FALSE(QFile::exists(name + ".log"));
  // This line is logged after the file is written, so the bytes compared above do not hold it.
  EXPECT_TRUE(LogText().endsWith(QStringLiteral("\nFile created")));
}

TEST_F(LogTest, SavingReplacesAnExistingFile) {
  const QString name = Path("old.log");
  {
    // The inner block closes the file, so its content is on disk before the save opens the same
    // name.
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer log that must not survive\r\n");
  }
  LogMessage(3, "new");
  dialogs_.AnswerFile(name.toStdString());
  form_->pmiSaveLogClick(nullptr);
  QFile saved(name);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The old content is far longer than these 5 bytes, so a save that did not truncate would leave
  // a tail.
  EXPECT_EQ(saved.readAll(), QByteArray("new\r\n"));
}

TEST_F(LogTest, CancelledSaveDoesNothing) {
  LogMessage(3, "kept");
  dialogs_.AnswerFileCancel();
  form_->pmiSaveLogClick(nullptr);
  EXPECT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(LogText(), QStringLiteral("kept"));
}

TEST_F(LogTest, EmptyNameIsReportedAsNotCreated) {
  // An empty name differs from a cancel: the cancel logs nothing, this logs an error.
  dialogs_.AnswerFile("");
  form_->pmiSaveLogClick(nullptr);
  EXPECT_EQ(LogText(), QStringLiteral("Error creating file"));
}

TEST_F(LogTest, FailedSaveIsReportedAndTheLogStays) {
  LogMessage(3, "kept");
  const QString name = Path("no-such-folder/log.log");
  dialogs_.AnswerFile(name.toStdString());
  form_->pmiSaveLogClick(nullptr);
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_EQ(LogText(), QStringLiteral("kept\nError creating file"));
}

TEST_F(LogTest, ClearEmptiesTheLog) {
  LogMessage(3, "one");
  LogMessage(3, "two");
  form_->Clear1->trigger();
  EXPECT_TRUE(LogText().isEmpty());
  LogMessage(3, "after");
  // The first line after clearing starts the text, with no line break before it.
  EXPECT_EQ(LogText(), QStringLiteral("after"));
}

// An object whose event handler fails, as a handler whose number conversion throws.
class FailingObject : public QObject {
 public:
  bool throwStd = true;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (throwStd) throw std::invalid_argument("'1.x' is not a valid integer value");
    // Not a std::exception, so there is no text to show and the second dialog's text is empty.
    throw 42;
  }
};

TEST_F(LogTest, ExceptionsOfEventHandlersAreShownAndTheProgramGoesOn) {
  FailingObject object;
  QEvent event(QEvent::User);
  // sendEvent delivers at once, so an exception that got through would end the test here, before
  // the second send.
  QCoreApplication::sendEvent(&object, &event);
  object.throwStd = false;
  QCoreApplication::sendEvent(&object, &event);
  ASSERT_EQ(dialogs_.asked().size(), 2u);
  EXPECT_EQ(dialogs_.asked()[0].kind, Kind::Message);
  EXPECT_EQ(dialogs_.asked()[0].icon, platform::dialogs::Icon::Error);
  EXPECT_EQ(dialogs_.asked()[0].text, "'1.x' is not a valid integer value");
  EXPECT_EQ(dialogs_.asked()[1].text, "");
}

}  // namespace
