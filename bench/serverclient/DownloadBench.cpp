// The hand-written download of a 64 MiB file over loopback, against libcurl fetching the same bytes
// from the same server in the same run. Each iteration runs one download of each kind into a file;
// the counters report both rates and raw/curl, the ratio the download is judged by.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DownloadPeer.h"
#include "serverclient/ClientState.h"
#include "serverclient/RawPostDownload.h"

namespace {

constexpr size_t FileSize = 64u << 20;

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// POSTs the same multipart body as the hand-written download, answer body into path.
bool CurlDownload(const std::string& url, const std::string& body, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers,
                              "Content-Type: multipart/form-data; boundary=--------"
                              "--------022014161244160");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
  curl_easy_setopt(curl, CURLOPT_HTTP09_ALLOWED, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  std::fclose(f);
  return rc == CURLE_OK;
}

void BM_RawDownloadVersusCurl64MiB(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  bench_support::DownloadPeer peer(FileSize);
  if (!peer.Ready()) {
    state.SkipWithError(peer.Error().c_str());
    return;
  }
  state.SetLabel(peer.Description());
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("boxtool-dl-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string rawTarget = dir + "/raw.bin";
  const std::string curlTarget = dir + "/curl.bin";
  const NivexClient::MemoryStream request = peer.Request();
  const std::string curlBody = peer.MultipartBody();

  double rawSeconds = 0, curlSeconds = 0;
  for (auto _ : state) {
    NivexClient::stProgress progress{};
    auto t0 = std::chrono::steady_clock::now();
    const int rc =
        NivexClient::RawPostDownload("127.0.0.1", peer.Port(), peer.Path(), rawTarget, &request, &progress);
    auto t1 = std::chrono::steady_clock::now();
    const bool curlOk = CurlDownload(peer.Url(), curlBody, curlTarget);
    auto t2 = std::chrono::steady_clock::now();
    if (rc != 0 || !curlOk || std::filesystem::file_size(curlTarget) < FileSize) {
      state.SkipWithError(("download failed: raw " + std::to_string(rc)).c_str());
      break;
    }
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    curlSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  if (rawSeconds > 0 && curlSeconds > 0) {
    state.counters["raw_MBps"] = n * FileSize / rawSeconds / 1e6;
    state.counters["curl_MBps"] = n * FileSize / curlSeconds / 1e6;
    state.counters["raw_to_curl"] = curlSeconds / rawSeconds;
  }
  state.SetBytesProcessed(static_cast<int64_t>(n * FileSize));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_RawDownloadVersusCurl64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
