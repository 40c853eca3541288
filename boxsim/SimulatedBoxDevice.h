#pragma once

#include <cstdint>
#include <memory>

#include "boxsim/BoxCore.h"
#include "platform/hid/HidDevice.h"

namespace boxsim {

// One open handle on the simulated box (or, with a null core, an inert handle on one of the other
// listed interfaces). A read handle keeps its own reply queue in the box for as long as it is
// open. The handle belongs to the enumeration it was opened on: once the box has left the bus,
// every transfer returns ENODEV.
class SimulatedBoxDevice final : public platform::hid::HidDevice {
 public:
  SimulatedBoxDevice(std::shared_ptr<BoxCore> core, int64_t generation, platform::hid::OpenMode mode);
  ~SimulatedBoxDevice() override;

  int Write(const uint8_t* data, size_t length) override;
  int Read(uint8_t* out, size_t capacity, int timeoutMs) override;

 private:
  std::shared_ptr<BoxCore> core_;
  int64_t generation_;
  platform::hid::OpenMode mode_;
  std::shared_ptr<BoxCore::ReaderQueue> reader_;
};

}  // namespace boxsim
