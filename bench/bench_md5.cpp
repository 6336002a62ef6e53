// The digest of a 64 MB file, in steady state (the file is written before
// any timing, and every timed call meets it in the page cache), timed in
// turn in one benchmark (x_raw) with a plain MD5 of the same bytes: the file
// read through one reused buffer of the same size, each chunk fed to
// OpenSSL's MD5. Before timing both digests must agree, or the benchmark
// stops. bound_x_raw: reading the file alone (no digest), the least any
// digest of it costs. Bytes per second are the file's bytes; peak_MB and
// raw_peak_MB are the memory each digest adds.

#include "framework/services/cmd5.h"

#include "measureagainst.h"
#include "testsupport/tempfolder.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr size_t kFileSize = 64 << 20;

const std::string& FilePath()
{
  static TempFolder folder;
  static const std::string path = [] {
    std::string bytes(kFileSize, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(i * 131 + (i >> 12));
    return folder.Write("data.bin", bytes);
  }();
  return path;
}

// Calls use(bytes, count) for each chunk of the file read through the
// buffer.
template <class Use>
void ReadThrough(unsigned char* buffer, Use&& use)
{
  std::FILE* file = std::fopen(FilePath().c_str(), "rb");
  if (!file)
    std::abort();
  while (size_t n = std::fread(buffer, 1, CMD5::ReadBufferSize, file))
    use(buffer, n);
  std::fclose(file);
}

// The file's MD5 by OpenSSL, as 32 upper-case hexadecimal characters.
std::string PlainMD5OfFile(EVP_MD_CTX* context, unsigned char* buffer)
{
  if (!EVP_DigestInit_ex(context, EVP_md5(), nullptr))
    std::abort();
  ReadThrough(buffer, [&](const unsigned char* bytes, size_t n) {
    if (!EVP_DigestUpdate(context, bytes, n))
      std::abort();
  });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_DigestFinal_ex(context, digest, &length))
    std::abort();
  std::string text;
  char hex[3];
  for (unsigned int i = 0; i < length; ++i)
  {
    std::snprintf(hex, sizeof hex, "%02X", digest[i]);
    text += hex;
  }
  return text;
}

void BM_MD5OfFile(benchmark::State& state)
{
  FilePath();
  CMD5 md5;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[CMD5::ReadBufferSize]);
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  std::string ours, plain;
  state.counters["peak_MB"] = bench::PeakMegabytesOf([&] { ours = md5.CalcMD5FromFile(FilePath().c_str()); });
  state.counters["raw_peak_MB"] = bench::PeakMegabytesOf([&] { plain = PlainMD5OfFile(context.get(), buffer.get()); });
  if (!bench::RequireSameWork(state, !ours.empty() && ours == plain, "the two digests of the file differ"))
    return;
  bench::MeasureAgainst(
    state, [&] { benchmark::DoNotOptimize(md5.CalcMD5FromFile(FilePath().c_str())); },
    [&] { benchmark::DoNotOptimize(PlainMD5OfFile(context.get(), buffer.get())); }, {},
    [&] {
      // The last byte of each read is added up, so that the reads are not
      // left out.
      size_t sum = 0;
      ReadThrough(buffer.get(), [&](const unsigned char* bytes, size_t n) { sum += bytes[n - 1]; });
      benchmark::DoNotOptimize(sum);
    });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
// Several iterations, so that the figures are those of the steady state.
BENCHMARK(BM_MD5OfFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
