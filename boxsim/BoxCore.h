#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "boxsim/BoxConfig.h"
#include "boxsim/BoxMemory.h"
#include "platform/hid/HidDevice.h"

namespace boxsim {

// The state of one simulated box shared by the SimulatedBox front and every handle opened on it:
// presence and mode, the memory of both targets, the record of received reports, the fault
// settings and the reply queues of the open read handles. One mutex guards all of it; blocked
// reads wait on one condition variable.
class BoxCore {
 public:
  using Clock = std::chrono::steady_clock;
  using Report = std::array<uint8_t, platform::hid::kReportSize>;

  // The replies waiting for one read handle.
  struct ReaderQueue {
    struct Entry {
      Report Bytes;
      Clock::time_point ReadyAt;
      // The GetData request this reply answers (numbered from 1), or 0 for another reply.
      uint64_t Request = 0;
    };
    std::deque<Entry> Replies;
    // Swapped order: the reply left behind by a swap comes next.
    bool TakeFirstNext = false;
  };

  explicit BoxCore(BoxConfig config);

  // Enumeration and opening.
  bool EnumerationAvailable();
  void SetEnumerationAvailable(bool available);
  std::vector<platform::hid::HidInterface> Enumerate();
  // The generation of the box's current enumeration when it is on the bus, else -1.
  int64_t OpenGeneration();
  bool IsOtherInterface(const std::string& path);
  std::shared_ptr<ReaderQueue> AttachReader();
  void DetachReader(const std::shared_ptr<ReaderQueue>& reader);

  // Transfers of a handle opened at generation. Return kOk, kPending or an errno value.
  int Write(int64_t generation, const uint8_t* data, size_t length);
  int Read(int64_t generation, ReaderQueue& reader, uint8_t* out, int timeoutMs);

  // Presence and mode.
  void SetPresent(bool present);
  bool IsOnBus();
  int EnumerationCount();
  BoxMode Mode();
  void SetMode(BoxMode mode);
  std::string HardwareId();

  // Memory.
  uint8_t BytesPerAddress(int target);
  uint32_t Block(int target, uint32_t distance);
  std::vector<uint8_t> ReadMemory(int target, uint32_t address, size_t count);
  void WriteMemory(int target, uint32_t address, const uint8_t* bytes, size_t count);
  void FillMemory(int target, uint32_t address, size_t count, uint8_t value);

  // Record.
  std::vector<ReceivedReport> Received();
  size_t ReceivedCount();
  void ClearReceived();
  int MostGetDataOutstanding();
  int BlockedReads();

  // Faults.
  void SetAnswering(bool answering);
  void SetReplyDelay(std::chrono::microseconds delay);
  void SetReplyOrder(ReplyOrder order);
  void SetFullSpeedTiming(bool on);
  void ScheduleFault(BoxFault fault, size_t afterReports);

 private:
  bool OnBusLocked(Clock::time_point now) const;
  bool AliveLocked(int64_t generation) const;
  void ReenumerateLocked(BoxMode mode);
  void SetPresentLocked(bool present);
  // Drops every queued reply: the box has left the bus, and the requests outstanding with it.
  void DropRepliesLocked();
  void StrikeLocked(BoxFault fault);
  // The box is back from fault (plugged in again, or answering again): a countdown for the same
  // fault still armed, say one armed again while the fault was in force, is dropped.
  void EndFaultLocked(BoxFault fault);
  // Counts one more report towards the scheduled faults and strikes those that are due.
  void CountTowardsFaultsLocked();
  std::string HardwareIdLocked() const;
  // Carries out one command report (target and code already decoded).
  void HandleLocked(int target, uint8_t code, const Report& in);
  // request: the GetData request the reply answers, or 0.
  void SendReplyLocked(const Report& reply, uint64_t request = 0);
  // Data bytes a data command may carry on this target: BytesPerPacket, at most 58.
  size_t MaxDataBytes(int target) const;
  // Index into reader.Replies of the reply to hand out now, or -1 when none is ready.
  int PickLocked(ReaderQueue& reader, Clock::time_point now) const;

  std::mutex mutex_;
  std::condition_variable replyArrived_;

  const std::string path_;
  const std::vector<platform::hid::HidInterface> others_;
  const std::array<uint8_t, 16> keyA_;
  const std::array<uint8_t, 16> keyB_;
  const uint16_t applicationPid_;
  const std::chrono::milliseconds reenumerateGap_;

  std::array<BoxMemory, 2> memory_;
  bool enumerationAvailable_ = true;
  bool present_;
  BoxMode mode_;
  int64_t generation_ = 0;
  int enumerations_ = 0;
  Clock::time_point offBusUntil_{};

  std::vector<ReceivedReport> received_;
  std::vector<std::shared_ptr<ReaderQueue>> readers_;
  int blockedReads_ = 0;

  // GetData requests received and not yet answered to a reader; the replies still queued are
  // named by their request number.
  int getDataOutstanding_ = 0;
  int mostGetDataOutstanding_ = 0;
  uint64_t lastGetDataRequest_ = 0;
  std::unordered_set<uint64_t> queuedGetDataReplies_;

  // Reports still to come before each armed fault strikes (indexed by BoxFault).
  std::array<std::optional<size_t>, 2> faultCountdown_{};

  bool answering_ = true;
  std::chrono::microseconds replyDelay_{0};
  ReplyOrder order_ = ReplyOrder::InOrder;
  bool fullSpeed_ = false;
  Clock::time_point lastReplyReady_{};
  Clock::time_point nextInFrame_{};
  Clock::time_point nextOutFrame_{};
};

}  // namespace boxsim
