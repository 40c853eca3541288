// The Intel HEX loader on the road a firmware file takes: a 64 MiB HEX file (random data, 32-byte
// records) read from disk, in process (beside the same text parsed from memory) and as a whole process
// beside srec_cat converting the same file to binary. Every load is checked against the data the file
// was made from.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"

namespace {

// Makes one HEX file on first use and lets three benchmarks share it through File(): Data keeps
// the raw bytes, Path names the text made from them, and results are compared with Data. The two
// in-process benchmarks set the memory map in the boxlink globals, blank region 0's image, run
// LoadIntelHex and free the images at the end, so they must not overlap. The whole-process one
// leaves those globals alone and checks the output files of two child programs through FileHolds.
constexpr uint64_t kFileBytes = 64u << 20;
constexpr size_t kRecordBytes = 32;

// The HEX file, made once per run in a folder of its own and removed at the end.
struct HexFile {
  HexFile() {
    char pattern[] = "/tmp/boxtool-hexbench-XXXXXX";
    // A failure here leaves Folder empty and Bytes at 0, so Ready() answers false and the
    // destructor has nothing to remove.
    if (mkdtemp(pattern) == nullptr) return;
    Folder = pattern;
    Path = Folder + "/firmware.hex";
    std::mt19937_64 random(2024);
    std::string text;
    text.reserve(kFileBytes + 4096);
    static const char* digits = "0123456789ABCDEF";
    // Appends one record. The checksum is the two's complement of the low byte of the sum of all
    // bytes before it, so a whole record sums to 0 modulo 256. The end record has only its type,
    // 1, to add, hence 0 - 1 = FF and the text :00000001FF.
    auto record = [&](uint8_t type, uint16_t address, const uint8_t* bytes, size_t n) {
      uint8_t sum = static_cast<uint8_t>(n + (address >> 8) + address + type);
      auto put = [&](uint8_t b) {
        text += digits[b >> 4];
        text += digits[b & 15];
      };
      text += ':';
      put(static_cast<uint8_t>(n));
      put(static_cast<uint8_t>(address >> 8));
      put(static_cast<uint8_t>(address));
      put(type);
      for (size_t i = 0; i < n; ++i) {
        put(bytes[i]);
        sum = static_cast<uint8_t>(sum + bytes[i]);
      }
      put(static_cast<uint8_t>(0 - sum));
      text += "\r\n";
    };
    // No 16-bit upper half can equal this start value, so the first pass writes an extended
    // address record even for address 0.
    uint32_t upper = 0xFFFFFFFF;
    // A pass adds at most 17 characters of address record and 77 of data record, and the end
    // record needs 13 more. These 107 fit in the 160 kept free, so the text stays under kFileBytes
    // and within the reserved capacity.
    while (text.size() + 2 * 80 < kFileBytes) {
      const uint32_t address = static_cast<uint32_t>(Data.size());
      if ((address >> 16) != upper) {
        upper = address >> 16;
        const uint8_t ext[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
        record(4, 0, ext, 2);
      }
      uint8_t bytes[kRecordBytes];
      for (auto& b : bytes) b = static_cast<uint8_t>(random());
      // Only the low 16 bits go in the record; the upper half comes from the last type 4 record.
      // Address 0x10020 is written as 0020 after an upper half of 0001. As 32 divides 65536, no
      // data record straddles a 64 KiB boundary.
      record(0, static_cast<uint16_t>(address), bytes, kRecordBytes);
      Data.insert(Data.end(), bytes, bytes + kRecordBytes);
    }
    record(1, 0, nullptr, 0);
    // The temporary stream is closed at the end of this statement, so the text is flushed before
    // Ready() compares the size on disk with Bytes, which is how a short write shows up.
    std::ofstream(Path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    Bytes = text.size();
  }
  ~HexFile() {
    if (!Folder.empty()) std::filesystem::remove_all(Folder);
  }
  bool Ready() const { return Bytes > 0 && std::filesystem::file_size(Path) == Bytes; }

  std::string Folder, Path;
  std::vector<uint8_t> Data;  // what the file holds, from address 0
  uint64_t Bytes = 0;
};

HexFile& File() {
  static HexFile file;
  return file;
}

// Asks for one byte more than expected, so a longer file gives a count of data.size() + 1 and is
// refused, as a shorter one is by its smaller count.
bool FileHolds(const std::string& path, const std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> got(data.size() + 1);
  in.read(reinterpret_cast<char*>(got.data()), static_cast<std::streamsize>(got.size()));
  return in.gcount() == static_cast<std::streamsize>(data.size()) &&
         std::equal(data.begin(), data.end(), got.begin());
}

// In process: a file stream on the HEX file into one region's image.
void BM_LoadIntelHexFile(benchmark::State& state) {
  HexFile& hex = File();
  if (!hex.Ready()) return state.SkipWithError("cannot write the HEX file");
  boxlink::BootLoader bl{boxlink::BootLoaderEventCallback{nullptr}};
  boxlink::ResetMemoryMap();
  boxlink::BytesPerAddress = 1;
  boxlink::RegionCount = 1;
  boxlink::RegionTable[0] = {1, 0, static_cast<uint32_t>(hex.Data.size())};
  for (auto _ : state) {
    // The image is blanked afresh, off the clock, so data left by the previous iteration cannot
    // make a failed load pass the comparison below.
    state.PauseTiming();
    boxlink::MakeBlankImage(boxlink::RegionTable[0], 1, boxlink::RegionImages[0]);
    state.ResumeTiming();
    std::ifstream file(hex.Path, std::ios::binary);
    const int result = boxlink::LoadIntelHex(bl, file);
    state.PauseTiming();
    if (result != boxlink::kHexLoaded ||
        !std::equal(hex.Data.begin(), hex.Data.end(), boxlink::RegionImages[0].begin()))
      state.SkipWithError("the image does not hold the file's data");
    state.ResumeTiming();
  }
  // The rate counts characters of HEX text, not decoded bytes: 77 characters carry 32 bytes, so
  // the image fills at about 0.42 of it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * hex.Bytes));
  state.counters["file_MiB"] = static_cast<double>(hex.Bytes) / (1 << 20);
  boxlink::FreeRegionImages();
}
BENCHMARK(BM_LoadIntelHexFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same text already in memory: the parser's own rate, beside the file's.
void BM_LoadIntelHexInMemory(benchmark::State& state) {
  HexFile& hex = File();
  if (!hex.Ready()) return state.SkipWithError("cannot write the HEX file");
  std::ifstream file(hex.Path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  boxlink::BootLoader bl{boxlink::BootLoaderEventCallback{nullptr}};
  boxlink::ResetMemoryMap();
  boxlink::BytesPerAddress = 1;
  boxlink::RegionCount = 1;
  boxlink::RegionTable[0] = {1, 0, static_cast<uint32_t>(hex.Data.size())};
  boxlink::MakeBlankImage(boxlink::RegionTable[0], 1, boxlink::RegionImages[0]);
  for (auto _ : state) {
    if (boxlink::LoadIntelHex(bl, std::string_view(text)) != boxlink::kHexLoaded)
      state.SkipWithError("load failed");
    benchmark::ClobberMemory();
  }
  if (!std::equal(hex.Data.begin(), hex.Data.end(), boxlink::RegionImages[0].begin()))
    state.SkipWithError("the image does not hold the file's data");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  boxlink::FreeRegionImages();
}
BENCHMARK(BM_LoadIntelHexInMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Takes a copy because sorting would disturb the caller's order. An even count gives the mean of
// the middle two, so 1, 2, 3, 10 yields 2.5; an empty list yields 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Whole processes, file on disk to binary image: boxtool-hexload against srec_cat on the same file, in
// turns whose order alternates. The ratio is srec_cat's median time over ours; memory is each process's
// peak resident size, beside our limit of the file's size plus the region image.
void BM_HexFileWholeProcess(benchmark::State& state) {
  HexFile& hex = File();
  if (!hex.Ready()) return state.SkipWithError("cannot write the HEX file");
  const std::string ours = hex.Folder + "/ours.bin", theirs = hex.Folder + "/srec_cat.bin";
  const std::vector<std::string> loader = {BOXTOOL_HEXLOAD_PATH, hex.Path, "0",
                                           std::to_string(hex.Data.size()), ours};
  const std::vector<std::string> srecCat = {"srec_cat", hex.Path, "-Intel", "-o", theirs, "-Binary"};
  if (bench::RunProcess({"srec_cat", "-VERSion"}).ExitCode != 0)
    return state.SkipWithError("srec_cat is missing (scripts/setup.sh installs srecord)");
  constexpr int kTurns = 5;
  std::vector<double> oursSeconds, theirsSeconds, oursPeak, theirsPeak;
  for (auto _ : state) {
    for (int turn = 0; turn < kTurns; ++turn) {
      // Without the removals, a program that exits with 0 but writes nothing could pass on the
      // output of the turn before.
      std::filesystem::remove(ours);
      std::filesystem::remove(theirs);
      bench::ProcessOutcome a, b;
      if (turn % 2 == 0) {
        a = bench::RunProcess(loader);
        b = bench::RunProcess(srecCat);
      } else {
        b = bench::RunProcess(srecCat);
        a = bench::RunProcess(loader);
      }
      if (a.ExitCode != 0 || !FileHolds(ours, hex.Data)) return state.SkipWithError("boxtool-hexload failed");
      if (b.ExitCode != 0 || !FileHolds(theirs, hex.Data)) return state.SkipWithError("srec_cat failed");
      oursSeconds.push_back(a.WallSeconds);
      theirsSeconds.push_back(b.WallSeconds);
      oursPeak.push_back(a.PeakMiB);
      theirsPeak.push_back(b.PeakMiB);
    }
    state.SetIterationTime(Median(oursSeconds));
  }
  const double fileMiB = static_cast<double>(hex.Bytes) / (1 << 20);
  const double imageMiB = static_cast<double>(hex.Data.size()) / (1 << 20);
  state.counters["ours_ms_min"] = *std::min_element(oursSeconds.begin(), oursSeconds.end()) * 1e3;
  state.counters["ours_ms_median"] = Median(oursSeconds) * 1e3;
  state.counters["ours_ms_max"] = *std::max_element(oursSeconds.begin(), oursSeconds.end()) * 1e3;
  state.counters["srec_cat_ms_median"] = Median(theirsSeconds) * 1e3;
  state.counters["speedup_vs_srec_cat"] = Median(theirsSeconds) / Median(oursSeconds);
  state.counters["ours_MB_per_s"] = static_cast<double>(hex.Bytes) / 1e6 / Median(oursSeconds);
  state.counters["ours_peak_MiB"] = *std::max_element(oursPeak.begin(), oursPeak.end());
  state.counters["srec_cat_peak_MiB"] = *std::max_element(theirsPeak.begin(), theirsPeak.end());
  // Only reported, not enforced: about 64 MiB of text plus 26.6 MiB of image, some 90.6 MiB.
  state.counters["peak_limit_MiB"] = fileMiB + imageMiB;
  state.counters["file_MiB"] = fileMiB;
}
BENCHMARK(BM_HexFileWholeProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
