// The hand-written download of a 64 MiB file over loopback, against libcurl fetching the same bytes
// from the same server (the development update server in its own process) in the same run. Each
// iteration runs one download of each kind into a file, in alternating order, and checks both files;
// the counters report both rates, raw/curl (the ratio the download is judged by), and the CPU time of
// the client and of the server per download.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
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
  const std::string type =
      "Content-Type: multipart/form-data; boundary=--------" + NivexClient::MultipartBoundary();
  headers = curl_slist_append(headers, type.c_str());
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

double ClientCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The file as it must arrive. curl posts the same form, so it gets the same answer and keeps the
// status block ("1OK" CRLF size "||" CRLF) in front of the file's bytes: skipStatusBlock passes over it.
bool HoldsTheFile(const std::string& path, bool skipStatusBlock) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> got(FileSize + 64);
  in.read(got.data(), static_cast<std::streamsize>(got.size()));
  size_t start = 0;
  if (skipStatusBlock) {
    const std::string_view head(got.data(), 64);
    const size_t end = head.find("||\r\n");
    if (head.substr(0, 1) != "1" || end == std::string_view::npos) return false;
    start = end + 4;
  }
  if (in.gcount() != static_cast<std::streamsize>(start + FileSize)) return false;
  for (size_t i = 0; i < FileSize; ++i) {
    if (got[start + i] != bench_support::DownloadPeer::FileByte(i)) return false;
  }
  return true;
}

// The time, the client's CPU time and the server's CPU time of one download.
struct Figures {
  double Seconds = 0, ClientCpu = 0, ServerCpu = 0;
};

template <typename Download>
Figures Measure(const bench_support::DownloadPeer& peer, Download download, bool& ok) {
  const double server0 = peer.ServerCpuSeconds(), client0 = ClientCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  ok = download();
  const auto t1 = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(t1 - t0).count(), ClientCpuSeconds() - client0,
          peer.ServerCpuSeconds() - server0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_RawDownloadVersusCurl64MiB(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  bench_support::DownloadPeer peer(FileSize);
  if (!peer.Ready()) {
    state.SkipWithError(peer.Error().c_str());
    return;
  }
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("boxtool-dl-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string rawTarget = dir + "/raw.bin";
  const std::string curlTarget = dir + "/curl.bin";
  const NivexClient::MemoryStream request = peer.Request();
  const std::string curlBody = peer.MultipartBody();

  std::vector<Figures> raw, curl;
  int turn = 0;
  for (auto _ : state) {
    auto runRaw = [&] {
      NivexClient::stProgress progress{};
      return NivexClient::RawPostDownload("127.0.0.1", peer.Port(), peer.Path(), rawTarget, &request,
                                          &progress) == 0;
    };
    auto runCurl = [&] { return CurlDownload(peer.Url(), curlBody, curlTarget); };
    // The two roads take turns at going first, so neither always finds the caches warmed by the other.
    bool rawOk = false, curlOk = false;
    Figures r, c;
    if (turn++ % 2 == 0) {
      r = Measure(peer, runRaw, rawOk);
      c = Measure(peer, runCurl, curlOk);
    } else {
      c = Measure(peer, runCurl, curlOk);
      r = Measure(peer, runRaw, rawOk);
    }
    if (!rawOk || !HoldsTheFile(rawTarget, false)) {
      state.SkipWithError("the hand-written download failed");
      break;
    }
    if (!curlOk || !HoldsTheFile(curlTarget, true)) {
      state.SkipWithError("the curl download failed");
      break;
    }
    raw.push_back(r);
    curl.push_back(c);
    state.SetIterationTime(r.Seconds);
  }
  auto median = [](const std::vector<Figures>& v, double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : v) values.push_back(f.*field);
    return Median(values);
  };
  if (!raw.empty()) {
    const double rawSeconds = median(raw, &Figures::Seconds), curlSeconds = median(curl, &Figures::Seconds);
    state.counters["raw_MBps"] = FileSize / rawSeconds / 1e6;
    state.counters["curl_MBps"] = FileSize / curlSeconds / 1e6;
    state.counters["raw_to_curl"] = curlSeconds / rawSeconds;
    state.counters["raw_client_cpu_ms"] = median(raw, &Figures::ClientCpu) * 1e3;
    state.counters["curl_client_cpu_ms"] = median(curl, &Figures::ClientCpu) * 1e3;
    state.counters["server_cpu_ms_raw"] = median(raw, &Figures::ServerCpu) * 1e3;
    state.counters["server_cpu_ms_curl"] = median(curl, &Figures::ServerCpu) * 1e3;
  }
  state.SetBytesProcessed(static_cast<int64_t>(raw.size() * FileSize));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Six turns: three with each road first. Times are medians; CPU times are per download.
BENCHMARK(BM_RawDownloadVersusCurl64MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
