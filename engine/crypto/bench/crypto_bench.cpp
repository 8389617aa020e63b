// Throughput of the cipher in the engine's own unit of work: a 4,080-byte
// CBC message (a package chunk), encrypted one at a time or in batches, and
// decrypted.  Figures are bytes per second; scripts/bench-crypto.sh puts them
// beside `openssl speed -evp aes-128-cbc` on the same machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/crypto/CryptContext.h"
#include "engine/crypto/KeyTables.h"
#include "engine/crypto/Rijndael.h"

namespace {

// 4080 bytes is 255 blocks of 16, so no padding applies.
constexpr int kChunk = 4080;

struct Keyed {
  CryptContext ctx;
  // Keys a fresh context with the default modulus. The destructor releases it even when the
  // benchmark body skips the timing loop.
  Keyed() {
    crypt_init(&ctx, -1);
    crypt_initMatrix(&ctx, keytable_package(17), -1);
  }
  ~Keyed() { crypt_release(&ctx); }
};

void usePath(benchmark::State& state) {
  // Argument 0 selects the portable path and any other value the AES-instruction path. If the
  // selected path is unavailable, SkipWithError marks the run and the timing loop does not
  // execute.
  const auto wanted = state.range(0) == 0 ? RjPath::Portable : RjPath::AesNi;
  if (rj_selectPath(wanted) != wanted) state.SkipWithError("path not available here");
  state.SetLabel(wanted == RjPath::Portable ? "portable" : "aes-ni");
}

void BM_EncryptOneMessage(benchmark::State& state) {
  usePath(state);
  Keyed k;
  std::vector<uint8_t> data(kChunk, 0x5A);
  // The buffer is encrypted in place on every iteration, so later passes work on earlier
  // ciphertext; only throughput is measured.
  for (auto _ : state) {
    crypt_encrypt(&k.ctx, data.data(), kChunk, -1);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunk);
}

void BM_DecryptOneMessage(benchmark::State& state) {
  usePath(state);
  Keyed k;
  std::vector<uint8_t> data(kChunk, 0x5A);
  for (auto _ : state) {
    crypt_decrypt(&k.ctx, data.data(), kChunk, -1);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunk);
}

void batch(benchmark::State& state, bool encrypt) {
  usePath(state);
  Keyed k;
  const int count = static_cast<int>(state.range(1));
  std::vector<uint8_t> data(static_cast<size_t>(count) * kChunk, 0x5A);
  std::vector<CryptMessage> messages(static_cast<size_t>(count));
  // The messages share one contiguous buffer, each starting at i * kChunk.
  for (int i = 0; i < count; ++i) messages[i] = CryptMessage{data.data() + i * kChunk, kChunk};
  for (auto _ : state) {
    if (encrypt)
      crypt_encryptBatch(&k.ctx, messages.data(), count);
    else
      crypt_decryptBatch(&k.ctx, messages.data(), count);
    benchmark::DoNotOptimize(data.data());
  }
  // Bytes per iteration are count * kChunk, for example 8 * 4080 = 32640.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count * kChunk);
}

void BM_EncryptBatch(benchmark::State& state) { batch(state, true); }
void BM_DecryptBatch(benchmark::State& state) { batch(state, false); }

}  // namespace

BENCHMARK(BM_EncryptOneMessage)->ArgName("aesni")->Arg(0)->Arg(1);
BENCHMARK(BM_DecryptOneMessage)->ArgName("aesni")->Arg(0)->Arg(1);
// Portable batches run only at 8 messages; AES-instruction batches run at 4, 8 and 64.
BENCHMARK(BM_EncryptBatch)->ArgNames({"aesni", "messages"})->Args({0, 8})->Args({1, 4})->Args({1, 8})->Args({1, 64});
BENCHMARK(BM_DecryptBatch)->ArgNames({"aesni", "messages"})->Args({1, 8})->Args({1, 64});

BENCHMARK_MAIN();
