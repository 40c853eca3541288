// Firmware from a local file and from a server package, programmed part by part on a simulated box
// and read back; the checks that keep a box from being erased for firmware that cannot be written.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "app/workflow/FirmwarePackage.h"
#include "platform/files/ReadWholeFile.h"
#include "tests/boxlink/core/HexText.h"
#include "tests/workflow/WorkflowFixture.h"

namespace workflow::test {
namespace {

using boxlink::test::MakeHexText;

constexpr uint32_t kStart = 0x1D000000;  // region 0 of the simulated boxes (512 KiB)

// Firmware bytes by address, its Intel HEX text, and what a target reads back after programming it
// into erased memory: the firmware's bytes, 0xFF elsewhere below the programming limit.
struct Firmware {
  std::map<uint32_t, uint8_t> Bytes;
  std::string Hex;

  static Firmware Random(uint32_t seed, const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    std::mt19937 random(seed);
    Firmware f;
    for (const auto& [from, count] : ranges) {
      std::vector<uint8_t> data(count);
      for (auto& b : data) b = static_cast<uint8_t>(random() % 255);  // never 0xFF: every byte is written
      for (uint32_t i = 0; i < count; ++i) f.Bytes[from + i] = data[i];
      f.Hex += MakeHexText(from, data);
      f.Hex.resize(f.Hex.size() - std::string(":00000001FF\r\n").size());  // one end record at the end
    }
    f.Hex += ":00000001FF\r\n";
    return f;
  }

  std::vector<uint8_t> Expected(uint32_t limit) const {
    std::vector<uint8_t> image(limit - kStart, 0xFF);
    for (const auto& [address, value] : Bytes) image[address - kStart] = value;
    return image;
  }
};

class FirmwareProgrammingTest : public WorkflowTest {
 protected:
  // The box's memory from the region's start up to the programming limit.
  std::vector<uint8_t> ProgramArea(int target) const {
    return box_->ReadMemory(target, kStart, box_->ProgramLimit(target) - kStart);
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = FilePath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The Update button's file road with path chosen in the open dialog.
  void UpdateFromFile(const std::string& path) {
    window_.SetUpdateModeIndex(0);
    dialogs_.AnswerFile(path);
    browser_->UpdateClick();
    WaitIdle();
  }

  size_t CountReceived(uint8_t command) const {
    size_t n = 0;
    for (const auto& r : box_->Received()) n += r.Command == command;
    return n;
  }

  // Part A has data where part B has a gap (the first 4 KiB and 0x1D010000): target 1 must get none
  // of it.
  const Firmware partA_ = Firmware::Random(1, {{kStart, 0x2000}, {kStart + 0x10000, 0x100}});
  const Firmware partB_ = Firmware::Random(2, {{kStart + 0x1000, 0x1000}, {kStart + 0x20000, 0x40}});
};

TEST_F(FirmwareProgrammingTest, ATwoPartPackageProgramsEachTargetWithItsOwnPart) {
  PlugTwoTargetBox();
  window_.SetUpdateModeIndex(0);
  Poll();
  ClearStartedOps();
  const std::string package =
      "Two-part package\r\n:0000000aff\r\n" + partA_.Hex + ":0000000bff\r\n" + partB_.Hex;
  UpdateFromFile(WriteFile("package.hex", package));

  EXPECT_EQ(ProgramArea(0), partA_.Expected(box_->ProgramLimit(0)));
  EXPECT_EQ(ProgramArea(1), partB_.Expected(box_->ProgramLimit(1)))
      << "target 1 holds part B alone: nothing of part A fills its gaps";
  const std::vector<Started> ops = StartedOps();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[0], (Started{boxlink::OpProgram, 0}));
  EXPECT_EQ(ops[1], (Started{boxlink::OpProgram, 1}));
  EXPECT_EQ(ops[2].Op, boxlink::OpEraseUserDataIfRequested);
  EXPECT_EQ(ops[3].Op, boxlink::OpRestartIfRequested);
  EXPECT_EQ(state_.PartMask, 3);
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(27), Message(28), Message(29)}));
  EXPECT_FALSE(window_.OverlayShown(Overlay::Update)) << "the overlay closed when programming ended";
  EXPECT_FALSE(window_.ProgressShown());
  EXPECT_EQ(window_.Connection(), Message(2)) << "disconnected, so that the restarted box is found";

  // The box is found and read again.
  ClearStartedOps();
  Poll();
  EXPECT_EQ(StartedOps(), (std::vector<Started>{{boxlink::OpReadMemory, 0}, {boxlink::OpReadMemory, 1}}));
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "NF03");
}

struct KeywordCase {
  const char* Name;
  const char* Keywords;
  bool Restart;
  bool Erase;
};

