/*
 * Simulates a USB HID box in memory, so that host code can enumerate it, open it and exchange
 * reports without hardware. Write checks and records a report, HandleLocked carries it out on the
 * memory of the addressed target, and SendReplyLocked stamps a ready time on the reply and queues
 * a copy for each attached reader, from which Read takes it. Leaving or rejoining the bus raises
 * generation_, which cuts off handles opened earlier. Methods ending in Locked expect the caller
 * to hold mutex_, which is not recursive, so they must not call the public methods that lock it.
 */
#include "boxsim/BoxCore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "boxlink/crypto/Aes128.h"

namespace boxsim {

namespace {

using platform::hid::kOk;
using platform::hid::kPending;
using platform::hid::kReportSize;

// The box's commands (target 0 codes; target 1 adds kTargetOffset, except kCommand50).
constexpr uint8_t kQuery = 0x01;
constexpr uint8_t kErase = 0x02;
constexpr uint8_t kProgramData = 0x03;
constexpr uint8_t kProgramComplete = 0x04;
constexpr uint8_t kGetData = 0x05;
constexpr uint8_t kReset = 0x06;
constexpr uint8_t kEraseUserData = 0x09;
constexpr uint8_t kSettingsData = 0x10;
constexpr uint8_t kRestart = 0x12;
constexpr uint8_t kCommand50 = 0x50;
constexpr uint8_t kTargetOffset = 0x20;

// Report bytes: command, address, count, data.
constexpr size_t kCommandByte = 1;
constexpr size_t kAddressByte = 2;
constexpr size_t kCountByte = 6;
constexpr size_t kDataByte = 7;
constexpr size_t kDataBytesInReport = kReportSize - kDataByte;  // 58
constexpr size_t kQueryRegionByte = 4;
constexpr size_t kRegionEntryBytes = 9;
constexpr size_t kMaxListedRegions = 4;
constexpr uint8_t kEndOfRegionList = 0xFF;
constexpr uint8_t kDataAt7PacketSize = 48;
constexpr size_t kAesBlock = 16;
constexpr auto kFrame = std::chrono::milliseconds(1);

bool IsTargetZeroCode(uint8_t c) {
  switch (c) {
    case kQuery:
    case kErase:
    case kProgramData:
    case kProgramComplete:
    case kGetData:
    case kReset:
    case kEraseUserData:
    case kSettingsData:
    case kRestart:
    case kCommand50:
      return true;
    default:
      return false;
  }
}

// Splits byte 1 into target and command code; false for codes the box does not know.
bool DecodeCommand(uint8_t byte, int& target, uint8_t& code) {
  if (IsTargetZeroCode(byte)) {
    target = 0;
    code = byte;
    return true;
  }
  // Example: 0x25 gives target 1 and code 0x05 (GetData). 0x70 would be 0x50 on target 1, which
  // does not exist, so it counts as unknown.
  if (byte >= kTargetOffset && byte != kCommand50 + kTargetOffset && IsTargetZeroCode(byte - kTargetOffset)) {
    target = 1;
    code = static_cast<uint8_t>(byte - kTargetOffset);
    return true;
  }
  // An unknown byte is still reported, as target 0 with the raw value, because Write records it.
  target = 0;
  code = byte;
  return false;
}

uint32_t GetLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

BoxCore::BoxCore(BoxConfig config)
    : path_(config.Path),
      others_(config.OtherInterfaces),
      keyA_(config.KeyA),
      keyB_(config.KeyB),
      applicationPid_(config.ApplicationPid),
      reenumerateGap_(config.ReenumerateGap),
      memory_{BoxMemory(config.Targets[0]), BoxMemory(config.Targets[1])},
      present_(config.Present),
      mode_(config.Mode),
      enumerations_(config.Present ? 1 : 0) {
  // Patches are applied in list order, so a later one wins where two overlap. Those for a target
  // other than 0 or 1 are skipped.
  for (const MemoryPatch& patch : config.InitialMemory)
    if (patch.Target == 0 || patch.Target == 1)
      memory_[patch.Target].Write(patch.Address, patch.Bytes.data(), patch.Bytes.size());
}

// --- enumeration and opening ---------------------------------------------------------------------

bool BoxCore::EnumerationAvailable() {
  std::lock_guard lock(mutex_);
  return enumerationAvailable_;
}

void BoxCore::SetEnumerationAvailable(bool available) {
  std::lock_guard lock(mutex_);
  enumerationAvailable_ = available;
}

bool BoxCore::OnBusLocked(Clock::time_point now) const {
  // A default offBusUntil_ is the clock's epoch, which means that no gap is running.
  return present_ && now >= offBusUntil_;
}

bool BoxCore::AliveLocked(int64_t generation) const {
  // The generation must match as well as the presence: a handle opened before a re-enumeration
  // stays dead after the gap has ended and has to be opened again.
  return generation == generation_ && OnBusLocked(Clock::now());
}

std::vector<platform::hid::HidInterface> BoxCore::Enumerate() {
  std::lock_guard lock(mutex_);
  std::vector<platform::hid::HidInterface> list;
  if (!enumerationAvailable_) return list;
  list = others_;
  if (OnBusLocked(Clock::now())) list.push_back({HardwareIdLocked(), path_});
  return list;
}

int64_t BoxCore::OpenGeneration() {
  std::lock_guard lock(mutex_);
  return OnBusLocked(Clock::now()) ? generation_ : -1;
}

bool BoxCore::IsOtherInterface(const std::string& path) {
  // Needs no lock, since others_ is const after construction.
  return std::any_of(others_.begin(), others_.end(), [&](const auto& i) { return i.Path == path; });
}

std::shared_ptr<BoxCore::ReaderQueue> BoxCore::AttachReader() {
  auto reader = std::make_shared<ReaderQueue>();
  std::lock_guard lock(mutex_);
  // A reader receives the replies sent from here on; earlier ones are not handed to it.
  readers_.push_back(reader);
  return reader;
}

void BoxCore::DetachReader(const std::shared_ptr<ReaderQueue>& reader) {
  std::lock_guard lock(mutex_);
  std::erase(readers_, reader);
}

// --- transfers -------------------------------------------------------------------------------------

int BoxCore::Write(int64_t generation, const uint8_t* data, size_t length) {
  // A report is exactly kReportSize (65) bytes with a zero report number in byte 0. Anything else
  // is refused before it is recorded or counted towards a fault.
  if (data == nullptr || length != kReportSize || data[0] != 0) return EINVAL;
  std::unique_lock lock(mutex_);
  if (!AliveLocked(generation)) return ENODEV;
  // The record carries the time the report went out: now, or the start of its USB frame.
  Clock::time_point sent = Clock::now();
  if (fullSpeed_) {
    // One OUT report per 1 ms frame: wait for the next free frame.
    sent = std::max(sent, nextOutFrame_);
    // The frame is claimed before the lock is released, so two threads writing at once get
    // different frames: if the first goes out at 0 ms, the second goes out at 1 ms.
    nextOutFrame_ = sent + kFrame;
    // Sleeping without the lock lets reads and other writers go on meanwhile.
    lock.unlock();
    std::this_thread::sleep_until(sent);
    lock.lock();
    // The box may have gone or re-enumerated during the sleep. The report is then lost: it is
    // neither recorded nor handled.
    if (!AliveLocked(generation)) return ENODEV;
  }
  Report in;
  std::memcpy(in.data(), data, kReportSize);
  int target = 0;
  uint8_t code = 0;
  const bool known = DecodeCommand(in[kCommandByte], target, code);
  // Recorded before it is handled, so unknown commands and reports sent to a silent box show up
  // too.
  received_.push_back({target, code, in, sent});
  if (known && code == kGetData) {
    // Counted before HandleLocked runs, so that the reply has a request to settle. A request that
    // gets no reply, because the box is silent or the count is too large, stays outstanding until
    // the replies are dropped.
    ++getDataOutstanding_;
    mostGetDataOutstanding_ = std::max(mostGetDataOutstanding_, getDataOutstanding_);
  }
  // A hung box takes the report off the bus and does nothing with it.
  if (known && answering_) HandleLocked(target, code, in);
  // Counting comes after handling, so the report that triggers a fault is still carried out. If
  // that fault is Vanish, the reply just queued is dropped again.
  CountTowardsFaultsLocked();
  return kOk;
}

int BoxCore::PickLocked(ReaderQueue& reader, Clock::time_point now) const {
  // Replies become ready in order, so the ready ones are a prefix of the queue.
  int ready = 0;
  while (ready < static_cast<int>(reader.Replies.size()) && reader.Replies[ready].ReadyAt <= now) ++ready;
  if (ready == 0) return -1;
  switch (order_) {
    case ReplyOrder::InOrder:
      return 0;
    case ReplyOrder::Reverse:
      return ready - 1;
    case ReplyOrder::Swapped:
      // With replies 1 2 3 4 ready, Swapped hands out 2 1 4 3: index 1 is taken first, then the
      // one left at the front. A lone ready reply is handed out as it is.
      if (reader.TakeFirstNext || ready < 2) {
        reader.TakeFirstNext = false;
        return 0;
      }
      reader.TakeFirstNext = true;
      return 1;
  }
  return 0;
}

int BoxCore::Read(int64_t generation, ReaderQueue& reader, uint8_t* out, int timeoutMs) {
  std::unique_lock lock(mutex_);
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    // Checked again after each wake-up, before looking for a reply, so a read blocked while the
    // box leaves ends with ENODEV.
    if (!AliveLocked(generation)) return ENODEV;
    const Clock::time_point now = Clock::now();
    const int pick = PickLocked(reader, now);
    if (pick >= 0) {
      const ReaderQueue::Entry& entry = reader.Replies[pick];
      std::memcpy(out, entry.Bytes.data(), kReportSize);
      // The first handle to take a GetData reply answers its request.
      if (entry.Request != 0 && queuedGetDataReplies_.erase(entry.Request) != 0) --getDataOutstanding_;
      // Erased after the copy, since entry refers into the queue.
      reader.Replies.erase(reader.Replies.begin() + pick);
      return kOk;
    }
    // A timeout of 0 polls once and a negative one waits without limit. This test follows the
    // pick, so a reply that is ready right at the deadline is still delivered.
    if (timeoutMs == 0 || (timeoutMs > 0 && now >= deadline)) return kPending;
    // Wake when the next queued reply becomes ready, at the deadline, when a reply arrives or the
    // box goes away; a re-enumeration gap ends without a notification, so look again then too.
    Clock::time_point wake = Clock::time_point::max();
    if (!reader.Replies.empty()) wake = reader.Replies.front().ReadyAt;
    if (timeoutMs > 0) wake = std::min(wake, deadline);
    // Raised while the mutex is still held, and the wait releases it atomically. Once BlockedReads
    // shows this read, a reply sent afterwards cannot slip past it unnoticed.
    ++blockedReads_;
    if (wake == Clock::time_point::max())
      replyArrived_.wait(lock);
    else
      replyArrived_.wait_until(lock, wake);
    --blockedReads_;
  }
}

void BoxCore::SendReplyLocked(const Report& reply, uint64_t request) {
  Clock::time_point ready = Clock::now();
  // Delays add up from the previous reply rather than from now: with 2 ms, two replies sent at 0
  // ms become ready at 2 ms and 4 ms.
  if (replyDelay_.count() > 0) ready = std::max(ready, lastReplyReady_) + replyDelay_;
  if (fullSpeed_) {
    // One IN report per 1 ms frame.
    ready = std::max(ready, nextInFrame_);
    nextInFrame_ = ready + kFrame;
  }
  lastReplyReady_ = ready;
  for (const auto& reader : readers_) reader->Replies.push_back({reply, ready, request});
  // A reply that no handle receives is lost: its request stays outstanding.
  if (request != 0 && !readers_.empty()) queuedGetDataReplies_.insert(request);
  // Reads on different queues share this condition variable, and each queue has just received a
  // reply, so waking a single waiter would not do.
  replyArrived_.notify_all();
}

size_t BoxCore::MaxDataBytes(int target) const {
  // For example, packets of 48 bytes allow 48, and packets of 64 allow 58, the room left after
  // byte 7.
  return std::min<size_t>(memory_[target].Config().BytesPerPacket, kDataBytesInReport);
}

void BoxCore::HandleLocked(int target, uint8_t code, const Report& in) {
  BoxMemory& memory = memory_[target];
  const TargetConfig& config = memory.Config();
  const uint32_t address = GetLe32(&in[kAddressByte]);
  const size_t n = in[kCountByte];
  const bool dataAt7 = config.BytesPerPacket == kDataAt7PacketSize;
  // Keeps the arithmetic below in bounds: with n at most 58, kReportSize - n never falls below
  // byte 7 and the 58-byte buffer of SettingsData suffices. Commands with a larger count are
  // dropped without a reply.
  const bool countFits = n <= MaxDataBytes(target);

  switch (code) {
    case kQuery: {
      Report reply{};
      // Echoes the byte as received, so a reply from target 1 keeps its 0x20 offset.
      reply[kCommandByte] = in[kCommandByte];
      reply[2] = config.BytesPerPacket;
      reply[3] = config.Family;
      size_t at = kQueryRegionByte;
      const size_t listed = std::min(config.Regions.size(), kMaxListedRegions);
      for (size_t i = 0; i < listed; ++i, at += kRegionEntryBytes) {
        reply[at] = config.Regions[i].Type;
        PutLe32(&reply[at + 1], config.Regions[i].Address);
        PutLe32(&reply[at + 5], config.Regions[i].Size);
      }
      // The marker follows the last listed entry: two regions put it at 4 + 2 * 9 = 22, and the
      // maximum of four at 40, well inside the report.
      reply[at] = kEndOfRegionList;
      SendReplyLocked(reply);
      break;
    }
    case kErase:
      memory.EraseProgramMemory();
      break;
    case kProgramData:
      if (!countFits) break;
      // The layout depends on the target's packet size. With n = 16, the data starts at byte 7 for
      // 48-byte packets and otherwise at 65 - 16 = 49, ending with the report.
      memory.Write(address, in.data() + (dataAt7 ? kDataByte : kReportSize - n), n);
      break;
    case kProgramComplete:
      break;  // ProgramData wrote at once: nothing is pending.
    case kGetData: {
      if (!countFits) break;
      Report reply{};
      reply[kCommandByte] = in[kCommandByte];
      PutLe32(&reply[kAddressByte], address);
      reply[kCountByte] = static_cast<uint8_t>(n);
      const size_t first = dataAt7 ? kDataByte : kReportSize - n;
      memory.Read(address, reply.data() + first, n);
      // Whole groups of 16 are encrypted, and a remainder goes out as read. Right-justified with n
      // = 56, the data starts at byte 9, the groups at 49, 33 and 17, and bytes 9 to 16 stay as
      // they are.
      const size_t groups = n / kAesBlock;
      for (size_t g = 0; g < groups; ++g) {
        // Data-at-7: groups from byte 7 onward; right-justified: groups counted back from byte 64.
        uint8_t* block =
            dataAt7 ? &reply[kDataByte + g * kAesBlock] : &reply[kReportSize - (g + 1) * kAesBlock];
        boxlink::Aes128EncryptBlock(block, block, kAesBlock, keyA_.data());
      }
      SendReplyLocked(reply, ++lastGetDataRequest_);
      break;
    }
    case kReset:
      // Has an effect on target 0 in application mode alone; in update mode the box stays where it
      // is and its handles stay valid.
      if (target == 0 && mode_ == BoxMode::Application) ReenumerateLocked(BoxMode::Update);
      break;
    case kEraseUserData:
      memory.EraseSettingsBlock();
      break;
    case kSettingsData: {
      if (!countFits) break;
      uint8_t data[kDataBytesInReport];
      // Settings data starts at byte 7 in both layouts, unlike ProgramData. It is copied because
      // the report is const and decryption works in place; bytes beyond the last whole group of 16
      // are stored as sent.
      std::memcpy(data, &in[kDataByte], n);
      for (size_t g = 0; g < n / kAesBlock; ++g)
        boxlink::Aes128DecryptBlock(data + g * kAesBlock, data + g * kAesBlock, kAesBlock, keyB_.data());
      memory.Write(address, data, n);
      break;
    }
    case kRestart:
      // Unlike Reset, this re-enumerates whatever the current mode, so the sender's handle dies
      // even if the box was already in application mode.
      if (target == 0) ReenumerateLocked(BoxMode::Application);
      break;
    default:
      break;  // 0x50: nothing.
  }
}

// --- presence and mode -------------------------------------------------------------------------

void BoxCore::DropRepliesLocked() {
  for (const auto& reader : readers_) reader->Replies.clear();
  queuedGetDataReplies_.clear();
  getDataOutstanding_ = 0;
  // Wakes blocked reads so that they notice the new generation instead of sleeping on.
  replyArrived_.notify_all();
}

void BoxCore::ReenumerateLocked(BoxMode mode) {
  mode_ = mode;
  // Raised even if the gap is zero, so that open handles are cut off in that case too.
  ++generation_;
  offBusUntil_ = Clock::now() + reenumerateGap_;
  ++enumerations_;
  DropRepliesLocked();
}

void BoxCore::SetPresent(bool present) {
  std::lock_guard lock(mutex_);
  SetPresentLocked(present);
}

void BoxCore::SetPresentLocked(bool present) {
  // Repeating the current state must not raise the generation, or it would cut off open handles.
  if (present == present_) return;
  present_ = present;
  ++generation_;
  if (present) {
    // Plugging in ends a gap left over from a re-enumeration, so the box is visible at once. Mode
    // and memory survive being unplugged.
    offBusUntil_ = {};
    ++enumerations_;
    EndFaultLocked(BoxFault::Vanish);
  }
  DropRepliesLocked();
}

bool BoxCore::IsOnBus() {
  std::lock_guard lock(mutex_);
  return OnBusLocked(Clock::now());
}

int BoxCore::EnumerationCount() {
  std::lock_guard lock(mutex_);
  return enumerations_;
}

BoxMode BoxCore::Mode() {
  std::lock_guard lock(mutex_);
  return mode_;
}

void BoxCore::SetMode(BoxMode mode) {
  std::lock_guard lock(mutex_);
  ReenumerateLocked(mode);
}

std::string BoxCore::HardwareId() {
  std::lock_guard lock(mutex_);
  return HardwareIdLocked();
}

std::string BoxCore::HardwareIdLocked() const {
  if (mode_ == BoxMode::Update) return "HID\\VID_1598&PID_0001";
  char text[32];
  // The text takes 21 characters plus the terminator, as a 16-bit PID never needs more than four
  // hex digits.
  std::snprintf(text, sizeof text, "HID\\VID_04D8&PID_%04X", unsigned{applicationPid_});
  return text;
}

// --- memory ----------------------------------------------------------------------------------------

uint8_t BoxCore::BytesPerAddress(int target) {
  if (target != 0 && target != 1) return 1;
  std::lock_guard lock(mutex_);
  return memory_[target].BytesPerAddress();
}

uint32_t BoxCore::Block(int target, uint32_t distance) {
  if (target != 0 && target != 1) return 0;
  std::lock_guard lock(mutex_);
  return memory_[target].BlockBelowEnd(distance);
}

std::vector<uint8_t> BoxCore::ReadMemory(int target, uint32_t address, size_t count) {
  std::vector<uint8_t> bytes(count, 0xFF);
  if (target != 0 && target != 1) return bytes;
  std::lock_guard lock(mutex_);
  memory_[target].Read(address, bytes.data(), count);
  return bytes;
}

void BoxCore::WriteMemory(int target, uint32_t address, const uint8_t* bytes, size_t count) {
  if (target != 0 && target != 1) return;
  std::lock_guard lock(mutex_);
  // Goes straight to memory: no keys, no record and no need for the box to be on the bus. The
  // address counts device addresses but count is in bytes, so with two bytes per address, 4 bytes
  // cover 2 addresses.
  memory_[target].Write(address, bytes, count);
}

void BoxCore::FillMemory(int target, uint32_t address, size_t count, uint8_t value) {
  if (target != 0 && target != 1) return;
  std::lock_guard lock(mutex_);
  memory_[target].Fill(address, count, value);
}

// --- record and faults -----------------------------------------------------------------------------

std::vector<ReceivedReport> BoxCore::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

size_t BoxCore::ReceivedCount() {
  std::lock_guard lock(mutex_);
  return received_.size();
}

void BoxCore::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
  // Restarts the peak at the current number rather than 0, since requests still open belong to the
  // new period as well.
  mostGetDataOutstanding_ = getDataOutstanding_;
}

