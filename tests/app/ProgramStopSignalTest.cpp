// The built program ended by a stop signal, as by a logout or a shutdown (SIGTERM), Ctrl+C in its
// terminal (SIGINT) or the loss of that terminal (SIGHUP): it closes its window as the close box does
// and exits normally, and its private folders in the temporary folder are gone. The program runs on the
// simulated box, offscreen, with a temporary folder of its own. At start it asks the built-in update
// server on loopback for its versions; whether anything listens there does not matter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Bounds of the waits for the program; it is polled every few milliseconds within them.
constexpr std::chrono::seconds kStartBound{60};
constexpr std::chrono::seconds kEndBound{60};
constexpr std::chrono::milliseconds kPoll{5};

struct StopSignalCase {
  int Signal;
  const char* Name;
};

// Whether folder holds an entry whose name starts with prefix.
bool Holds(const fs::path& folder, const std::string& prefix) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

class ProgramStopSignalTest : public ::testing::TestWithParam<StopSignalCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "boxtool-stop-signal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    if (pid_ > 0) {  // still running after a failed case
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the program on the simulated box, offscreen, with dir_ as its temporary folder and its
  // output in dir_/output.txt. The stop signals start at their default action and unblocked, as in a
  // program started from a desktop, whatever this test was started with (a background job of a
  // script starts with SIGINT ignored, which the program would keep).
  void Start() {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("TMPDIR=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
      environment.push_back(entry);
    }
    environment.push_back("TMPDIR=" + dir_.string());
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = BOXTOOL_PROGRAM;
    std::string option = "--simulated-box";
    char* argv[] = {program.data(), option.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (dir_ / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << program;
  }

  // Waits until the program has ended (true, with its wait status) or the bound has passed.
  bool WaitForEnd(Clock::duration bound, int& status) {
    const Clock::time_point until = Clock::now() + bound;
    do {
      const pid_t ended = waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(kPoll);
    } while (Clock::now() < until);
    return false;
  }

  std::string Output() const {
    std::ifstream in(dir_ / "output.txt", std::ios::binary);
    return "program output:\n" + std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  pid_t pid_ = -1;
};

TEST_P(ProgramStopSignalTest, EndsTheProgramNormallyWithoutLeavingItsPrivateFolders) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The window's private folder exists from its creation handler on; the signal comes then.
  int status = 0;
  const Clock::time_point until = Clock::now() + kStartBound;
  while (!Holds(dir_, "boxtool-parts-")) {
    ASSERT_FALSE(WaitForEnd(kPoll, status)) << "the program ended before it made its folder\n" << Output();
    ASSERT_LT(Clock::now(), until) << "no boxtool-parts- folder in " << dir_ << "\n" << Output();
  }
  ASSERT_EQ(kill(pid_, GetParam().Signal), 0);

  ASSERT_TRUE(WaitForEnd(kEndBound, status)) << "still running after the signal\n" << Output();
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << Output();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << Output();
  EXPECT_FALSE(Holds(dir_, "boxtool-parts-")) << "left in " << dir_;
  EXPECT_FALSE(Holds(dir_, "boxtool-update-")) << "left in " << dir_;
}

const StopSignalCase kStopSignals[] = {{SIGTERM, "Term"}, {SIGINT, "Int"}, {SIGHUP, "Hup"}};

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStopSignalTest, ::testing::ValuesIn(kStopSignals),
                         [](const ::testing::TestParamInfo<StopSignalCase>& info) {
                           return info.param.Name;
                         });

}  // namespace
