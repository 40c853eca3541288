#include "app/workflow/UiHandOver.h"

namespace workflow {

void UiHandOver::Open(Poster poster, std::thread::id uiThread) {
  std::lock_guard<std::mutex> guard(lock_);
  poster_ = std::move(poster);
  uiThread_ = uiThread;
  gate_ = Gate::Open;
}

void UiHandOver::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  gate_ = Gate::Closed;
  for (const auto& slot : waiting_) slot->Dropped = true;
  waiting_.clear();
  changed_.notify_all();
}

bool UiHandOver::OnUiThread() const {
  std::lock_guard<std::mutex> guard(lock_);
  return gate_ == Gate::NeverOpened || std::this_thread::get_id() == uiThread_;
}

bool UiHandOver::Run(const std::function<void()>& work) {
  std::unique_lock<std::mutex> guard(lock_);
  if (gate_ == Gate::NeverOpened || std::this_thread::get_id() == uiThread_) {
    guard.unlock();
    work();
    return true;
  }
  if (gate_ == Gate::Closed) return false;
  auto slot = std::make_shared<Slot>();
  slot->Work = &work;
  waiting_.insert(slot);
  const Poster poster = poster_;
  guard.unlock();

  poster([this, slot] {
    {
      // Close runs on this same thread, so a slot found waiting here stays valid while it runs.
      std::lock_guard<std::mutex> check(lock_);
      if (slot->Dropped) return;
    }
    // Mark the slot done also when the work throws, so that the worker never waits for good.
    struct Finish {
      UiHandOver* Self;
      std::shared_ptr<Slot> S;
      ~Finish() {
        std::lock_guard<std::mutex> done(Self->lock_);
        S->Done = true;
        Self->waiting_.erase(S);
        Self->changed_.notify_all();
      }
    } finish{this, slot};
    (*slot->Work)();
  });

  guard.lock();
  changed_.wait(guard, [&] { return slot->Done || slot->Dropped; });
  return slot->Done;
}

UiHandOver& UiThreadHandOver() {
  static UiHandOver handOver;
  return handOver;
}

}  // namespace workflow
