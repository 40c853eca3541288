/*
 * Gives the simulated box its public face: nearly every call goes straight to a BoxCore, which
 * holds the box's state, while this class keeps only a copy of the path. Open turns a path into a
 * handle that shares ownership of the core and remembers the enumeration it was opened on. The
 * default configuration and the writing of an identity into a target's memory are also put
 * together here.
 */
#include "boxsim/SimulatedBox.h"

#include <cerrno>

#include "boxsim/BoxCore.h"
#include "boxsim/SimulatedBoxDevice.h"
#include "platform/install/InstallationSettings.h"

namespace boxsim {

BoxConfig DefaultBoxConfig() {
  BoxConfig config;
  TargetConfig target;
  target.BytesPerPacket = 48;
  target.Family = 3;
  // Region 0 must come first, because the memory map is counted back from its end: 0x1D000000 +
  // 0x80000 = 0x1D080000 at one byte per address. The second region has type 3, configuration,
  // which the Erase command spares.
  target.Regions = {{1, 0x1D000000, 0x80000}, {3, 0x1FC02FF0, 0x10}};
  config.Targets = {target, target};
  const boxtool::InstallationSettings& settings = boxtool::BuiltInInstallationSettings();
  config.KeyA = settings.BoxReadKey;
  config.KeyB = settings.BoxWriteKey;
  return config;
}

SimulatedBox::SimulatedBox(BoxConfig config) : path_(config.Path) {
  // The initialiser list has already copied the path, so the configuration can be moved from here.
  // Creating the core in that list would move it too early, since core_ is declared before path_
  // and is initialised first.
  core_ = std::make_shared<BoxCore>(std::move(config));
}

// Drops only this object's share of the core; handles still open keep it alive.
SimulatedBox::~SimulatedBox() = default;

bool SimulatedBox::EnumerationAvailable() {
  return core_->EnumerationAvailable();
}

std::vector<platform::hid::HidInterface> SimulatedBox::Enumerate() {
  return core_->Enumerate();
}

std::unique_ptr<platform::hid::HidDevice> SimulatedBox::Open(const std::string& path,
                                                             platform::hid::OpenMode mode, uint32_t* error) {
  std::unique_ptr<platform::hid::HidDevice> device;
  if (path == path_) {
    // A negative generation means that the box cannot be opened now; device then stays null and
    // the caller gets ENODEV.
    const int64_t generation = core_->OpenGeneration();
    if (generation >= 0) device = std::make_unique<SimulatedBoxDevice>(core_, generation, mode);
  } else if (core_->IsOtherInterface(path)) {
    // The null core makes an inert handle, whose generation is never looked at.
    device = std::make_unique<SimulatedBoxDevice>(nullptr, 0, mode);
  }
  // Written on success too, so a caller's old error value does not linger.
  if (error != nullptr) *error = device ? 0 : ENODEV;
  return device;
}

void SimulatedBox::SetEnumerationAvailable(bool available) {
  core_->SetEnumerationAvailable(available);
}
void SimulatedBox::SetPresent(bool present) {
  core_->SetPresent(present);
}
bool SimulatedBox::IsOnBus() const {
  return core_->IsOnBus();
}
int SimulatedBox::EnumerationCount() const {
  return core_->EnumerationCount();
}
BoxMode SimulatedBox::Mode() const {
  return core_->Mode();
}
void SimulatedBox::SetMode(BoxMode mode) {
  core_->SetMode(mode);
}
std::string SimulatedBox::HardwareId() const {
  return core_->HardwareId();
}

uint8_t SimulatedBox::BytesPerAddress(int target) const {
  return core_->BytesPerAddress(target);
}
uint32_t SimulatedBox::VersionBlock(int target) const {
  // The offset counts back from the end of region 0 in address units: with the default regions
  // 0x1D080000 - 0x4000 = 0x1D07C000.
  return core_->Block(target, 0x4000);
}
uint32_t SimulatedBox::ProgramLimit(int target) const {
  return core_->Block(target, 0x3000);
}
uint32_t SimulatedBox::IdentityBlock(int target) const {
  return core_->Block(target, 0x2000);
}
uint32_t SimulatedBox::SettingsBlock(int target) const {
  return core_->Block(target, 0x1000);
}

std::vector<uint8_t> SimulatedBox::ReadMemory(int target, uint32_t address, size_t count) const {
  return core_->ReadMemory(target, address, count);
}

void SimulatedBox::WriteMemory(int target, uint32_t address, const std::vector<uint8_t>& bytes) {
  // The size is in bytes, not addresses: on a family 2 target 8 bytes fill 4 addresses.
  core_->WriteMemory(target, address, bytes.data(), bytes.size());
}

void SimulatedBox::FillMemory(int target, uint32_t address, size_t count, uint8_t value) {
  core_->FillMemory(target, address, count, value);
}

// The version block lies below the programming limit, so a later Erase command clears it, while
// the identity block above the limit survives. The settings block is not touched.
void SimulatedBox::WriteIdentity(int target, const BoxIdentity& identity) {
  WriteMemory(target, VersionBlock(target), VersionBlockBytes(identity));
  WriteMemory(target, IdentityBlock(target), IdentityBlockBytes(identity));
}

std::vector<ReceivedReport> SimulatedBox::Received() const {
  return core_->Received();
}
size_t SimulatedBox::ReceivedCount() const {
  return core_->ReceivedCount();
}
void SimulatedBox::ClearReceived() {
  core_->ClearReceived();
}
int SimulatedBox::MostGetDataOutstanding() const {
  return core_->MostGetDataOutstanding();
}
int SimulatedBox::BlockedReads() const {
  return core_->BlockedReads();
}

void SimulatedBox::SetAnswering(bool answering) {
  core_->SetAnswering(answering);
}
void SimulatedBox::SetReplyDelay(std::chrono::microseconds delay) {
  core_->SetReplyDelay(delay);
}
void SimulatedBox::SetReplyOrder(ReplyOrder order) {
  core_->SetReplyOrder(order);
}
void SimulatedBox::SetFullSpeedTiming(bool on) {
  core_->SetFullSpeedTiming(on);
}
void SimulatedBox::ScheduleFault(BoxFault fault, size_t afterReports) {
  core_->ScheduleFault(fault, afterReports);
}

}  // namespace boxsim
