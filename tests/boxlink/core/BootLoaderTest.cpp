/*
 * Drives BootLoader against a fake HID backend and checks return codes, posted events with the
 * thread that delivered them, and the command bytes the box receives. The fixture's Make and
 * MakeWithBox wire a callback that records an event in log_ and then runs hook_, so a test can act
 * from inside the callback. With the worker option set, a test waits for the ending event and then
 * for the worker to stop before it reads results; without it, StartOperation runs the operation
 * inline and returns its result. The current backend and DevicePath are shared by the whole
 * process, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeHidBackend.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/DeviceDiscovery.h"

namespace boxlink {
namespace {

using test::FakeHidBackend;

// One call of the callback. Thread is the thread that made the call, which is how tests tell
// delivery on the worker from delivery on the test's own thread.
struct Event {
  int32_t Kind, Code, Operation;
  std::string Text;
  int32_t Extra;
  std::thread::id Thread;
};

// Records every event; a test can hook into the callback to act from inside it.
class EventLog {
 public:
  void Add(int32_t kind, int32_t code, int32_t op, const std::string& text, int32_t extra) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({kind, code, op, text, extra, std::this_thread::get_id()});
    cv_.notify_all();
  }
  // Hands out a copy taken under the lock, so a test can walk it while the worker is still adding
  // events.
  std::vector<Event> Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Waits until an event with this code has been recorded count times.
  bool WaitFor(int32_t code, size_t count = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Recounts the whole log on each wake, so events recorded before the call count too. Only the
    // code is compared, not the operation, and after 20 seconds the result is false.
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      size_t n = 0;
      for (const Event& e : events_) n += e.Code == code;
      return n >= count;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Event> events_;
};

// A one-shot gate the callback can wait on while the test thread checks the busy rules.
class Gate {
 public:
  // The gate stays open once opened, so a Wait that comes after Open returns at once and the two
  // threads may arrive in either order.
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // There is no timeout here: if Open is never reached, the waiting thread stays blocked. The
    // predicate covers spurious wakeups.
    cv_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

class BootLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mouse comes first, so finding the box means skipping an interface that does not match.
    backend_.interfaces = {{"HID\\VID_046D&PID_C52B", "fake:mouse"}, {"HID\\VID_1598&PID_0001", "fake:box"}};
    platform::hid::SetCurrentBackend(&backend_);
  }
  void TearDown() override {
    // The loader is destroyed while the fake backend is still the current one.
    bl_.reset();
    platform::hid::SetCurrentBackend(nullptr);
    // DevicePath outlives the loader; a path left here would carry over into the next test.
    DevicePath.clear();
  }

  // Builds the object with a callback that logs and then runs hook (when set) on the posting thread.
  BootLoader& Make() {
    bl_ = std::make_unique<BootLoader>(BootLoaderEventHandler(
        [this](int32_t kind, int32_t code, int32_t op, std::string text, int32_t extra) {
          // The event is logged before the hook runs, and Add has released its lock by then. A
          // hook can therefore start a nested operation, whose events go through Add again,
          // without a deadlock.
          log_.Add(kind, code, op, text, extra);
          if (hook_) hook_(code, op);
        }));
    return *bl_;
  }
  // Finds the fake box so that operations may start.
  BootLoader& MakeWithBox() {
    BootLoader& bl = Make();
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void. A failure here is reported but the test goes on.
    EXPECT_EQ(1, FindDevice(bl));
    return bl;
  }
  // The ending event is posted by the worker itself, so the worker may still be running when
  // WaitFor returns. This polls in 1 ms steps, up to 20000 times. The ASSERT leaves only this
  // helper, not the calling test.
  static void WaitUntilIdle(BootLoader& bl) {
    for (int i = 0; i < 20000 && bl.IsWorkerRunning(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(bl.IsWorkerRunning());
  }

  FakeHidBackend backend_;
  EventLog log_;
  std::function<void(int32_t code, int32_t op)> hook_;
  std::unique_ptr<BootLoader> bl_;
};

TEST_F(BootLoaderTest, ConstructionSetsKeysStatusAndWorkerOption) {
  BootLoader& bl = Make();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(0xFF, bl.ReadKey[i]);
    EXPECT_EQ(0xFF, bl.WriteKey[i]);
  }
  EXPECT_EQ(255, bl.ProgramStatus);
  EXPECT_EQ(UseWorkerThread, bl.Options);
  EXPECT_EQ(0, bl.Target);
  EXPECT_EQ(0, bl.GetProgress());
  EXPECT_FALSE(bl.IsWorkerRunning());

  uint8_t twenty[20];
  for (int i = 0; i < 20; ++i) twenty[i] = static_cast<uint8_t>(i + 1);
  // A key longer than 16 bytes is cut: of the values 1 to 20, ReadKey keeps 1 to 16.
  EXPECT_EQ(0, bl.SetReadKey(twenty, 20));
  // A shorter key is padded with zeros: WriteKey becomes 1 to 10 followed by six zeros, and none
  // of the 0xFF bytes from construction remain.
  EXPECT_EQ(0, bl.SetWriteKey(twenty, 10));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(i + 1, bl.ReadKey[i]);
    EXPECT_EQ(i < 10 ? i + 1 : 0, bl.WriteKey[i]);
  }
}

// The waits the box link uses in production; tests shorten them through the same record.
TEST(BoxLinkTimingTest, ProductionValues) {
  const BoxLinkTiming production;
  EXPECT_EQ(10000, production.ReadWatchdogMs);
  EXPECT_EQ(5, production.SettingsPacketPauseMs);
  EXPECT_EQ(10000, production.ReplyTimeoutMs);
  // Nothing in this program shortens them: the record in use starts with the production values.
  EXPECT_EQ(10000, Timing().ReadWatchdogMs);
  EXPECT_EQ(5, Timing().SettingsPacketPauseMs);
  EXPECT_EQ(10000, Timing().ReplyTimeoutMs);
}

TEST_F(BootLoaderTest, StartOperationRefusalsPostNothing) {
  BootLoader& bl = Make();
  EXPECT_EQ(3, BootLoader::StartOperation(nullptr, OpReadMemory));
  EXPECT_EQ(1, bl.StartOperation(OpNone));  // no box found yet
  EXPECT_FALSE(bl.IsDevicePresent());
  ASSERT_EQ(1, FindDevice(bl));
  // The box has been found by now, so the operation number 16 is what gets refused, with its own
  // result 4.
  EXPECT_EQ(4, bl.StartOperation(16));
  backend_.SetPresent(false);
  // No new FindDevice comes between the unplugging and this call: StartOperation checks the
  // presence itself and does not rely on the earlier find.
  EXPECT_EQ(1, bl.StartOperation(OpNone));  // unplugged
  EXPECT_TRUE(log_.Events().empty());
}

TEST_F(BootLoaderTest, OperationWithoutBodyRunsOnWorkerAndEndsWithFault) {
  BootLoader& bl = MakeWithBox();
  ASSERT_EQ(0, bl.StartOperation(0));
  ASSERT_TRUE(log_.WaitFor(EventOperationFault));
  WaitUntilIdle(bl);
  // Read only after the worker has stopped, so a late extra event would show up in the count.
  const std::vector<Event> events = log_.Events();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(EventKindOperation, events[0].Kind);
  EXPECT_EQ(EventOperationStarts, events[0].Code);
  EXPECT_EQ("Starts Operation", events[0].Text);
  EXPECT_EQ(EventOperationFault, events[1].Code);
  EXPECT_EQ("Ends Operation: Fault", events[1].Text);
  for (const Event& e : events) {
    EXPECT_EQ(0, e.Operation);
    EXPECT_EQ(0, e.Extra);
    EXPECT_NE(std::this_thread::get_id(), e.Thread);  // delivered on the worker
  }
  EXPECT_EQ(events[0].Thread, events[1].Thread);
  // The result -1 goes with the fault event; the operations here that end with 0 post
  // EventOperationOk instead.
  EXPECT_EQ(-1, bl.LastResult);
  EXPECT_EQ(EventOperationFault, bl.EventCode);
  EXPECT_EQ(0, bl.InCallback);
}

TEST_F(BootLoaderTest, WhileWorkerRunsOtherThreadsAreBusy) {
  BootLoader& bl = MakeWithBox();
  Gate inside, release;
  hook_ = [&](int32_t code, int32_t op) {
    // Holds the worker inside its first event, so the operation cannot end while the checks below
    // run.
    if (code == EventOperationStarts && op == OpNone) {
      inside.Open();
      release.Wait();
    }
  };
  ASSERT_EQ(0, bl.StartOperation(OpNone));
  inside.Wait();

  EXPECT_TRUE(bl.IsWorkerRunning());
  EXPECT_TRUE(bl.IsBusy());
  // A value GetTarget would not produce by chance: it must still be 7 after the refused call,
  // which shows that the output is left alone.
  int32_t target = 7;
  uint8_t options = 0;
  BootLoaderField field;
  EXPECT_EQ(1, bl.SetTarget(1));
  EXPECT_EQ(1, bl.GetTarget(&target));
  EXPECT_EQ(7, target);
  EXPECT_EQ(1, bl.SetOptions(&options));
  EXPECT_EQ(1, bl.GetOptions(&options));
  EXPECT_EQ(1, bl.GetField(SelectDeviceFields, &field));
  EXPECT_EQ(1, bl.SetField(SelectWriteFields, &field));
  // A null argument is reported before busy.
  EXPECT_EQ(2, bl.GetField(SelectDeviceFields + 1, nullptr));
  EXPECT_EQ(2, bl.GetTarget(nullptr));
  // ConnectDevice reports busy as -1, since its 0 already stands for nothing found.
  EXPECT_EQ(-1, bl.ConnectDevice());
  backend_.SetPresent(false);
  EXPECT_TRUE(bl.IsDevicePresent());  // present for as long as the operation runs

  // A second operation is refused here, on this thread, with "Operation running".
  hook_ = nullptr;
  EXPECT_EQ(1, bl.StartOperation(OpNone));
  const std::vector<Event> events = log_.Events();
  // The first event is the start of the held operation, which has not ended yet; the second is the
  // refusal.
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(EventKindError, events[1].Kind);
  EXPECT_EQ(EventOperationRunning, events[1].Code);
  EXPECT_EQ(0, events[1].Operation);
  EXPECT_EQ("Operation running", events[1].Text);
  EXPECT_EQ(std::this_thread::get_id(), events[1].Thread);

  release.Open();
  ASSERT_TRUE(log_.WaitFor(EventOperationOk));
  WaitUntilIdle(bl);
  // With the operation over, the real state counts again and the unplugged box is absent.
  // SetTarget still works, as it needs no box.
  EXPECT_FALSE(bl.IsDevicePresent());
  EXPECT_EQ(0, bl.SetTarget(1));
}

TEST_F(BootLoaderTest, RefusalWithoutCallbackStillReturnsBusy) {
  // Without a callback nothing reaches log_, so this test can only poll for idle and read the
  // result fields.
  bl_ = std::make_unique<BootLoader>(BootLoaderEventCallback{nullptr});
  BootLoader& bl = *bl_;
  ASSERT_EQ(1, FindDevice(bl));
  // The query waits for a reply that the test sends only after checking the refusal.
  ASSERT_EQ(0, bl.StartOperation(OpQuery));
  EXPECT_EQ(1, bl.StartOperation(OpNone));
  backend_.QueueReply({0, 0x01, 48, 3, 0xFF});
  WaitUntilIdle(bl);
  EXPECT_EQ(1, bl.QueryStatus);
  EXPECT_EQ(0, bl.LastResult);
}

TEST_F(BootLoaderTest, CallbackRunsNestedOperationsAndAccessorsOnItsThread) {
  BootLoader& bl = MakeWithBox();
  // Both start values differ from the expected 0, so a hook that never ran fails the checks below.
  int32_t nestedResult = -99;
  int32_t accessorResults = -1;
  hook_ = [&](int32_t code, int32_t op) {
    // The test on op keeps the nested operation's own ending, which has the same code, from
    // starting yet another one.
    if (code == EventOperationOk && op == OpNone) {
      EXPECT_FALSE(bl.IsBusy());
      int32_t target = -1;
      // The two results are joined by OR, so the sum is 0 only if both calls succeeded.
      accessorResults = bl.SetTarget(1) | bl.GetTarget(&target);
      EXPECT_EQ(1, target);
      nestedResult = bl.StartOperation(OpRestartIfRequested);
      // The nested operation has posted its own events by now; their callbacks must not have
      // cleared the mark of the outer one.
      EXPECT_EQ(1, bl.InCallback);  // still inside the outer callback
    }
  };
  ASSERT_EQ(0, bl.StartOperation(OpNone));
  // Two endings are expected, first that of OpNone and then that of the operation started inside
  // its callback.
  ASSERT_TRUE(log_.WaitFor(EventOperationOk, 2));
  WaitUntilIdle(bl);
  EXPECT_EQ(0, nestedResult);
  EXPECT_EQ(0, accessorResults);
  const std::vector<Event> events = log_.Events();
  ASSERT_EQ(4u, events.size());
  const std::pair<int32_t, int32_t> expected[] = {{EventOperationStarts, OpNone},
                                                  {EventOperationOk, OpNone},
                                                  {EventOperationStarts, OpRestartIfRequested},
                                                  {EventOperationOk, OpRestartIfRequested}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(expected[i].first, events[i].Code) << i;
    EXPECT_EQ(expected[i].second, events[i].Operation) << i;
    EXPECT_EQ(events[0].Thread, events[i].Thread);
  }
  EXPECT_TRUE(backend_.Commands().empty());  // no restart was requested
  EXPECT_EQ(0, bl.RestartRequested);
  EXPECT_EQ(0, bl.InCallback);
}

TEST_F(BootLoaderTest, WithoutWorkerOptionOperationsRunInlineForBothTargets) {
  BootLoader& bl = MakeWithBox();
  // SetOptions replaces the whole option byte, so passing BothTargets alone drops UseWorkerThread.
  const uint8_t options = BothTargets;
  ASSERT_EQ(0, bl.SetOptions(&options));
  EXPECT_EQ(0xC000, bl.StartOperation(OpUnsupported10));
  // Target was 0 at the start; the run over both targets leaves it at 1.
  EXPECT_EQ(1, bl.Target);
  EXPECT_EQ(0xC000, bl.LastResult);
  const std::vector<Event> events = log_.Events();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(std::this_thread::get_id(), events[0].Thread);
  EXPECT_EQ(EventOperationFault, events[1].Code);
}

// Command bytes the box receives for the flag-driven operations.
struct CommandCase {
  const char* Name;
  int32_t Operation;
  uint8_t Options;
  int32_t Target;
  // Goes into EraseUserDataRequested for the two user-data erase operations and into
  // RestartRequested for the others.
  bool Flag;
  // Compared in order, so a case also fixes which target is addressed first.
  std::vector<uint8_t> Commands;
};

class BootLoaderCommandTest : public BootLoaderTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(BootLoaderCommandTest, SendsTheCommandsAndClearsTheFlag) {
  const CommandCase& c = GetParam();
  BootLoader& bl = MakeWithBox();
  const uint8_t options = c.Options;
  // The options in the table are 0 or BothTargets, both without the worker bit. StartOperation
  // thus returns after the commands are sent, and no waiting is needed.
  ASSERT_EQ(0, bl.SetOptions(&options));
  ASSERT_EQ(0, bl.SetTarget(c.Target));
  const bool eraseOperation = c.Operation == OpEraseUserData || c.Operation == OpEraseUserDataIfRequested;
  (eraseOperation ? bl.EraseUserDataRequested : bl.RestartRequested) = c.Flag;
  EXPECT_EQ(0, bl.StartOperation(c.Operation));
  EXPECT_EQ(c.Commands, backend_.Commands());
  EXPECT_EQ(0, bl.RestartRequested);
  EXPECT_EQ(0, bl.EraseUserDataRequested);
  // Also holds for EraseUserDataIfRequestedClear: EraseStatus is 1 although no command was sent.
  if (eraseOperation) {
    EXPECT_EQ(1, bl.EraseStatus);
  }
}

// For restart and user-data erase, target 1's byte is target 0's plus 0x20: 0x12 becomes 0x32 and
// 0x09 becomes 0x29. With both targets these two send target 1's byte first, while OpErase sends
// the lower byte first.
INSTANTIATE_TEST_SUITE_P(
    Operations, BootLoaderCommandTest,
    ::testing::Values(
        CommandCase{"RestartBoth", OpRestart, BothTargets, 0, false, {0x32, 0x12}},
        CommandCase{"RestartTarget1", OpRestart, 0, 1, false, {0x32}},
        CommandCase{"RestartIfRequestedSet", OpRestartIfRequested, 0, 0, true, {0x12}},
        CommandCase{"RestartIfRequestedClear", OpRestartIfRequested, 0, 0, false, {}},
        CommandCase{"EraseUserDataBoth", OpEraseUserData, BothTargets, 0, false, {0x29, 0x09}},
        CommandCase{"EraseUserDataTarget1", OpEraseUserData, 0, 1, false, {0x29}},
        CommandCase{"EraseUserDataIfRequestedClear", OpEraseUserDataIfRequested, 0, 0, false, {}},
        CommandCase{"EraseUserDataIfRequestedSet", OpEraseUserDataIfRequested, 0, 0, true, {0x09}},
        CommandCase{"ResetTarget1", OpReset, 0, 1, false, {0x26}},
        // Reset addresses the current target only, whatever the options say.
        CommandCase{"ResetWithBothTargetsSet", OpReset, BothTargets, 1, false, {0x26}},
        CommandCase{"Command50Target1", OpCommand50, 0, 1, false, {0x50}},
        CommandCase{"EraseBoth", OpErase, BothTargets, 0, false, {0x02, 0x22}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.Name); });

TEST_F(BootLoaderTest, FindDeviceOperationEndsWithFaultWhenTheBoxIsFound) {
  BootLoader& bl = MakeWithBox();
  ASSERT_EQ(0, bl.StartOperation(OpFindDevice));
  ASSERT_TRUE(log_.WaitFor(EventOperationFault));
  WaitUntilIdle(bl);
  // The result is the 1 that FindDevice gives for a found box. As it is not 0, the operation ends
  // with the fault event even though the search succeeded.
  EXPECT_EQ(1, bl.LastResult);
}

TEST_F(BootLoaderTest, FieldSelectorsCopyWholeRecords) {
  BootLoader& bl = Make();
  BootLoaderField record;
  record.ProductCode = "NF04";
  record.VersionNumber = 3312;
  record.ActivatorData[219] = 0x5A;
  // Selectors that name no record group are refused with 3, while a null record gives 2.
  EXPECT_EQ(3, bl.SetField(0x102, &record));
  EXPECT_EQ(3, bl.GetField(0x300, &record));
  EXPECT_EQ(2, bl.SetField(SelectWriteFields, nullptr));
  ASSERT_EQ(0, bl.SetField(SelectWriteFields + 1, &record));
  BootLoaderField out;
  ASSERT_EQ(0, bl.GetField(SelectWriteFields + 1, &out));
  EXPECT_EQ("NF04", out.ProductCode);
  EXPECT_EQ(3312, out.VersionNumber);
  EXPECT_EQ(0x5A, out.ActivatorData[219]);
  // The number added to the selector is the index: writing to SelectWriteFields + 1 must leave
  // entry 0 empty.
  EXPECT_EQ("", bl.WriteFields[0].ProductCode);
}

TEST_F(BootLoaderTest, ClearDeviceInfoEmptiesIdentityTextsOnly) {
  BootLoader& bl = MakeWithBox();
  for (BootLoaderField* f :
       {&bl.DeviceFields[0], &bl.DeviceFields[1], &bl.WriteFields[0], &bl.WriteFields[1]}) {
    f->ProductCode = "NF05";
    f->Serial = "00004711";
    f->ProgDate = "19-04-2023";
    f->Reseller = "Workshop";
    f->FwVersion = "0.3.3b12";
    f->VersionNumber = 3312;
    f->ActivatorData[0] = 9;
  }
  bl.Keys[1] = {"a", "b", "c"};
  ASSERT_EQ(0, bl.ClearDeviceInfo());
  for (BootLoaderField* f :
       {&bl.DeviceFields[0], &bl.DeviceFields[1], &bl.WriteFields[0], &bl.WriteFields[1]}) {
    EXPECT_EQ("", f->ProductCode);
    EXPECT_EQ("", f->Serial);
    EXPECT_EQ("", f->ProgDate);
    EXPECT_EQ("", f->Reseller);
    EXPECT_EQ("0.3.3b12", f->FwVersion);
    EXPECT_EQ(3312, f->VersionNumber);
    EXPECT_EQ(9, f->ActivatorData[0]);
  }
  EXPECT_EQ("", bl.Keys[1].Key1);
  EXPECT_EQ("", bl.Keys[1].Key2);
  // Key3 is not among the texts that are cleared, unlike Key1 and Key2.
  EXPECT_EQ("c", bl.Keys[1].Key3);
  EXPECT_EQ("", DevicePath);
  // The fake box is still plugged in. It counts as absent because its path was forgotten, so
  // another FindDevice is needed before an operation.
  EXPECT_FALSE(bl.IsDevicePresent());
}

// Discovery: hardware-ID lists and the mode they select.
struct DiscoveryCase {
  const char* Name;
  std::vector<platform::hid::HidInterface> Interfaces;
  int Found;
  std::string Path;
  // The expected ApplicationMode after the search; 7 means the search left it untouched.
  uint8_t Mode;
};

class DiscoveryTest : public BootLoaderTest, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryTest, FindsTheFirstMatchingInterface) {
  const DiscoveryCase& c = GetParam();
  backend_.interfaces = c.Interfaces;
  BootLoader& bl = Make();
  // A start value that no match sets, so a search without a match can be told from one that
  // selected mode 0 or 1.
  ApplicationMode = 7;
  EXPECT_EQ(c.Found, FindDevice(bl));
  EXPECT_EQ(c.Path, DevicePath);
  EXPECT_EQ(c.Mode, ApplicationMode);
  EXPECT_TRUE(log_.Events().empty());
}

// LowerIndexWins has a match at both positions, and the first one decides path and mode. In
// OnlyFirstStringCounts the length 43 is 21 + 1 + 21 characters; without it the string would end
// at the embedded NUL and the second ID would never be in the data.
INSTANTIATE_TEST_SUITE_P(
    HardwareIds, DiscoveryTest,
    ::testing::Values(
        DiscoveryCase{"BootLoaderPattern", {{"HID\\VID_1598&PID_0001&REV_0100", "p0"}}, 1, "p0", 0},
        DiscoveryCase{"ApplicationPatternUpperCase", {{"HID\\VID_04D8&PID_E6A8", "p3"}}, 1, "p3", 1},
        DiscoveryCase{"ApplicationPatternLowerCase", {{"hid\\vid_04d8&pid_e6a9", "p4"}}, 1, "p4", 1},
        DiscoveryCase{
            "LowerIndexWins", {{"HID\\VID_04D8&PID_0053", "a"}, {"HID\\VID_1598&PID_0001", "b"}}, 1, "a", 1},
        DiscoveryCase{"OnlyFirstStringCounts",
                      {{std::string("HID\\VID_046D&PID_C52B\0HID\\VID_1598&PID_0001", 43), "x"}},
                      0,
                      "",
                      7},
        DiscoveryCase{
            "OtherDevicesOnly", {{"HID\\VID_04D8&PID_0054", "y"}, {"USB\\VID_1598", "z"}}, 0, "", 7},
        DiscoveryCase{"NoDevices", {}, 0, "", 7}),
    [](const ::testing::TestParamInfo<DiscoveryCase>& info) { return std::string(info.param.Name); });

TEST_F(BootLoaderTest, MissingEnumerationPostsTheSixErrorsAndFindsNothing) {
  // The box stays in the interface list, so finding nothing comes from the missing enumeration
  // alone.
  backend_.enumerationAvailable = false;
  BootLoader& bl = Make();
  EXPECT_EQ(0, FindDevice(bl));
  EXPECT_EQ(0, bl.ConnectDevice());
  EXPECT_EQ(0u, bl.Attached);
  EXPECT_EQ(0u, bl.FindResult);
  const std::vector<Event> events = log_.Events();
  // FindDevice and ConnectDevice each post the full set of six, hence twelve events, and i % 6
  // below maps event 6 back to the first text.
  ASSERT_EQ(12u, events.size());
  const char* texts[] = {"ERROR invoking SetupDiGetClassDevs function",
                         "ERROR invoking SetupDiEnumDeviceInterfaces function",
                         "ERROR invoking SetupDiDestroyDeviceInfoList function",
                         "ERROR invoking SetupDiGetDeviceInterfaceDetail function",
                         "ERROR invoking SetupDiEnumDeviceInfo function",
                         "ERROR invoking SetupDiGetDeviceRegistryProperty function"};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(EventKindError, events[i].Kind);
    EXPECT_EQ(EventSetupApiMissing, events[i].Code);
    EXPECT_EQ(0, events[i].Operation);
    EXPECT_EQ(texts[i % 6], events[i].Text);
    EXPECT_EQ(std::this_thread::get_id(), events[i].Thread);
  }
}

}  // namespace
}  // namespace boxlink
