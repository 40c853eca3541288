#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "ServerTestSupport.h"
#include "devtools/update-server/UpdateServer.h"
#include "serverclient/ServerClientTiming.h"

namespace servertest {

// The development server on the demo data, in-process on an ephemeral loopback port (port_), with a
// short stall time and no envelope pauses; stopped after each test.
class DemoServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  static void TearDownTestSuite() { curl_global_cleanup(); }

  void SetUp() override {
    NivexClient::Timing().EnvelopePause = nullptr;
    boxtool::updateserver::ServerData data;
    std::string error;
    ASSERT_EQ(data.Load(DemoDataFolder(), error), boxtool::updateserver::ServerData::Ok) << error;
    server_ = std::make_unique<boxtool::updateserver::UpdateServer>(std::move(data));
    server_->SetStallTime(std::chrono::milliseconds(300));
    ASSERT_EQ(server_->Start(0, port_), boxtool::updateserver::UpdateServer::Started);
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    server_->Stop();
    NivexClient::Timing() = NivexClient::ServerClientTiming{};
  }

  std::unique_ptr<boxtool::updateserver::UpdateServer> server_;
  uint16_t port_ = 0;
};

}  // namespace servertest
