// A blocking command on a thread of its own while the calling thread pumps its events, with the
// hand-over to the calling thread working meanwhile (as the window's log lines do during a request).
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/workflow/CommandThread.h"
#include "app/workflow/UiHandOver.h"

namespace workflow::test {
namespace {

// The calling thread's events: functions posted from anywhere, run by Pump on the thread that pumps.
class EventQueue {
 public:
  void Post(std::function<void()> f) {
    {
      std::lock_guard<std::mutex> g(lock_);
      queue_.push_back(std::move(f));
    }
    changed_.notify_all();
  }
  void Wake() {
    {
      std::lock_guard<std::mutex> g(lock_);
      woken_ = true;
    }
    changed_.notify_all();
  }
  // Runs what is queued, waiting for a post or a wake while nothing is.
  void Pump() {
    std::deque<std::function<void()>> ready;
    {
      std::unique_lock<std::mutex> g(lock_);
      changed_.wait(g, [&] { return woken_ || !queue_.empty(); });
      woken_ = false;
      ready.swap(queue_);
    }
    for (auto& f : ready) f();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool woken_ = false;
};

class CommandThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handOver_.Open([this](std::function<void()> f) { events_.Post(std::move(f)); },
                   std::this_thread::get_id());
  }
  void TearDown() override { handOver_.Close(); }

  void Run(const std::function<void()>& command, const std::function<void()>& pump) {
    RunWhilePumping(command, pump, [this] { events_.Wake(); });
  }
  void Run(const std::function<void()>& command) {
    Run(command, [this] { events_.Pump(); });
  }

  EventQueue events_;
  UiHandOver handOver_;
};

TEST_F(CommandThreadTest, TheCommandRunsOnAThreadOfItsOwnAndWhatItHandsOverRunsOnThePumpingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id commandThread;
  std::vector<int> seen;  // touched only on the calling thread
  std::vector<std::thread::id> ranOn;
  bool returned = false;
  Run([&] {
    commandThread = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(handOver_.Run([&, i] {
        seen.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      }));
    }
    returned = true;
  });
  EXPECT_TRUE(returned);
  EXPECT_NE(commandThread, caller);
  ASSERT_EQ(seen.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[i], i);
  for (auto id : ranOn) EXPECT_EQ(id, caller);
}

TEST_F(CommandThreadTest, AnExceptionFromTheCommandIsRethrownOnceItsThreadHasEnded) {
  bool handedOver = false;
  EXPECT_THROW(Run([&] {
                 handOver_.Run([&] { handedOver = true; });
                 throw std::runtime_error("no answer");
               }),
               std::runtime_error);
  EXPECT_TRUE(handedOver);
}

TEST_F(CommandThreadTest, APumpThatThrowsGoesOnPumpingUntilTheCommandHasReturned) {
  int pumps = 0;
  int seen = 0;
  EXPECT_THROW(Run(
                   [&] {
                     for (int i = 0; i < 3; ++i) handOver_.Run([&] { ++seen; });
                   },
                   [&] {
                     if (pumps++ == 0) throw std::logic_error("a handler failed");
                     events_.Pump();
                   }),
               std::logic_error);
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace workflow::test
