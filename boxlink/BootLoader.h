#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "boxlink/BootLoaderField.h"
#include "boxlink/BootLoaderKeys.h"

// The one object through which the program talks to the box: connection and operation state, the two
// AES keys of the boot-loader protocol, per target the record read from the box and the record to
// write, and the last event. It runs the numbered box operations one at a time, each on a worker
// thread of its own, and reports their start and end through an event callback.
namespace boxlink {

// The box operations StartOperation runs.
enum BootLoaderOperation : int32_t {
  OpReadMemory = 1,
  OpNone = 2,
  OpWriteSettings = 3,
  OpErase = 4,
  OpQuery = 5,
  OpProgram = 6,
  OpReset = 7,
  OpFindDevice = 8,
  OpCommand50 = 9,
  OpUnsupported10 = 10,
  OpRestart = 11,
  OpRestartIfRequested = 12,
  OpUnsupported13 = 13,
  OpEraseUserData = 14,
  OpEraseUserDataIfRequested = 15,
};

enum BootLoaderEventKind : int32_t {
  EventKindError = 0,
  EventKindOperation = 2,
};

enum BootLoaderEventCode : int32_t {
  EventOperationRunning = 3,
  EventOperationStarts = 16,
  EventOperationOk = 17,
  EventOperationFault = 18,
  EventSetupApiMissing = 256,
};

// Bits of BootLoader::Options.
constexpr uint8_t UseWorkerThread = 0x01;     // run each operation on a new worker thread
constexpr uint8_t BothTargets = 0x02;         // run for target 0 and then target 1 (or send both codes)
constexpr uint8_t AllowProtectedArea = 0x04;  // programming also writes at and above ProgramLimit
constexpr uint8_t ResetAfterProgram = 0x08;   // operation 6 ends with a reset

// Selectors of SetField and GetField.
constexpr int32_t SelectDeviceFields = 0x100;  // + target
constexpr int32_t SelectWriteFields = 0x200;   // + target

// The window's callback: kind, code, operation, text, extra (always 0). It runs on the thread that
// posts the event; it may start nested operations and use the accessors from that thread.
using BootLoaderEventCallback = void (*)(int32_t kind, int32_t code, int32_t operation, std::string text,
                                         int32_t extra);
// The same callback as a bound object, for a window that keeps its state in a class.
using BootLoaderEventHandler =
    std::function<void(int32_t kind, int32_t code, int32_t operation, std::string text, int32_t extra)>;

class BootLoader {
 public:
  // Runs InitBootLoader, then registers callback (which may be null: events are then dropped).
  explicit BootLoader(BootLoaderEventCallback callback);
  explicit BootLoader(BootLoaderEventHandler handler);
  // Does not stop a running worker: it waits for the worker's operation to end, so that the worker never
  // outlives the object it works on.
  ~BootLoader();
  BootLoader(const BootLoader&) = delete;
  BootLoader& operator=(const BootLoader&) = delete;

  // Resets every field to zero, unregisters the callback, sets both keys to sixteen 0xFF bytes, loads
  // the device libraries once per process, sets ProgramStatus 255 and UseWorkerThread. Returns 0.
  int32_t InitBootLoader();

  // Copy the first min(length, 16) bytes into the key and zero-fill the rest; 0.
  int32_t SetReadKey(const uint8_t* bytes, int32_t length);
  int32_t SetWriteKey(const uint8_t* bytes, int32_t length);

  // True while a worker runs; otherwise whether the found box can be opened for reading now.
  bool IsDevicePresent();
  // -1 while a worker runs; else finds, opens, queries the box and prepares its images; 0.
  int32_t ConnectDevice();
  // Detaches the box: images released, identity texts of all four records emptied, device path
  // cleared. Call only when no operation runs, or from the callback after its operation's work. 0.
  int32_t ClearDeviceInfo();
  // The worker exists and has not ended. A worker found ended is joined and forgotten.
  bool IsWorkerRunning();

  // Starts operation op. 0 started (or, run inline or nested, the operation's result); 1 box absent or
  // an operation running (EventOperationRunning posted in the latter case); 3 no object; 4 op >= 16;
  // 5 the worker thread cannot be created.
  static int32_t StartOperation(BootLoader* bl, int32_t op);
  int32_t StartOperation(int32_t op) { return StartOperation(this, op); }

  // Accessors: 0 done, 1 busy, 2 null argument (tested before busy), 3 bad selector.
  int32_t SetTarget(int32_t value);
  int32_t GetTarget(int32_t* out);
  int32_t SetOptions(const uint8_t* value);
  int32_t GetOptions(uint8_t* out);
  int32_t SetField(int32_t selector, const BootLoaderField* record);
  int32_t GetField(int32_t selector, BootLoaderField* out);
  uint8_t GetProgress() const { return Progress.load(std::memory_order_relaxed); }

  // An operation runs on another thread than the caller's callback: the caller must keep off.
  bool IsBusy();
  // The caller runs inside this object's event callback (on the thread that runs it).
  bool InsideCallback() const;

  // Stores the event as the last one, then delivers it to the callback on the calling thread.
  void PostEvent(int32_t kind, int32_t code, int32_t operation, const std::string& text, int32_t extra);

  // Runs operation op on the calling thread: start event, body, LastResult, end event. Returns the result.
  int32_t RunOperation(int32_t op);

  // Fields. Progress and the status bytes are read by the UI thread while the worker writes them, so
  // they are atomic single bytes; the rest is touched by one thread at a time (see IsBusy).
  std::atomic<uint8_t> QueryStatus{0};
  std::atomic<uint8_t> ProgramStatus{0};
  std::atomic<uint8_t> EraseStatus{0};
  std::atomic<uint8_t> ReadStatus{0};
  std::atomic<uint8_t> ResetStatus{0};
  std::atomic<uint8_t> Command50Status{0};
  std::atomic<uint8_t> SettingsStatus{0};
  uint8_t ReadKey[16]{};
  uint8_t WriteKey[16]{};
  std::atomic<uint32_t> Attached{0};
  std::atomic<uint8_t> InCallback{0};
  std::atomic<uint8_t> Progress{0};
  uint32_t WriteOpenError = 0;
  uint32_t ReadOpenError = 0;
  uint32_t FindResult = 0;
  uint8_t Options = 0;
  int32_t Target = 0;
  BootLoaderField DeviceFields[2];
  BootLoaderField WriteFields[2];
  BootLoaderKeys Keys[2];
  int32_t EventKind = 0;
  int32_t EventCode = 0;
  int32_t EventOperation = 0;
  int32_t EventExtra = 0;
  std::string EventText;
  int32_t LastResult = 0;
  uint8_t RestartRequested = 0;
  uint8_t EraseUserDataRequested = 0;

 private:
  enum WorkerState : int { kNoWorker = 0, kWorkerRunning = 1, kWorkerEnded = 2 };
  int32_t RunBody(int32_t op);
  int32_t RunForTargets(const std::function<int32_t()>& body);
  void ForgetEndedWorker();
  bool OnWorkerThread() const;

  BootLoaderEventHandler EventCallback;
  std::atomic<int> Worker{kNoWorker};
  std::atomic<std::thread::id> WorkerThreadId{};
  std::atomic<std::thread::id> CallbackThreadId{};
  std::thread WorkerThread;
  std::mutex WorkerLock;  // guards WorkerThread (created by one thread, joined by another)
  std::mutex EventLock;   // guards the last-event fields: a refusal may be posted while the worker posts
};

}  // namespace boxlink
