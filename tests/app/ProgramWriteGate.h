#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "boxlink/BootCommands.h"
#include "platform/hid/HidDevice.h"

// A HID backend in front of another (the simulated box) that can hold the box link's programming in
// the middle of an image: once armed, the ProgramData report (target 0) after the given number of them
// waits before it reaches the box until the test releases it. So a test knows a programming operation
// is running, and that it cannot end, for as long as it likes. Every other report and every read
// passes at once. All members may be used from any thread.
class ProgramWriteGate final : public platform::hid::HidBackend {
 public:
  explicit ProgramWriteGate(platform::hid::HidBackend& box) : box_(box) {}
  ~ProgramWriteGate() override { Release(); }

  bool EnumerationAvailable() override { return box_.EnumerationAvailable(); }
  std::vector<platform::hid::HidInterface> Enumerate() override { return box_.Enumerate(); }
  std::unique_ptr<platform::hid::HidDevice> Open(const std::string& path, platform::hid::OpenMode mode,
                                                 uint32_t* error) override {
    std::unique_ptr<platform::hid::HidDevice> device = box_.Open(path, mode, error);
    if (!device) return nullptr;
    return std::make_unique<Device>(*this, std::move(device));
  }

  // Lets passing ProgramData reports through, then holds the next one.
  void HoldAfter(int passing) {
    std::lock_guard lock(mutex_);
    armed_ = true;
    passing_ = passing;
  }
  // Whether a ProgramData report is being held now.
  bool Holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  // Lets the held report and every later one through.
  void Release() {
    std::lock_guard lock(mutex_);
    armed_ = false;
    released_.notify_all();
  }

 private:
  class Device final : public platform::hid::HidDevice {
   public:
    Device(ProgramWriteGate& gate, std::unique_ptr<platform::hid::HidDevice> device)
        : gate_(gate), device_(std::move(device)) {}
    int Write(const uint8_t* data, size_t length) override {
      if (data != nullptr && length > 1 && data[1] == boxlink::CmdProgramData) gate_.PassOrHold();
      return device_->Write(data, length);
    }
    int Read(uint8_t* out, size_t capacity, int timeoutMs) override {
      return device_->Read(out, capacity, timeoutMs);
    }

   private:
    ProgramWriteGate& gate_;
    std::unique_ptr<platform::hid::HidDevice> device_;
  };

  void PassOrHold() {
    std::unique_lock lock(mutex_);
    if (!armed_) return;
    if (passing_ > 0) {
      --passing_;
      return;
    }
    holding_ = true;
    released_.wait(lock, [this] { return !armed_; });
    holding_ = false;
  }

  platform::hid::HidBackend& box_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool armed_ = false;
  int passing_ = 0;
  bool holding_ = false;
};
