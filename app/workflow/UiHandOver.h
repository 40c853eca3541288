#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

// The hand-over of work from a box-link worker to the UI thread: the worker waits until the UI thread
// has run the piece, so that pieces keep their order. How a piece reaches the UI thread's loop is
// given by the window (a poster); the rules of waiting and of the window going away are here, where
// tests without a window can drive them.
namespace workflow {

class UiHandOver {
 public:
  // Queues a function to the UI thread's loop; it must not run the function on the calling thread.
  using Poster = std::function<void(std::function<void()>)>;

  // Opens the hand-over: from now on work from other threads goes through poster to uiThread.
  void Open(Poster poster, std::thread::id uiThread);
  // Closes it; call on the UI thread when the window goes. Work still waiting is dropped (it never
  // runs) and its callers return at once; later calls from other threads return at once too.
  void Close();

  // Runs work on the UI thread and returns true when it ran. Called on the UI thread, or before the
  // hand-over was ever opened (no window, no loop), it runs work at once. After Close, a call from
  // another thread returns false without running work. work must stay valid until Run returns.
  bool Run(const std::function<void()>& work);

  // True on the UI thread, and before the hand-over was ever opened.
  bool OnUiThread() const;

 private:
  struct Slot {
    const std::function<void()>* Work = nullptr;
    bool Done = false;
    bool Dropped = false;
  };
  enum class Gate { NeverOpened, Open, Closed };

  mutable std::mutex lock_;
  std::condition_variable changed_;
  Gate gate_ = Gate::NeverOpened;
  Poster poster_;
  std::thread::id uiThread_;
  std::set<std::shared_ptr<Slot>> waiting_;
};

// The program's one hand-over.
UiHandOver& UiThreadHandOver();

}  // namespace workflow
