/*
 * Models a target's memory as separate byte buffers, one for each configured region. Reads, writes
 * and fills go through ForEachRun, which converts the device address to a byte address and splits
 * the run at region borders. The erase operations derive their limits from the end of region 0.
 */
#include "boxsim/BoxMemory.h"

#include <algorithm>
#include <cstring>

namespace boxsim {

namespace {
constexpr uint8_t kConfigurationRegion = 3;
constexpr uint32_t kSettingsBlockAddresses = 0x1000;
}  // namespace

BoxMemory::BoxMemory(const TargetConfig& config)
    : config_(config), bytesPerAddress_(config.Family == 2 ? 2 : 1) {
  for (const BoxRegion& r : config_.Regions) {
    Area area;
    // Widened to 64 bits first, so doubling a high address cannot overflow.
    area.FirstByte = uint64_t{r.Address} * bytesPerAddress_;
    area.Bytes.assign(size_t{r.Size} * bytesPerAddress_, 0xFF);
    areas_.push_back(std::move(area));
  }
}

uint64_t BoxMemory::End() const {
  if (config_.Regions.empty()) return 0;
  return uint64_t{config_.Regions[0].Address} + config_.Regions[0].Size;
}

uint32_t BoxMemory::BlockBelowEnd(uint32_t distance) const {
  const uint64_t e = End();
  if (e < distance) return 0;
  // With E = 0x10000, a distance of 0x3000 gives 0xD000.
  return static_cast<uint32_t>(std::min<uint64_t>(e - distance, UINT32_MAX));
}

int BoxMemory::Find(uint64_t b) const {
  for (size_t i = 0; i < areas_.size(); ++i)
    if (b >= areas_[i].FirstByte && b - areas_[i].FirstByte < areas_[i].Bytes.size())
      return static_cast<int>(i);
  return -1;
}

// Calls fn(area index or -1, offset in the area, offset in the run, length) for the maximal pieces
// of the run that lie in one area (or in none, one byte at a time).
template <typename Fn>
void BoxMemory::ForEachRun(uint32_t address, size_t count, Fn fn) const {
  const uint64_t first = uint64_t{address} * bytesPerAddress_;
  size_t done = 0;
  while (done < count) {
    const uint64_t b = first + done;
    const int i = Find(b);
    if (i < 0) {
      fn(-1, size_t{0}, done, size_t{1});
      ++done;
      continue;
    }
    const Area& a = areas_[i];
    const size_t offset = static_cast<size_t>(b - a.FirstByte);
    // Stops at the end of the area or of the run, whichever comes first; the next pass looks up
    // the following byte afresh, so a run may cross into an adjacent region.
    const size_t n = std::min(count - done, a.Bytes.size() - offset);
    fn(i, offset, done, n);
    done += n;
  }
}

void BoxMemory::Read(uint32_t address, uint8_t* out, size_t count) const {
  ForEachRun(address, count, [&](int i, size_t offset, size_t at, size_t n) {
    if (i < 0)
      std::memset(out + at, 0xFF, n);
    else
      std::memcpy(out + at, areas_[i].Bytes.data() + offset, n);
  });
}

void BoxMemory::Write(uint32_t address, const uint8_t* in, size_t count) {
  ForEachRun(address, count, [&](int i, size_t offset, size_t at, size_t n) {
    if (i >= 0) std::memcpy(areas_[i].Bytes.data() + offset, in + at, n);
  });
}

void BoxMemory::Fill(uint32_t address, size_t count, uint8_t value) {
  ForEachRun(address, count, [&](int i, size_t offset, size_t, size_t n) {
    if (i >= 0) std::memset(areas_[i].Bytes.data() + offset, value, n);
  });
}

void BoxMemory::EraseProgramMemory() {
  if (config_.Regions.empty()) return;
  const uint64_t limit = ProgramLimit();
  for (size_t i = 0; i < config_.Regions.size(); ++i) {
    const BoxRegion& r = config_.Regions[i];
    // If E lies below 0x3000 the limit is 0, so each region is skipped and nothing is erased.
    if (r.Type == kConfigurationRegion || r.Address >= limit) continue;
    // A region reaching past the limit is cleared in part: for 0 to 0x10000, addresses below
    // 0xD000 are erased, including the version block at 0xC000, while the identity and settings
    // blocks survive.
    const uint64_t end = std::min<uint64_t>(uint64_t{r.Address} + r.Size, limit);
    const size_t bytes = static_cast<size_t>((end - r.Address) * bytesPerAddress_);
    std::memset(areas_[i].Bytes.data(), 0xFF, bytes);
  }
}

void BoxMemory::EraseSettingsBlock() {
  // SettingsBlock would return 0 here, and the fill would then wipe memory from address 0.
  if (End() < kSettingsBlockAddresses) return;
  Fill(SettingsBlock(), size_t{kSettingsBlockAddresses} * bytesPerAddress_, 0xFF);
}

}  // namespace boxsim