class KeywordTest : public FirmwareProgrammingTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordTest, ThePackagesKeywordsAskForARestartAndForErasingTheUserData) {
  const KeywordCase& c = GetParam();
  boxsim::SimulatedBox& box = PlugDemoBox();
  box.FillMemory(0, box.SettingsBlock(0), 0x1000, 0x5A);
  Poll();
  box.ClearReceived();
  UpdateFromFile(WriteFile("keywords.hex", std::string(c.Keywords) + ":0000000aff\r\n" + partA_.Hex));
  EXPECT_EQ(ProgramArea(0), partA_.Expected(box.ProgramLimit(0)));
  EXPECT_EQ(CountReceived(0x12) > 0, c.Restart);
  EXPECT_EQ(box.ReadMemory(0, box.SettingsBlock(0), 0x1000) == std::vector<uint8_t>(0x1000, 0xFF), c.Erase);
  EXPECT_EQ(bl_->RestartRequested, 0) << "the flags are one-shot";
  EXPECT_EQ(bl_->EraseUserDataRequested, 0);
}

INSTANTIATE_TEST_SUITE_P(Keywords, KeywordTest,
                         ::testing::Values(KeywordCase{"None", "", false, false},
                                           KeywordCase{"Reset", "RESET\r\n", true, false},
                                           KeywordCase{"EraseUserData", "ERASE_USER_DATA\r\n", false, true},
                                           KeywordCase{"Both", "RESET ERASE_USER_DATA\r\n", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FirmwareProgrammingTest, AFileWithoutMarkersIsProgrammedWholeOnBothTargets) {
  PlugTwoTargetBox();
  Poll();
  UpdateFromFile(WriteFile("raw.hex", partA_.Hex));
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(39), Message(27)}));
  EXPECT_EQ(ProgramArea(0), partA_.Expected(box_->ProgramLimit(0)));
  EXPECT_EQ(ProgramArea(1), partA_.Expected(box_->ProgramLimit(1)));
}

struct DamagedPart {
  const char* Name;
  int Check;  // the code message 15 carries
  std::function<std::string(const std::string& a, const std::string& b)> Package;
};

class DamagedPartTest : public FirmwareProgrammingTest, public ::testing::WithParamInterface<DamagedPart> {};

TEST_P(DamagedPartTest, NothingIsErasedAndTheWindowSaysWhy) {
  PlugTwoTargetBox();
  Poll();
  box_->ClearReceived();
  ClearStartedOps();
  window_.ClearRecord();
  UpdateFromFile(WriteFile("damaged.hex", GetParam().Package(partA_.Hex, partB_.Hex)));
  EXPECT_EQ(window_.History(),
            (std::vector<std::string>{Message(15) + " [" + std::to_string(GetParam().Check) + "]"}));
  EXPECT_EQ(CountReceived(0x02), 0u) << "no erase";
  EXPECT_EQ(CountReceived(0x03), 0u) << "no data";
  EXPECT_TRUE(StartedOps().empty());
  EXPECT_TRUE(window_.Events().empty()) << "no overlay opened";
  EXPECT_EQ(state_.PendingParts, 0);
}

// The first whole lines of hex, about half of it: a file cut short.
std::string FirstHalf(const std::string& hex) {
  return hex.substr(0, hex.rfind("\r\n", hex.size() / 2) + 2);
}

INSTANTIATE_TEST_SUITE_P(Parts, DamagedPartTest,
                         ::testing::Values(
                             // Part B cut short: no end record. Part A is good, yet not programmed either.
                             DamagedPart{"PartBTruncated", 64,
                                         [](const std::string& a, const std::string& b) {
                                           return ":0000000aff\r\n" + a + ":0000000bff\r\n" + FirstHalf(b);
                                         }},
                             DamagedPart{"PartABadChecksum", 32,
                                         [](const std::string& a, const std::string& b) {
                                           std::string bad = a;
                                           bad[bad.find("\r\n") - 1] ^= 1;
                                           return ":0000000aff\r\n" + bad + ":0000000bff\r\n" + b;
                                         }},
                             DamagedPart{"PartBNotHex", 48,
                                         [](const std::string& a, const std::string& b) {
                                           std::string bad = b;
                                           bad[bad.find("\r\n") - 4] = 'G';
                                           return ":0000000aff\r\n" + a + ":0000000bff\r\n" + bad;
                                         }},
                             DamagedPart{"PartANoColon", 16,
                                         [](const std::string& a, const std::string&) {
                                           return ":0000000aff\r\nnot hex\r\n" + a;
                                         }},
                             DamagedPart{"PartAEmpty", 64,
                                         [](const std::string&, const std::string& b) {
                                           return ":0000000aff\r\n:0000000bff\r\n" + b;
                                         }},
                             // Data only at and above the programming limit: nothing would be written.
                             DamagedPart{"PartAAboveTheLimit", 80,
                                         [](const std::string&, const std::string&) {
                                           return ":0000000aff\r\n" +
                                                  MakeHexText(kStart + 0x7D000,
                                                              std::vector<uint8_t>(64, 0x11));
                                         }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FirmwareProgrammingTest, ALaterPartThatCannotStartClosesTheOverlayAndRestoresTheOptions) {
  PlugTwoTargetBox();
  Poll();
  beforeEvent_ = [&](int kind, int code, int op) {
    if (kind == boxlink::EventKindOperation && code == boxlink::EventOperationOk &&
        op == boxlink::OpProgram) {
      std::remove(TempPartFiles[1].c_str());
    }
  };
  UpdateFromFile(WriteFile("package.hex", ":0000000aff\r\n" + partA_.Hex + ":0000000bff\r\n" + partB_.Hex));
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(13), Message(16)}));
  EXPECT_FALSE(window_.OverlayShown(Overlay::Update));
  uint8_t options = 0;
  bl_->GetOptions(&options);
  EXPECT_EQ(options, state_.FormOptions);
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(27)}));
}

