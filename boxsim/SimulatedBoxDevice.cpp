/*
 * Carries out transfers on one handle: it checks the direction and the arguments itself, then
 * passes the call to the core with the generation the handle was opened on. Without a core it acts
 * as an interface that accepts reports and never answers.
 */
#include "boxsim/SimulatedBoxDevice.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace boxsim {

using platform::hid::kOk;
using platform::hid::kPending;
using platform::hid::kReportSize;
using platform::hid::OpenMode;

SimulatedBoxDevice::SimulatedBoxDevice(std::shared_ptr<BoxCore> core, int64_t generation, OpenMode mode)
    : core_(std::move(core)), generation_(generation), mode_(mode) {
  // Attached at opening, so that replies sent before the first Read are queued for this handle.
  if (core_ && mode_ == OpenMode::Read) reader_ = core_->AttachReader();
}

SimulatedBoxDevice::~SimulatedBoxDevice() {
  if (reader_) core_->DetachReader(reader_);
}

int SimulatedBoxDevice::Write(const uint8_t* data, size_t length) {
  if (mode_ != OpenMode::Write) return EBADF;
  if (data == nullptr || length != kReportSize) return EINVAL;
  if (!core_) return kOk;  // an inert interface swallows what it is sent
  return core_->Write(generation_, data, length);
}

int SimulatedBoxDevice::Read(uint8_t* out, size_t capacity, int timeoutMs) {
  if (mode_ != OpenMode::Read) return EBADF;
  if (out == nullptr || capacity < kReportSize) return EINVAL;
  if (!core_) {
    // An inert interface never sends a report.
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    if (timeoutMs < 0) {
      // Never returns: with no time limit and no reply to come, the calling thread stays here.
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    return kPending;
  }
  // reader_ is set here, since a read handle with a core attaches its queue in the constructor.
  return core_->Read(generation_, *reader_, out, timeoutMs);
}

}  // namespace boxsim
