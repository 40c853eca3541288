/*
 * Exercises SelectTargets and StageSettingsWrite on a BootLoader connected to a fake HID backend.
 * The fixture sets a starting options byte and target, the tests run one routine, and the results
 * are read back through the BootLoader's own accessors. The last test starts a query that waits
 * for its reply, so that the routines meet a running operation and must be refused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "FakeHidBackend.h"
#include "boxlink/BootLoader.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/TargetSelection.h"

namespace boxlink {
namespace {

// Part of the options in every case because SetOptions takes the whole byte. A new BootLoader
// already has it: the running-operation test never calls Set and still expects this value.
constexpr uint8_t kWorker = UseWorkerThread;

class TargetSelectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_.interfaces = {{"HID\\VID_1598&PID_0001", "fake:box"}};
    platform::hid::SetCurrentBackend(&backend_);
    bl_ = std::make_unique<BootLoader>(BootLoaderEventCallback{nullptr});
  }
  // The BootLoader goes first, while the backend it was created with is still installed.
  // DevicePath outlives the fixture, so it is cleared to keep one test's device from reaching the
  // next.
  void TearDown() override {
    bl_.reset();
    platform::hid::SetCurrentBackend(nullptr);
    DevicePath.clear();
  }

  // A failed ASSERT returns from this helper only; the calling test goes on with whatever state
  // was reached.
  void Set(uint8_t options, int32_t target) {
    ASSERT_EQ(0, bl_->SetOptions(&options));
    ASSERT_EQ(0, bl_->SetTarget(target));
  }
  uint8_t Options() {
    uint8_t options = 0;
    EXPECT_EQ(0, bl_->GetOptions(&options));
    return options;
  }
  // Starts at -1, a target no test expects, so a getter that leaves it untouched can't pass for
  // target 0.
  int32_t Target() {
    int32_t target = -1;
    EXPECT_EQ(0, bl_->GetTarget(&target));
    return target;
  }
  // Reads the record staged for writing on the given target, not one read from a box.
  std::string WriteCode(int target) {
    BootLoaderField field;
    EXPECT_EQ(0, bl_->GetField(SelectWriteFields + target, &field));
    return field.ProductCode;
  }

  test::FakeHidBackend backend_;
  std::unique_ptr<BootLoader> bl_;
};

// Clear names option bits to drop in the same call; the two After members are the state expected
// once SelectTargets returns.
struct SelectCase {
  const char* Name;
  uint8_t OptionsBefore;
  int32_t TargetBefore;
  OperationTargets Targets;
  uint8_t Clear;
  uint8_t OptionsAfter;
  int32_t TargetAfter;
};

class SelectTargetsTest : public TargetSelectionFixture, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectTargetsTest, SetsBothTargetsOrSelectsTheOneTarget) {
  const SelectCase& c = GetParam();
  Set(c.OptionsBefore, c.TargetBefore);
  EXPECT_EQ(0, SelectTargets(*bl_, c.Targets, c.Clear));
  EXPECT_EQ(c.OptionsAfter, Options());
  EXPECT_EQ(c.TargetAfter, Target());
}

// In the last case BothTargets goes because one target is chosen, ResetAfterProgram goes because
// Clear names it, and AllowProtectedArea stays. The target moves from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectTargetsTest,
    ::testing::Values(
        SelectCase{"Target0ClearsBothTargets", kWorker | BothTargets, 1, OperationTargets::Target0, 0,
                   kWorker, 0},
        SelectCase{"Target1ClearsBothTargets", kWorker | BothTargets, 0, OperationTargets::Target1, 0,
                   kWorker, 1},
        SelectCase{"BothSetsTheBitAndKeepsTheTarget", kWorker, 1, OperationTargets::Both, 0,
                   kWorker | BothTargets, 1},
        SelectCase{"OtherBitsStay", kWorker | AllowProtectedArea | ResetAfterProgram, 1,
                   OperationTargets::Target0, 0, kWorker | AllowProtectedArea | ResetAfterProgram, 0},
        SelectCase{"ClearsTheGivenBitsForBoth", kWorker | ResetAfterProgram, 0, OperationTargets::Both,
                   ResetAfterProgram, kWorker | BothTargets, 0},
        SelectCase{"ClearsTheGivenBitsForOne", kWorker | BothTargets | AllowProtectedArea | ResetAfterProgram,
                   0, OperationTargets::Target1, ResetAfterProgram, kWorker | AllowProtectedArea, 1}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.Name); });

struct StageCase {
  const char* ProductCode;
  bool BothTargetsWritten;
};

class StageSettingsWriteTest : public TargetSelectionFixture,
                               public ::testing::WithParamInterface<StageCase> {};

// A two-target box gets the record on both targets and BothTargets; any other box on target 0 alone.
TEST_P(StageSettingsWriteTest, TwoTargetBoxesGetTheRecordOnBothTargets) {
  const StageCase& c = GetParam();
  // Starts from the opposite BothTargets state and from target 1, so the routine has to act in
  // either case: NF90 must gain the bit and keep target 1, NF04 must lose it and move to target 0.
  Set(kWorker | (c.BothTargetsWritten ? 0 : BothTargets), 1);
  BootLoaderField record;
  record.ProductCode = c.ProductCode;
  EXPECT_EQ(0, StageSettingsWrite(*bl_, record));
  EXPECT_EQ(c.ProductCode, WriteCode(0));
  EXPECT_EQ(c.BothTargetsWritten ? c.ProductCode : "", WriteCode(1));
  EXPECT_EQ(c.BothTargetsWritten ? kWorker | BothTargets : kWorker, Options());
  EXPECT_EQ(c.BothTargetsWritten ? 1 : 0, Target());
}

INSTANTIATE_TEST_SUITE_P(Products, StageSettingsWriteTest,
                         ::testing::Values(StageCase{"NF90", true}, StageCase{"NR01", true},
                                           StageCase{"NF03B", true}, StageCase{"NF04", false},
                                           StageCase{"QT02", false}, StageCase{"NR02", false}),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                           // The product codes serve as test names, so they must be unique and
                           // hold only letters, digits or underscores.
                           return std::string(info.param.ProductCode);
                         });

// While an operation runs, the first refused accessor ends the routine and nothing is changed.
TEST_F(TargetSelectionFixture, ARunningOperationRefusesAndChangesNothing) {
  ASSERT_EQ(1, FindDevice(*bl_));
  // The query waits for a reply that the test sends only after the refusals.
  ASSERT_EQ(0, bl_->StartOperation(OpQuery));
  BootLoaderField record;
  record.ProductCode = "NF90";
  EXPECT_EQ(1, StageSettingsWrite(*bl_, record));
  EXPECT_EQ(1, SelectTargets(*bl_, OperationTargets::Target1));
  EXPECT_EQ(1, SelectTargets(*bl_, OperationTargets::Both));
  backend_.QueueReply({0, 0x01, 48, 3, 0xFF});
  // Polls for at least 20 seconds before giving up, as the worker ends on its own thread some time
  // after the reply is queued.
  for (int i = 0; i < 20000 && bl_->IsWorkerRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The accessors below are refused while the worker runs, so reading the state earlier would test
  // the refusal and not the values.
  ASSERT_FALSE(bl_->IsWorkerRunning());
  EXPECT_EQ(kWorker, Options());
  EXPECT_EQ(0, Target());
  EXPECT_EQ("", WriteCode(0));
  EXPECT_EQ("", WriteCode(1));
}

}  // namespace
}  // namespace boxlink
