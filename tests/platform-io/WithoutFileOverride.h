#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

namespace platform::test {

// Runs fn on a new thread that has given up the right to ignore file permissions. Tests run as root
// on the build machines, and root writes into a folder of mode 0555 as if it were open; capabilities
// belong to one thread on Linux, so dropping them there leaves the rest of the test process as it is.
// Returns whether a probe file could still be created in readOnlyFolder on that thread (false is what
// a test of a read-only folder needs to see before it believes its own result).
inline bool RunWithoutFileOverride(const std::string& readOnlyFolder, const std::function<void()>& fn) {
  bool probeCreated = true;
  std::thread worker([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) == 0) {
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
      ::syscall(SYS_capset, &header, data);
    }
    const std::string probe = readOnlyFolder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    probeCreated = fd >= 0;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
    }
    fn();
  });
  worker.join();
  return probeCreated;
}

}  // namespace platform::test
