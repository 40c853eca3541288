// The hand-over of work from a worker to the UI thread, with a UI loop of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/workflow/UiHandOver.h"

namespace workflow::test {
namespace {

// A UI thread: runs posted functions in order until stopped; can be held so that posts wait.
class FakeUiLoop {
 public:
  FakeUiLoop() : thread_([this] { Loop(); }) {}
  ~FakeUiLoop() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void Post(std::function<void()> f) {
    {
      std::lock_guard<std::mutex> g(lock_);
      queue_.push_back(std::move(f));
    }
    changed_.notify_all();
  }
  // Runs f on the loop's thread and waits for it.
  void RunHere(const std::function<void()>& f) {
    std::atomic<bool> done{false};
    Post([&] {
      f();
      done = true;
    });
    while (!done) std::this_thread::yield();
  }
  size_t Queued() {
    std::lock_guard<std::mutex> g(lock_);
    return queue_.size();
  }
  void Hold(bool hold) {
    {
      std::lock_guard<std::mutex> g(lock_);
      held_ = hold;
    }
    changed_.notify_all();
  }
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  void Loop() {
    std::unique_lock<std::mutex> g(lock_);
    while (true) {
      changed_.wait(g, [&] { return stop_ || (!held_ && !queue_.empty()); });
      if (stop_) return;
      auto f = std::move(queue_.front());
      queue_.pop_front();
      g.unlock();
      f();
      g.lock();
    }
  }
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  bool held_ = false;
  std::thread thread_;
};

class UiHandOverTest : public ::testing::Test {
 protected:
  void Open() {
    handOver_.Open([this](std::function<void()> f) { loop_.Post(std::move(f)); }, loop_.Id());
  }
  FakeUiLoop loop_;
  UiHandOver handOver_;
};

TEST_F(UiHandOverTest, BeforeItOpensWorkRunsAtOnceOnTheCallingThread) {
  std::thread::id ranOn;
  EXPECT_TRUE(handOver_.Run([&] { ranOn = std::this_thread::get_id(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(handOver_.OnUiThread());
}

TEST_F(UiHandOverTest, WorkFromAWorkerRunsOnTheUiThreadInOrderBeforeRunReturns) {
  Open();
  EXPECT_FALSE(handOver_.OnUiThread());
  std::vector<int> seen;  // touched only on the UI thread
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(handOver_.Run([&] {
        seen.push_back(i);
        threads.push_back(std::this_thread::get_id());
      }));
      // Run returned: the piece has run; its effect is visible to the worker.
      ASSERT_EQ(seen.size(), static_cast<size_t>(i + 1));
    }
  });
  worker.join();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
  for (auto id : threads) EXPECT_EQ(id, loop_.Id());
}

TEST_F(UiHandOverTest, OnTheUiThreadWorkRunsAtOnce) {
  Open();
  bool ranInline = false;
  loop_.RunHere([&] {
    EXPECT_TRUE(handOver_.OnUiThread());
    bool ran = false;
    handOver_.Run([&] { ran = true; });
    ranInline = ran;  // no wait for the loop, which is busy running this
  });
  EXPECT_TRUE(ranInline);
}

TEST_F(UiHandOverTest, ClosingDropsWaitingWorkAndLaterCallsReturnAtOnce) {
  Open();
  loop_.Hold(true);
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker([&] { result = handOver_.Run([&] { ran = true; }) ? 1 : 0; });
  while (loop_.Queued() == 0) std::this_thread::yield();
  // Released before any close, the queued piece runs and its worker returns.
  loop_.Hold(false);
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_EQ(result, 1);

  loop_.Hold(true);
  ran = false;
  std::thread late([&] { result = handOver_.Run([&] { ran = true; }) ? 1 : 0; });
  while (loop_.Queued() == 0) std::this_thread::yield();
  handOver_.Close();  // from the test thread, standing in for the UI thread's last act
  late.join();
  EXPECT_EQ(result, 0) << "the waiting worker returned without its piece";
  loop_.Hold(false);
  loop_.RunHere([] {});
  EXPECT_FALSE(ran) << "a dropped piece never runs";

  EXPECT_FALSE(handOver_.Run([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST_F(UiHandOverTest, AReopenedHandOverServesANewWindow) {
  Open();
  handOver_.Close();
  Open();
  std::atomic<bool> ran{false};
  std::thread worker([&] { EXPECT_TRUE(handOver_.Run([&] { ran = true; })); });
  worker.join();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace workflow::test
