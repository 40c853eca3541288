// Saving a cluster settings record to a .nfs file and loading it back from disk, against a plain write
// and read of the same bytes to a file beside it, in the same run. Each iteration does one of each; the
// counters report both times and save_load/plain, the ratio the file format is judged by. The loaded
// record must write the saved bytes again, or the benchmark stops with an error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "settings/ClusterSettingsFile.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

bool ReadFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  bytes.resize(ok ? static_cast<size_t>(st.st_size) : 0);
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

// A record with something in every field the file carries, so that no line is a short "0".
ClusterSettings BusyRecord() {
  ClusterSettings record;
  ResetClusterSettings(record);
  record.SwVer = 0xDEADBEEF;
  record.TorqueStock = -1234;
  record.TorqueTunned = 32767;
  record.MirrorsPosition[1].Time = -2;
  std::memcpy(record.Title, "TDI 2.0+-.", 10);
  for (int s = 0; s < 30; ++s) {
    for (int k = 0; k < 6; ++k) {
      record.Desktop[s].Parameter[k] = static_cast<int16_t>(s % 2 ? -(s * 6 + k) : 150 + k);
      record.Desktop[s].ParameterType[k] = static_cast<uint8_t>(k % 4);
    }
  }
  for (int slot : {1, 3, 4}) {
    record.Ecu[slot].Protocol = 1;
    std::memcpy(record.Ecu[slot].SparePartNo, "03G906021AB ", 12);
    std::memcpy(record.Ecu[slot].Asam, "EV_ECM20TDI01103L906018DQ", 25);
    record.Ecu[slot].Type = 17;
  }
  return record;
}

void BM_NfsSaveAndLoadVersusPlainWriteAndRead(benchmark::State& state) {
  std::string dirTemplate =
      (std::filesystem::temp_directory_path() / "boxtool-settings-bench-XXXXXX").string();
  const char* dir = ::mkdtemp(dirTemplate.data());
  if (dir == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string nfsPath = std::string(dir) + "/car.nfs";
  const std::string plainPath = std::string(dir) + "/plain.bin";
  const ClusterSettings saved = BusyRecord();
  const std::string expected = settings::ClusterSettingsFile::Write(saved);

  double saveLoadSeconds = 0, plainSeconds = 0;
  std::string readBack;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool saveOk = WriteFile(nfsPath, settings::ClusterSettingsFile::Write(saved));
    ClusterSettings loaded;
    ResetClusterSettings(loaded);
    const bool loadOk =
        ReadFile(nfsPath, readBack) &&
        settings::ClusterSettingsFile::Read(readBack, loaded).Code == settings::SettingsFileLoaded;
    const auto t1 = std::chrono::steady_clock::now();
    const bool plainOk = WriteFile(plainPath, expected) && ReadFile(plainPath, readBack);
    const auto t2 = std::chrono::steady_clock::now();
    if (!saveOk || !loadOk || !plainOk || readBack != expected ||
        settings::ClusterSettingsFile::Write(loaded) != expected) {
      state.SkipWithError("save, load or plain copy failed, or the loaded record differs");
      break;
    }
    saveLoadSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0 && plainSeconds > 0) {
    state.counters["save_load_us"] = saveLoadSeconds / n * 1e6;
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["save_load_to_plain"] = saveLoadSeconds / plainSeconds;
  }
  state.SetBytesProcessed(static_cast<int64_t>(n * static_cast<double>(expected.size())));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_NfsSaveAndLoadVersusPlainWriteAndRead)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3);

}  // namespace
