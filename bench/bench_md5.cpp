// File digests read through one reused buffer: the digest of a 64 MB file
// against reading the same file through one reused buffer of the same size
// (the raw I/O reference), timed in turn in one benchmark (x_raw). Bytes
// per second are the file's bytes.

#include "framework/services/cmd5.h"

#include "measureagainst.h"
#include "testsupport/tempfolder.h"

#include <benchmark/benchmark.h>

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

// Reads the file through the buffer and adds its last byte per read, so
// that the reads are not left out.
void ReadThrough(unsigned char* buffer)
{
  std::FILE* file = std::fopen(FilePath().c_str(), "rb");
  if (!file)
    std::abort();
  size_t sum = 0;
  while (size_t n = std::fread(buffer, 1, CMD5::ReadBufferSize, file))
    sum += buffer[n - 1];
  std::fclose(file);
  benchmark::DoNotOptimize(sum);
}

void BM_MD5OfFile(benchmark::State& state)
{
  CMD5 md5;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[CMD5::ReadBufferSize]);
  bench::MeasureAgainst(
    state, [&] { benchmark::DoNotOptimize(md5.CalcMD5FromFile(FilePath().c_str())); },
    [&] { ReadThrough(buffer.get()); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_MD5OfFile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
