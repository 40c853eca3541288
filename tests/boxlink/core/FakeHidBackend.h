/*
 * An in-memory HID backend that lets a test play the box. The test queues replies and switches
 * presence on the backend, while the Device objects handed out by Open record writes and take
 * replies from the same lists under one mutex. Replies are served first in, first out and are not
 * matched to the reports written, so the test must queue them in the order the code will read
 * them.
 */
#pragma once

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid/HidDevice.h"

namespace boxlink::test {

// A small HID backend for the object and discovery tests: a list of interfaces, a switch for the box's
// presence, every report written recorded, and replies that the test queues by hand.
class FakeHidBackend final : public platform::hid::HidBackend {
 public:
  using Report = std::vector<uint8_t>;

  bool EnumerationAvailable() override { return enumerationAvailable; }
  std::vector<platform::hid::HidInterface> Enumerate() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return interfaces;
  }
  // The open mode is ignored. An unknown path and an absent box both give null and ENODEV, and
  // error may be null.
  std::unique_ptr<platform::hid::HidDevice> Open(const std::string& path, platform::hid::OpenMode,
                                                 uint32_t* error) override {
    std::lock_guard<std::mutex> lock(mutex_);
    bool known = false;
    for (const auto& i : interfaces) known = known || i.Path == path;
    if (!present || !known) {
      if (error) *error = ENODEV;
      return nullptr;
    }
    if (error) *error = 0;
    return std::make_unique<Device>(*this);
  }

  void SetPresent(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    present = on;
  }
  void QueueReply(Report reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pads a short reply with zeros or cuts a long one to the report size, so that Read can copy
    // up to a full report without checking its length.
    reply.resize(platform::hid::kReportSize);
    replies_.push_back(std::move(reply));
    cv_.notify_all();
  }
  std::vector<Report> Written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }
  // Command bytes (byte 1) of every report written, in order.
  std::vector<uint8_t> Commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t> out;
    // Relies on each written report having at least two bytes.
    for (const Report& r : written_) out.push_back(r[1]);
    return out;
  }

  bool enumerationAvailable = true;
  // Open to the tests without the mutex, so fill it before another thread uses the backend.
  std::vector<platform::hid::HidInterface> interfaces;

 private:
  class Device final : public platform::hid::HidDevice {
   public:
    explicit Device(FakeHidBackend& owner) : owner_(owner) {}
    int Write(const uint8_t* data, size_t length) override {
      std::lock_guard<std::mutex> lock(owner_.mutex_);
      // A write to an absent box fails before it is recorded, so Written lists successful writes
      // only.
      if (!owner_.present) return ENODEV;
      owner_.written_.emplace_back(data, data + length);
      return platform::hid::kOk;
    }
    int Read(uint8_t* out, size_t capacity, int timeoutMs) override {
      std::unique_lock<std::mutex> lock(owner_.mutex_);
      auto ready = [&] { return !owner_.replies_.empty() || !owner_.present; };
      // A negative timeout waits without limit.
      if (timeoutMs < 0) {
        owner_.cv_.wait(lock, ready);
      } else {
        owner_.cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
      }
      // Absence is checked first, so replies still queued are not delivered once the box is gone.
      // A wait that ends with neither condition met reports kPending.
      if (!owner_.present) return ENODEV;
      if (owner_.replies_.empty()) return platform::hid::kPending;
      std::memcpy(out, owner_.replies_.front().data(), std::min(capacity, platform::hid::kReportSize));
      owner_.replies_.pop_front();
      return platform::hid::kOk;
    }

   private:
    // The backend has to outlive the devices it opened.
    FakeHidBackend& owner_;
  };

  // Mutable so that the const accessors can lock it.
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool present = true;
  std::vector<Report> written_;
  std::deque<Report> replies_;
};

}  // namespace boxlink::test
