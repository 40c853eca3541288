// Envelope throughput: EncryptEnvelope followed by DecryptEnvelope of one document, without the
// envelope's random pauses. Bytes processed count the document once per round trip.
#include <benchmark/benchmark.h>

#include <string>

#include "serverclient/Envelope.h"
#include "serverclient/ServerClientTiming.h"

namespace {

void NoPause(unsigned) {}

void BM_EnvelopeEncryptDecrypt(benchmark::State& state) {
  NivexClient::Timing().EnvelopePause = &NoPause;
  const size_t size = static_cast<size_t>(state.range(0));
  const NivexClient::MemoryStream document(size, 'x');
  NivexClient::MemoryStream in, envelope, plain;
  for (auto _ : state) {
    in = document;
    if (NivexClient::EncryptEnvelope(&envelope, &in) != 0 ||
        NivexClient::DecryptEnvelope(&plain, &envelope) != 0 || plain.size() != size) {
      state.SkipWithError("envelope round trip failed");
      break;
    }
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  NivexClient::Timing() = NivexClient::ServerClientTiming{};
}

BENCHMARK(BM_EnvelopeEncryptDecrypt)->Arg(512)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
