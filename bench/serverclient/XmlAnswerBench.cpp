// What one FILELIST answer costs the client (ParseFileListAnswer, as the window calls it on its own
// thread): a real answer of a big folder, the most costly answers the XML bounds let through (at the
// node bound, at the size bound, at both), and answers past them, which are refused before the parser
// sees them. Time is the benchmark's; peak_heap_MiB is the most heap the parse held above what was
// held before it (answer text excluded), counted by this program's own operator new; nodes is what
// the shape scan counts (-1 past a bound, where it stops), entries the files handed to the callback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/XmlShape.h"

namespace {

// Heap in use and its peak, kept by the operator new and delete below. Each block carries its size in
// a header of its own, so that the plain delete knows it.
constexpr size_t kHeader = alignof(std::max_align_t);
std::atomic<size_t> heapInUse{0};
std::atomic<size_t> heapPeak{0};

void* CountedAlloc(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const size_t now = heapInUse.fetch_add(size, std::memory_order_relaxed) + size;
  size_t peak = heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  heapInUse.fetch_sub(*static_cast<size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

// The array and nothrow forms of the standard library call these.
void* operator new(size_t size) {
  return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
  CountedFree(p);
}
void operator delete(void* p, size_t) noexcept {
  CountedFree(p);
}

namespace {

constexpr const char* kRequestId = "2222";

std::string Answer(const std::string& inside) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater><resp id=\"") + kRequestId +
         "\" serverkey=\"K1234567\"><loc p=\"/NF04\"/>" + inside + "</resp></CorvaneUpdater>";
}

// The nodes of Answer("") (declaration, CorvaneUpdater, resp, id, serverkey, loc, p).
constexpr int kAnswerNodes = 7;

std::string FileElement(int i) {
  const std::string n = std::to_string(i);
  return "<file name=\"NF04_firmware_1." + n + ".0.hex\" size=\"" + std::to_string(180000 + i) +
         "\" fileid=\"" + std::to_string(1000 + i) +
         "\" type=\"10\" price=\"0\" path=\"/NF04/Releases/NF04_firmware_1." + n + ".0.hex\"/>";
}

struct Shape {
  std::string Text;
  int Entries = 0;       // files the callback must receive
  bool Accepted = true;  // false: refused unread, result 8
};

// A folder of 500 files as the development server lists them.
Shape RealBigFolder() {
  std::string files;
  for (int i = 0; i < 500; ++i) files += FileElement(i);
  return {Answer(files), 500, true};
}

// One file and empty elements up to nodes nodes in all.
Shape EmptyElements(int nodes) {
  std::string inside = FileElement(0);
  for (int i = kAnswerNodes + 7; i < nodes; ++i) inside += "<n/>";
  const bool accepted = nodes <= NivexClient::kXmlNodeLimit;
  return {Answer(inside), accepted ? 1 : 0, accepted};
}

// One file and texts between empty elements up to the node bound: the most costly nodes there are.
Shape TextsAndElementsAtTheNodeBound() {
  std::string inside = FileElement(0);
  for (int i = kAnswerNodes + 7; i < NivexClient::kXmlNodeLimit; ++i) inside += i % 2 ? "x" : "<n/>";
  return {Answer(inside), 1, true};
}

// One file and elements of 64 attributes each up to the node bound.
Shape AttributesAtTheNodeBound() {
  std::string element = "<n";
  for (int a = 0; a < NivexClient::kXmlAttributeLimit; ++a) element += " a" + std::to_string(a) + "=''";
  element += "/>";
  std::string inside = FileElement(0);
  int nodes = kAnswerNodes + 7;
  for (; nodes + NivexClient::kXmlAttributeLimit + 1 <= NivexClient::kXmlNodeLimit;
       nodes += NivexClient::kXmlAttributeLimit + 1)
    inside += element;
  for (; nodes < NivexClient::kXmlNodeLimit; ++nodes) inside += "<n/>";
  return {Answer(inside), 1, true};
}

// One file, then texts and elements up to the node bound whose names and texts fill the size bound.
Shape NodesAndBytesAtBothBounds() {
  const int pairs = (NivexClient::kXmlNodeLimit - kAnswerNodes - 7) / 2;
  const size_t room = NivexClient::kXmlSizeLimit - Answer(FileElement(0)).size();
  const size_t text = room / static_cast<size_t>(pairs) - 4;  // each pair: a text and "<n/>"
  const std::string pair = std::string(text, 'x') + "<n/>";
  std::string inside = FileElement(0);
  for (int i = 0; i < pairs; ++i) inside += pair;
  return {Answer(inside), 1, true};
}

// One file and one text that fills the size bound.
Shape OneTextAtTheSizeBound() {
  const std::string head = Answer(FileElement(0));
  return {Answer(FileElement(0) + std::string(NivexClient::kXmlSizeLimit - head.size(), 'x')), 1, true};
}

// The 16 MiB answer of "<a/>" elements that took seconds and most of a gigabyte when it was parsed.
Shape SixteenMiBOfEmptyElements() {
  std::string inside;
  inside.reserve(16u << 20);
  while (inside.size() < (16u << 20)) inside += "<a/>";
  return {Answer(inside), 0, false};
}

void BM_FileListAnswer(benchmark::State& state, Shape (*make)()) {
  NivexClient::InitClientModule();
  NivexClient::RequestId = kRequestId;
  const Shape shape = make();
  const NivexClient::XmlShape measured =
      NivexClient::MeasureXmlShape(shape.Text, NivexClient::XmlTextEncoding::Utf8);
  int entries = 0;
  const NivexClient::FileListCallback count = [&entries](std::unique_ptr<NivexClient::FileInfo>, int, void*) {
    ++entries;
    return 1;
  };
  size_t peak = 0;
  for (auto _ : state) {
    entries = 0;
    const size_t before = heapInUse.load(std::memory_order_relaxed);
    heapPeak.store(before, std::memory_order_relaxed);
    const int result = NivexClient::ParseFileListAnswer(shape.Text, count, 0, nullptr);
    peak = std::max(peak, heapPeak.load(std::memory_order_relaxed) - before);
    if (result != (shape.Accepted ? 7 : 8) || entries != shape.Entries) {
      state.SkipWithError("the answer was not read as expected");
      break;
    }
  }
  state.counters["answer_KiB"] = static_cast<double>(shape.Text.size()) / 1024;
  state.counters["nodes"] =
      measured.Nodes <= NivexClient::kXmlNodeLimit && shape.Accepted ? measured.Nodes : -1;
  state.counters["entries"] = entries;
  state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1 << 20);
}

Shape EmptyElementsAtTheNodeBound() {
  return EmptyElements(NivexClient::kXmlNodeLimit);
}
Shape EmptyElementsPastTheNodeBound() {
  return EmptyElements(NivexClient::kXmlNodeLimit + 1);
}

BENCHMARK_CAPTURE(BM_FileListAnswer, RealBigFolder, &RealBigFolder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, EmptyElementsAtTheNodeBound, &EmptyElementsAtTheNodeBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, TextsAndElementsAtTheNodeBound, &TextsAndElementsAtTheNodeBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, AttributesAtTheNodeBound, &AttributesAtTheNodeBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, NodesAndBytesAtBothBounds, &NodesAndBytesAtBothBounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, OneTextAtTheSizeBound, &OneTextAtTheSizeBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, EmptyElementsPastTheNodeBound, &EmptyElementsPastTheNodeBound)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileListAnswer, SixteenMiBOfEmptyElements, &SixteenMiBOfEmptyElements)
    ->Unit(benchmark::kMillisecond);

}  // namespace
