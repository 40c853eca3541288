#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "serverclient/ClientState.h"
#include "serverclient/RawPostDownload.h"

namespace NivexClient {
namespace {

using testing_support::LoopbackServer;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// A disk that fills up in the middle of a download: the file-size limit of the process stands in for
// it (SIGXFSZ ignored, so the write fails instead of ending the process).
TEST(RawPostDownloadDiskTest, ADiskThatFillsUpGivesThreeAndKeepsTheOldFile) {
  InitClientModule();
  TempDir dir;
  const std::string target = dir.File("fw.bin");
  { std::ofstream(target, std::ios::binary) << "previous"; }
  const std::string body(64 * 1024, 'z');
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    LoopbackServer::SendAll(fd,
                            "HTTP/1.1 200 OK\r\n\r\n1 x\r\n" + std::to_string(body.size()) + "||\r\n" + body);
  });
  rlimit saved{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  rlimit lowered = saved;
  lowered.rlim_cur = 16 * 1024;
  const sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &lowered));
  MemoryStream request{'x'};
  stProgress progress{};
  const int result = RawPostDownload("127.0.0.1", server.Port(), "p", target, &request, &progress);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  server.Join();
  EXPECT_EQ(RawDownloadReadFailed, result);
  EXPECT_EQ("previous", ReadFileBytes(target));
  EXPECT_EQ(std::vector<std::string>{"fw.bin"}, dir.Entries());
}

}  // namespace
}  // namespace NivexClient
