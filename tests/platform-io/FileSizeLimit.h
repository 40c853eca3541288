#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace platform::test {

// Lowers the file-size limit of this process for one scope, so that writes past it fail as they do on
// a full disk (SIGXFSZ is ignored meanwhile, else the limit would end the process).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    applied_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  bool Applied() const { return applied_; }

 private:
  rlimit saved_{};
  bool applied_ = false;
  sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace platform::test
