/*
 * Runs the box operations one at a time and tells a callback when they start and end.
 * StartOperation checks that the box is present and no other operation is in the way, then hands
 * over to RunOperation on a new worker, on the caller's thread without UseWorkerThread, or nested
 * inside a callback. Worker goes from kNoWorker to kWorkerRunning to kWorkerEnded, and a later
 * IsWorkerRunning joins the ended thread and goes back to kNoWorker. The field accessors refuse
 * with 1 while IsBusy holds.
 */
#include "boxlink/BootLoader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <system_error>

#include "boxlink/BootCommands.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/DeviceAccess.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/DeviceInfo.h"
#include "boxlink/MemoryTransfer.h"
#include "boxlink/RegionImages.h"
#include "platform/shell/Shell.h"

namespace boxlink {

namespace {

// The object whose event callback the current thread is running, if any. The exemption of the callback
// from the busy rules belongs to this thread alone.
thread_local const BootLoader* tCallbackOwner = nullptr;

std::once_flag gLibrariesLoaded;

// Nonzero, so that RunOperation closes these operations with the fault event; ORing it for two
// targets leaves the value unchanged.
constexpr int32_t kUnsupportedResult = 0xC000;

}  // namespace

BootLoader::BootLoader(BootLoaderEventCallback callback) {
  InitBootLoader();
  // Set after InitBootLoader, which clears EventCallback.
  if (callback) EventCallback = callback;
}

BootLoader::BootLoader(BootLoaderEventHandler handler) {
  InitBootLoader();
  EventCallback = std::move(handler);
}

BootLoader::~BootLoader() {
  std::lock_guard<std::mutex> lock(WorkerLock);
  // A worker that has ended stays joinable until it is joined, and destroying a joinable
  // std::thread terminates the program.
  if (WorkerThread.joinable()) {
    if (WorkerThread.get_id() == std::this_thread::get_id()) {
      WorkerThread.detach();
    } else {
      WorkerThread.join();
    }
  }
}

int32_t BootLoader::InitBootLoader() {
  QueryStatus = 0;
  EraseStatus = 0;
  ReadStatus = 0;
  ResetStatus = 0;
  Command50Status = 0;
  SettingsStatus = 0;
  Attached = 0;
  InCallback = 0;
  WriteOpenError = ReadOpenError = FindResult = 0;
  Options = 0;
  Target = 0;
  DeviceFields[0] = DeviceFields[1] = BootLoaderField{};
  WriteFields[0] = WriteFields[1] = BootLoaderField{};
  Keys[0] = Keys[1] = BootLoaderKeys{};
  EventKind = EventCode = EventOperation = EventExtra = 0;
  EventText.clear();
  LastResult = 0;
  RestartRequested = 0;
  EraseUserDataRequested = 0;
  EventCallback = nullptr;
  const uint8_t blank[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  SetReadKey(blank, 16);
  SetWriteKey(blank, 16);
  std::call_once(gLibrariesLoaded, [] { LoadDeviceLibraries(); });
  Progress = 0;
  ProgramStatus = 255;
  Options |= UseWorkerThread;
  return 0;
}

namespace {
void CopyKey(uint8_t* key, const uint8_t* bytes, int32_t length) {
  // A null pointer or a negative length counts as length 0. Length 20 copies 16 bytes; length 5
  // copies 5 and leaves 11 zero.
  const int32_t n = bytes ? std::clamp(length, 0, 16) : 0;
  std::memset(key, 0, 16);
  if (n > 0) std::memcpy(key, bytes, static_cast<size_t>(n));
}
}  // namespace

int32_t BootLoader::SetReadKey(const uint8_t* bytes, int32_t length) {
  CopyKey(ReadKey, bytes, length);
  return 0;
}

int32_t BootLoader::SetWriteKey(const uint8_t* bytes, int32_t length) {
  CopyKey(WriteKey, bytes, length);
  return 0;
}

bool BootLoader::IsWorkerRunning() {
  const int state = Worker.load(std::memory_order_acquire);
  if (state == kWorkerRunning) return true;
  if (state == kWorkerEnded) ForgetEndedWorker();
  return false;
}

void BootLoader::ForgetEndedWorker() {
  std::lock_guard<std::mutex> lock(WorkerLock);
  // Tested again under the lock, because another thread may have joined the worker since the
  // caller saw it ended.
  if (Worker.load(std::memory_order_acquire) != kWorkerEnded) return;
  if (WorkerThread.joinable()) WorkerThread.join();
  Worker.store(kNoWorker, std::memory_order_release);
}

bool BootLoader::OnWorkerThread() const {
  return WorkerThreadId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool BootLoader::InsideCallback() const {
  return tCallbackOwner == this;
}

bool BootLoader::IsBusy() {
  // While a worker runs, only the callback on that worker is let through. A callback on another
  // thread, such as one reporting a refused start, still counts as busy.
  return IsWorkerRunning() && !(InsideCallback() && OnWorkerThread());
}

bool BootLoader::IsDevicePresent() {
  // Answers without opening the path, which also lets StartOperation get past its presence test
  // and report the running operation.
  if (IsWorkerRunning()) return true;
  if (DevicePath.empty()) return false;
  uint32_t error = 0;
  auto device = platform::hid::CurrentBackend().Open(DevicePath, platform::hid::OpenMode::Read, &error);
  return device != nullptr && error == 0;
}

// Returns 0 even when no box is found or it cannot be opened; Attached and FindResult tell the
// outcome.
int32_t BootLoader::ConnectDevice() {
  if (IsWorkerRunning()) return -1;
  FindResult = static_cast<uint32_t>(FindDevice(*this));
  if (FindResult == 1) {
    auto writer = OpenForWriting(*this);
    auto reader = OpenForReading(*this);
    if (writer && reader) {
      Attached = 1;
      ResetAttachState(*this);
      // The trial handles are closed before the query, which opens the box itself.
      writer.reset();
      reader.reset();
      // The window waits for this query on its own thread: a box that does not answer at once is
      // given up soon, so that it cannot freeze the window.
      PrepareRegionImages(*this, Timing().AttachReplyTimeoutMs);
      return 0;
    }
  }
  Attached = 0;
  ReleaseRegionImages(*this);
  PrepareRegionImages(*this, Timing().AttachReplyTimeoutMs);
  return 0;
}

int32_t BootLoader::ClearDeviceInfo() {
  Attached = 0;
  ReleaseRegionImages(*this);  // also empties the device path
  ClearDecodingBuffers();
  for (BootLoaderField* f : {&DeviceFields[0], &DeviceFields[1], &WriteFields[0], &WriteFields[1]})
    ClearIdentityTexts(*f);
  for (BootLoaderKeys& k : Keys) {
    k.Key1.clear();
    k.Key2.clear();
  }
  return 0;
}

int32_t BootLoader::StartOperation(BootLoader* bl, int32_t op) {
  if (bl == nullptr) return 3;
  if (op >= 16) return 4;
  if (!bl->IsDevicePresent()) return 1;
  // The callback's exemption holds on the thread that runs it, and only while no worker runs or when
  // that thread is the worker itself.
  const bool nested = bl->InsideCallback() && (!bl->IsWorkerRunning() || bl->OnWorkerThread());
  if (!nested && bl->IsWorkerRunning()) {
    bl->PostEvent(EventKindError, EventOperationRunning, 0, "Operation running", 0);
    return 1;
  }
  if (nested) return bl->RunOperation(op);
  if (bl->Options & UseWorkerThread) {
    std::lock_guard<std::mutex> lock(bl->WorkerLock);
    // Set before the thread exists: a short operation could otherwise store kWorkerEnded first and
    // have it overwritten, leaving the object busy for good.
    bl->Worker.store(kWorkerRunning, std::memory_order_release);
    try {
      // Assigning to a joinable std::thread would terminate the program; the IsWorkerRunning calls
      // above have already joined a worker that ended.
      bl->WorkerThread = std::thread([bl, op] {
        // Stored before the first event, so that OnWorkerThread already holds when the callback
        // runs.
        bl->WorkerThreadId.store(std::this_thread::get_id(), std::memory_order_release);
        platform::shell::SetCurrentThreadPriority(platform::shell::ThreadPriority::TimeCritical);
        bl->RunOperation(op);
        bl->Worker.store(kWorkerEnded, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      bl->Worker.store(kNoWorker, std::memory_order_release);
      return 5;
    }
    return 0;
  }
  return bl->RunOperation(op);
}

int32_t BootLoader::RunForTargets(const std::function<int32_t()>& body) {
  if (!(Options & BothTargets)) return body();
  // The second target runs even when the first failed. The results are ORed, so 0 means both gave
  // 0, while 1 and 2 come out as 3. Target stays 1 afterwards.
  Target = 0;
  int32_t result = body();
  Target = 1;
  result |= body();
  return result;
}

int32_t BootLoader::RunBody(int32_t op) {
  switch (op) {
    case OpReadMemory:
      return RunForTargets([this] { return ReadDeviceMemory(*this); });
    case OpNone:
      return RunForTargets([] { return 0; });
    case OpWriteSettings:
      return RunForTargets([this] { return WriteSettingsBlock(*this); });
    case OpErase:
      return RunForTargets([this] { return EraseDevice(*this); });
    case OpQuery:
      // Asks the current Target only, even with BothTargets.
      return QueryDevice(*this);
    case OpProgram: {
      int32_t result = RunForTargets([this] {
        // Held in a variable because the operands of | have no fixed order of evaluation, and the
        // erase must come before the programming.
        const int32_t erased = EraseDevice(*this);
        return erased | ProgramDevice(*this);
      });
      if (Options & ResetAfterProgram) result |= ResetDevice(*this);
      return result;
    }
    case OpReset:
      return ResetDevice(*this);
    case OpFindDevice:
      return FindDevice(*this);
    case OpCommand50:
      return SendCommand50(*this);
    case OpUnsupported10:
    case OpUnsupported13:
      return RunForTargets([] { return kUnsupportedResult; });
    case OpRestart:
    case OpRestartIfRequested: {
      // RestartDevice sends both targets' codes itself; wrapping it in RunForTargets would send
      // them twice.
      const int32_t result = RestartDevice(*this, op == OpRestartIfRequested);
      // RestartDevice returns with the flag still set when the box cannot be opened; clearing it
      // here drops the request in that case too.
      RestartRequested = 0;
      return result;
    }
    case OpEraseUserData:
    case OpEraseUserDataIfRequested: {
      // Arranged like the restart: both codes are sent inside, and the flag is dropped even if the
      // box cannot be opened.
      const int32_t result = EraseUserData(*this, op == OpEraseUserDataIfRequested);
      EraseUserDataRequested = 0;
      return result;
    }
    default:
      // Operation 0 and negative numbers end here, as StartOperation refuses only 16 and above.
      return -1;
  }
}

int32_t BootLoader::RunOperation(int32_t op) {
  PostEvent(EventKindOperation, EventOperationStarts, op, "Starts Operation", 0);
  const int32_t result = RunBody(op);
  // Stored before the end event, so that the callback finds it. An operation nested in that event
  // leaves its own result here, while this call still returns its own.
  LastResult = result;
  if (result == 0) {
    PostEvent(EventKindOperation, EventOperationOk, op, "Ends Operation: OK", 0);
  } else {
    PostEvent(EventKindOperation, EventOperationFault, op, "Ends Operation: Fault", 0);
  }
  return result;
}

void BootLoader::PostEvent(int32_t kind, int32_t code, int32_t operation, const std::string& text,
                           int32_t extra) {
  {
    // The block releases the lock before the callback runs, because a nested operation posts
    // events on the same thread and would lock this non-recursive mutex again.
    std::lock_guard<std::mutex> lock(EventLock);
    EventKind = kind;
    EventCode = code;
    EventOperation = operation;
    EventText = text;
    EventExtra = extra;
  }
  if (!EventCallback) return;
  // Mark this thread as inside the callback for the call, and restore the marks afterwards (also when
  // the callback throws), so that nested events leave them as they found them.
  struct Restore {
    BootLoader& Bl;
    uint8_t In;
    std::thread::id Id;
    const BootLoader* Owner;
    ~Restore() {
      Bl.InCallback = In;
      Bl.CallbackThreadId = Id;
      tCallbackOwner = Owner;
    }
  } restore{*this, InCallback.load(), CallbackThreadId.load(), tCallbackOwner};
  InCallback = 1;
  CallbackThreadId = std::this_thread::get_id();
  tCallbackOwner = this;
  EventCallback(kind, code, operation, text, extra);
}

int32_t BootLoader::SetTarget(int32_t value) {
  if (IsBusy()) return 1;
  Target = value;
  return 0;
}

int32_t BootLoader::GetTarget(int32_t* out) {
  if (out == nullptr) return 2;
  if (IsBusy()) return 1;
  *out = Target;
  return 0;
}

int32_t BootLoader::SetOptions(const uint8_t* value) {
  if (value == nullptr) return 2;
  if (IsBusy()) return 1;
  // Replaces all bits at once, so a value without UseWorkerThread makes later operations run on
  // the caller's thread.
  Options = *value;
  return 0;
}

int32_t BootLoader::GetOptions(uint8_t* out) {
  if (out == nullptr) return 2;
  if (IsBusy()) return 1;
  *out = Options;
  return 0;
}

namespace {
// The record a selector names, or null for a selector other than 0x100, 0x101, 0x200, 0x201.
BootLoaderField* SelectField(BootLoader& bl, int32_t selector) {
  switch (selector) {
    // Selector 0x201, for example, gives WriteFields[1].
    case SelectDeviceFields:
    case SelectDeviceFields + 1:
      return &bl.DeviceFields[selector - SelectDeviceFields];
    case SelectWriteFields:
    case SelectWriteFields + 1:
      return &bl.WriteFields[selector - SelectWriteFields];
    default:
      return nullptr;
  }
}
}  // namespace

int32_t BootLoader::SetField(int32_t selector, const BootLoaderField* record) {
  if (record == nullptr) return 2;
  if (IsBusy()) return 1;
  BootLoaderField* field = SelectField(*this, selector);
  if (field == nullptr) return 3;
  // Skips the copy when the caller passes the selected record itself.
  if (field != record) *field = *record;
  return 0;
}

int32_t BootLoader::GetField(int32_t selector, BootLoaderField* out) {
  if (out == nullptr) return 2;
  if (IsBusy()) return 1;
  BootLoaderField* field = SelectField(*this, selector);
  if (field == nullptr) return 3;
  if (field != out) *out = *field;
  return 0;
}

}  // namespace boxlink