int BoxCore::MostGetDataOutstanding() {
  std::lock_guard lock(mutex_);
  return mostGetDataOutstanding_;
}

int BoxCore::BlockedReads() {
  std::lock_guard lock(mutex_);
  return blockedReads_;
}

void BoxCore::SetAnswering(bool answering) {
  std::lock_guard lock(mutex_);
  // Applies just to the change from silent to answering; a call while the box already answers
  // leaves an armed FallSilent countdown running.
  if (answering && !answering_) EndFaultLocked(BoxFault::FallSilent);
  answering_ = answering;
}

void BoxCore::SetReplyDelay(std::chrono::microseconds delay) {
  std::lock_guard lock(mutex_);
  // Replies already queued keep the ready time they were given.
  replyDelay_ = delay;
}

void BoxCore::SetReplyOrder(ReplyOrder order) {
  std::lock_guard lock(mutex_);
  order_ = order;
}

void BoxCore::SetFullSpeedTiming(bool on) {
  std::lock_guard lock(mutex_);
  fullSpeed_ = on;
}

void BoxCore::ScheduleFault(BoxFault fault, size_t afterReports) {
  std::lock_guard lock(mutex_);
  std::optional<size_t>& countdown = faultCountdown_[static_cast<size_t>(fault)];
  // Scheduling replaces an earlier countdown for the same fault. 0 strikes at once, and 1 strikes
  // once the next report has been handled.
  countdown.reset();
  if (afterReports == 0) {
    StrikeLocked(fault);
  } else {
    countdown = afterReports;
  }
}

void BoxCore::EndFaultLocked(BoxFault fault) {
  faultCountdown_[static_cast<size_t>(fault)].reset();
}

void BoxCore::StrikeLocked(BoxFault fault) {
  switch (fault) {
    case BoxFault::Vanish:
      SetPresentLocked(false);
      break;
    case BoxFault::FallSilent:
      // The box stays on the bus: writes still succeed and replies already queued can still be
      // read.
      answering_ = false;
      break;
  }
}

void BoxCore::CountTowardsFaultsLocked() {
  for (size_t i = 0; i < faultCountdown_.size(); ++i) {
    std::optional<size_t>& countdown = faultCountdown_[i];
    // An armed countdown is at least 1, because ScheduleFault strikes at once for 0, so the
    // decrement cannot wrap. Armed with 3, it goes 2, 1, 0 and strikes on the third report.
    if (countdown && --*countdown == 0) {
      countdown.reset();
      StrikeLocked(static_cast<BoxFault>(i));
    }
  }
}

}  // namespace boxsim