const Firmware& partB() {
  static const Firmware f = Firmware::Random(2, {{kStart + 0x1000, 0x1000}});
  return f;
}

struct LostBoxCase {
  const char* Name;
  boxsim::BoxFault Fault;
  size_t AfterReports;  // counted from the start of programming
  // A silent box takes every report without a word, so part A's programming ends well for all the
  // tool can tell, and part B fails when its query goes unanswered: the nested fault, then the start
  // that failed. Otherwise part A fails and part B stays pending.
  bool FailsInPartB;
};

class LostBoxMidProgrammingTest : public FirmwareProgrammingTest,
                                  public ::testing::WithParamInterface<LostBoxCase> {};

TEST_P(LostBoxMidProgrammingTest, ProgrammingFailsTheOverlayClosesAndTheBoxIsFoundAgain) {
  const LostBoxCase& c = GetParam();
  PlugTwoTargetBox();
  Poll();
  // Armed at the start of every part: one armed again while the box is silent must not outlive
  // the silence.
  beforeEvent_ = [&](int kind, int code, int op) {
    if (kind == boxlink::EventKindOperation && code == boxlink::EventOperationStarts &&
        op == boxlink::OpProgram) {
      box_->ScheduleFault(c.Fault, c.AfterReports);
    }
  };
  UpdateFromFile(WriteFile("package.hex", ":0000000aff\r\n" + partA_.Hex + ":0000000bff\r\n" + partB_.Hex));
  beforeEvent_ = nullptr;
  if (c.FailsInPartB) {
    EXPECT_TRUE(window_.HistoryHasInOrder({"  " + Message(10), Message(15), Message(16)}));
    EXPECT_EQ(state_.PendingParts, 0);
  } else {
    EXPECT_TRUE(window_.HistoryHasInOrder({Message(10)}));
    EXPECT_EQ(state_.PendingParts, 2) << "part B waits for the next split";
  }
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(27)}));
  EXPECT_FALSE(window_.OverlayShown(Overlay::Update)) << "the overlay closes with the failed part";
  EXPECT_FALSE(window_.ProgressShown());
  uint8_t options = 0;
  bl_->GetOptions(&options);
  EXPECT_EQ(options, state_.FormOptions);
  EXPECT_FALSE(bl_->IsWorkerRunning());

  // The box comes back and both targets are read again; a new update then programs it whole.
  ClearStartedOps();
  BringBack(c.Fault);
  EXPECT_EQ(StartedOps(), (std::vector<Started>{{boxlink::OpReadMemory, 0}, {boxlink::OpReadMemory, 1}}));
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "NF03");
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion2), "2.0.1");
  UpdateFromFile(WriteFile("package.hex", ":0000000aff\r\n" + partA_.Hex + ":0000000bff\r\n" + partB_.Hex));
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(27)}));
  EXPECT_EQ(ProgramArea(0), partA_.Expected(box_->ProgramLimit(0)));
  EXPECT_EQ(ProgramArea(1), partB_.Expected(box_->ProgramLimit(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LostBoxMidProgrammingTest,
    ::testing::Values(LostBoxCase{"UnpluggedAmidTheData", boxsim::BoxFault::Vanish, 60, false},
                      // Erase and query are sent; the query's reply never comes.
                      LostBoxCase{"SilentBeforeTheQueryReply", boxsim::BoxFault::FallSilent, 1, false},
                      // Silent after the first two data packets, or amid the data of part A.
                      LostBoxCase{"SilentAfterFiveReports", boxsim::BoxFault::FallSilent, 5, true},
                      LostBoxCase{"SilentAmidTheData", boxsim::BoxFault::FallSilent, 40, true}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ServerSplitCase {
  const char* Name;
  std::string Package;
  int Result;
  int PartMask;
  bool NoDataLine;  // message 17
};

class ServerSplitTest : public FirmwareProgrammingTest,
                        public ::testing::WithParamInterface<ServerSplitCase> {};

TEST_P(ServerSplitTest, GivesItsResultAndProgramsOnlyWhatItFound) {
  const ServerSplitCase& c = GetParam();
  PlugTwoTargetBox();
  Poll();
  ClearStartedOps();
  EXPECT_EQ(programmer_->SplitFirmwarePackage(c.Package), c.Result);
  WaitIdle();
  EXPECT_EQ(state_.PartMask, c.PartMask);
  EXPECT_EQ(window_.HistoryHasInOrder({Message(17)}), c.NoDataLine);
  const std::vector<Started> ops = StartedOps();
  if (c.PartMask == 0) {
    EXPECT_TRUE(ops.empty());
  }
  if (c.PartMask == 2) {
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0], (Started{boxlink::OpProgram, 1}));
    // The steps after programming address target 1 alone.
    EXPECT_EQ(ops[1], (Started{boxlink::OpEraseUserDataIfRequested, 1}));
    EXPECT_EQ(ProgramArea(1), partB().Expected(box_->ProgramLimit(1)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packages, ServerSplitTest,
    ::testing::Values(
        ServerSplitCase{"TooShort", "1abcde", kSplitTooShort, 0, false},
        ServerSplitCase{"NotAPackage", "0123456789", kSplitNotPackage, 0, false},
        ServerSplitCase{"NoMarkers", "1" + partB().Hex, kSplitNoMarkers, 0, true},
        ServerSplitCase{"MarkersOutOfOrder", "1head\n:0000000bff\nX\n:0000000aff\nY", kSplitMarkersOrder, 0,
                        false},
        ServerSplitCase{"OnlyPartB", "1 package\r\n:0000000bff\r\n" + partB().Hex, kSplitOk, 2, false},
        ServerSplitCase{"DamagedPart", "1 package\r\n:0000000bff\r\n:10", kPartBadFirmware, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FirmwareProgrammingTest, APartFileThatCannotBeOpenedGivesItsCode) {
  PlugDemoBox();
  Poll();
  EXPECT_EQ(programmer_->ProgramFirmwarePart(0, ""), kPartNoFileName);
  EXPECT_EQ(programmer_->ProgramFirmwarePart(0, FilePath("missing.hex")), kPartCannotOpen);
  // A named pipe put where a part file was (the raw road reads the chosen file a second time).
  const std::string pipe = FilePath("temp1.bin");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(programmer_->ProgramFirmwarePart(0, pipe), kPartCannotOpen);
  EXPECT_EQ(window_.Count(Message(13)), 3);
  EXPECT_TRUE(window_.Has(platform::files::NotRegularFileLine(pipe)));
}

// "Update from file" with a named pipe or a folder chosen: refused at once with a line that says why
// (a pipe nobody writes to would otherwise hold the window until the test's TIMEOUT); nothing is
// read, programmed or split, and the box is as it was.
class NotAFileTest : public FirmwareProgrammingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotAFileTest, UpdateFromFileRefusesItAndTouchesNothing) {
  boxsim::SimulatedBox& box = PlugDemoBox();
  Poll();
  const std::vector<uint8_t> before = ProgramArea(0);
  ClearStartedOps();
  box.ClearReceived();
  window_.ClearRecord();
  state_.PartMask = 1;
  std::string path = FilePath("chosen.hex");
  if (std::string(GetParam()) == "NamedPipe") {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  }
  UpdateFromFile(path);
  EXPECT_EQ(window_.History(),
            (std::vector<std::string>{Message(13), platform::files::NotRegularFileLine(path)}));
  EXPECT_TRUE(StartedOps().empty());
  EXPECT_EQ(state_.PartMask, 1) << "no split ran";
  EXPECT_TRUE(box.Received().empty());
  EXPECT_EQ(ProgramArea(0), before);

  // The developer menu's "Load firmware" refuses it the same way.
  window_.ClearRecord();
  dialogs_.AnswerFile(path);
  developer_->LoadFirmware();
  EXPECT_EQ(window_.History(),
            (std::vector<std::string>{Message(13), platform::files::NotRegularFileLine(path)}));
  EXPECT_TRUE(StartedOps().empty());
  EXPECT_TRUE(box.Received().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest, ::testing::Values("NamedPipe", "Folder"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace workflow::test
