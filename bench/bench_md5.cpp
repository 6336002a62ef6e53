// File digests read through one reused buffer: the digest of a 64 MB file
// against reading the same file through a buffer of the same size (the
// raw I/O reference). Bytes per second are the file's bytes.

#include "framework/services/cmd5.h"

#include "testsupport/tempfolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

void RawRead(benchmark::State& state)
{
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[CMD5::ReadBufferSize]);
  for (auto _ : state)
  {
    std::FILE* file = std::fopen(FilePath().c_str(), "rb");
    size_t sum = 0;
    while (size_t n = std::fread(buffer.get(), 1, CMD5::ReadBufferSize, file))
      sum += buffer[n - 1];
    std::fclose(file);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond);

void MD5OfFile(benchmark::State& state)
{
  CMD5 md5;
  for (auto _ : state)
    benchmark::DoNotOptimize(md5.CalcMD5FromFile(FilePath().c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(MD5OfFile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
