/*
 * Checks the shell functions against the real system: the temporary folder, the program's own
 * folder, starting programs and process priority. The fixture gives each test a fresh folder under
 * /tmp and clears TMPDIR at the end. Environment and priority belong to the whole process, so what
 * a test changes there would otherwise reach the tests after it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/shell/Shell.h"

namespace platform::shell {
namespace {

// A folder of the test's own, removed afterwards.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a modifiable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/boxtool-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(ShellTest, TemporaryFolderFollowsTmpdirWithATrailingSlash) {
  setenv("TMPDIR", dir_.c_str(), 1);
  EXPECT_EQ(TemporaryFolder(), dir_ + "/");
  // A slash that is already there must not be doubled.
  setenv("TMPDIR", (dir_ + "/").c_str(), 1);
  EXPECT_EQ(TemporaryFolder(), dir_ + "/");
}

TEST_F(ShellTest, MissingTemporaryFolderGivesNone) {
  setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
  EXPECT_EQ(TemporaryFolder(), "");
  const std::string file = dir_ + "/plain-file";
  std::ofstream(file) << "x";
  setenv("TMPDIR", file.c_str(), 1);
  EXPECT_EQ(TemporaryFolder(), "") << "a file is no folder";
}

TEST_F(ShellTest, ProgramFolderHoldsThisTest) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Ties the test to the name of its own executable; renaming the build target breaks it.
  EXPECT_TRUE(std::filesystem::exists(folder + "platform_shell_test"));
}

TEST_F(ShellTest, StartProgramRunsItWithItsArgumentsUninterpreted) {
  // A shell would split this name at the semicolon and run both touch commands. Only when it
  // arrives as one untouched argument does cp create a file of exactly this name.
  const std::string target = dir_ + "/out; touch injected $(touch injected)";
  ASSERT_EQ(StartProgram("/bin/cp", {"/etc/hostname", target}), 0);
  bool present = false;
  // The copy may finish after StartProgram returns, so the test looks up to 200 times, 10 ms
  // apart, for about two seconds.
  for (int i = 0; i < 200 && !present; ++i) {
    present = std::filesystem::exists(target);
    if (!present) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(present);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/injected"));
  // A relative touch would land in the working directory, so that is checked as well.
  EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST_F(ShellTest, StartingAMissingProgramFails) {
  EXPECT_NE(StartProgram(dir_ + "/no-such-program", {}), 0);
}

TEST_F(ShellTest, PriorityClassIsAppliedOrRefusedWithoutChange) {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, 0);
  const int result = SetProcessPriorityClass(PriorityClass::Realtime);
  // Raising the priority needs rights the test may not have, so both outcomes are accepted, each
  // with its own check.
  if (result == 0) {
    // -20 is the strongest nice value on Linux.
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), -20);
    // Normal thread priority within that class keeps the class's level.
    EXPECT_EQ(SetCurrentThreadPriority(ThreadPriority::Normal), 0);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), -20);
    EXPECT_EQ(SetProcessPriorityClass(PriorityClass::Normal), 0);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 0);
  } else {
    EXPECT_TRUE(result == EACCES || result == EPERM) << result;
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
  }
}

}  // namespace
}  // namespace platform::shell
