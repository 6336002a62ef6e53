#pragma once
// Measuring work against a raw reference in the same run: the work and the
// reference run in turn, so that both meet the same state of the page cache,
// the same write-back and the same load of other processes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bench
{

// Makes the peak resident memory start again from the memory in use now.
inline void ResetPeak()
{
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A memory figure of the process's status ("VmHWM:", "VmRSS:"), in MB.
inline double StatusMegabytes(const std::string& key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0)
      return std::stod(line.substr(key.size())) / 1024.0;
  return 0.0;
}

// The peak resident memory (in MB) of the process since it started or
// since the peak was last reset (ResetPeak).
inline double PeakMegabytes()
{
  return StatusMegabytes("VmHWM:");
}

// The peak resident memory (in MB) that one run of `work` adds to what the
// process holds when it starts, memory that the process freed earlier given
// back to the system first (else the work may reuse it without growing).
// Run it outside the timed loop: it resets the process's peak.
inline double PeakMegabytesOf(const std::function<void()>& work)
{
  malloc_trim(0);
  ResetPeak();
  const double before = StatusMegabytes("VmRSS:");
  work();
  return PeakMegabytes() - before;
}

// Ends the benchmark with `what` when the work and its reference did not do
// the same work (their outputs differ): a ratio between them would mean
// nothing. Answers whether they did.
inline bool RequireSameWork(benchmark::State& state, bool same, const char* what)
{
  if (!same)
  {
    std::fprintf(stderr, "not the same work: %s\n", what);
    state.SkipWithError(what);
  }
  return same;
}

// The whole content of a file; ends the program when it cannot be read.
inline std::vector<char> FileBytes(const std::string& path)
{
  std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
    std::abort();
  std::fclose(f);
  return bytes;
}

// The raw reference of a reader of files: each file read whole with stdio
// into a fresh buffer, left uninitialised as a reader's own buffer would be.
// The buffer starts on a page boundary, as the file does (see below why
// that matters). Ends the program when a file cannot be read.
inline void ReadFilesRaw(const std::vector<std::string>& paths)
{
  struct PageFree
  {
    void operator()(char* p) const { std::free(p); }
  };
  for (const std::string& path : paths)
  {
    const std::size_t size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const std::unique_ptr<char, PageFree> buffer(
      static_cast<char*>(std::aligned_alloc(4096, std::max<std::size_t>((size + 4095) / 4096 * 4096, 4096))));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!buffer || !f || std::fread(buffer.get(), 1, size, f) != size)
    {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::abort();
    }
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.get());
  }
}

// The raw reference of a reader that sums files as it reads them, on
// `threads` threads (the caller's one of them), as many as the sum uses:
// each thread takes the next file not yet taken and reads it whole with
// read() into its own buffer, which every call reuses (the fastest plain way
// to have the bytes). The buffers start on a page boundary: on some
// processors (AMD Zen among them) the kernel's copy runs ten times slower when
// the target lies 1 to 31 bytes past the page offset of the source, as a
// large malloc'ed block does (16 bytes past). Ends the program when a file
// cannot be read.
inline void ReadFilesIntoOneBuffer(const std::vector<std::string>& paths, int threads = 1)
{
  struct PageFree
  {
    void operator()(char* p) const { std::free(p); }
  };
  struct Buffer
  {
    std::unique_ptr<char, PageFree> bytes;
    std::size_t capacity = 0;
  };
  static std::vector<Buffer> buffers;
  if (buffers.size() < static_cast<std::size_t>(threads))
    buffers.resize(static_cast<std::size_t>(threads));
  std::atomic<std::size_t> next{0};
  const auto readFiles = [&](Buffer& buffer) {
    for (std::size_t i = next++; i < paths.size(); i = next++)
    {
      const std::string& path = paths[i];
      const std::size_t size = static_cast<std::size_t>(std::filesystem::file_size(path));
      if (buffer.capacity < size)
      {
        buffer.capacity = (size + 4095) / 4096 * 4096;
        buffer.bytes.reset(static_cast<char*>(std::aligned_alloc(4096, buffer.capacity)));
        if (!buffer.bytes)
          std::abort();
      }
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      std::size_t done = 0;
      while (fd >= 0 && done < size)
      {
        const ssize_t got = ::read(fd, buffer.bytes.get() + done, size - done);
        if (got <= 0)
          break;
        done += static_cast<std::size_t>(got);
      }
      if (fd >= 0)
        ::close(fd);
      if (done != size)
      {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::abort();
      }
      benchmark::DoNotOptimize(buffer.bytes.get());
    }
  };
  std::vector<std::thread> helpers;
  for (int k = 1; k < threads; ++k)
    helpers.emplace_back(readFiles, std::ref(buffers[static_cast<std::size_t>(k)]));
  readFiles(buffers[0]);
  for (std::thread& helper : helpers)
    helper.join();
}

// While one lasts, the process (every thread it starts) runs on the one
// processor the calling thread is on: the case of a machine without a free
// second core, where a sum that shares its work among threads has only
// one. Work and reference measured under it meet the same limit.
class OneProcessor
{
public:
  OneProcessor()
  {
    sched_getaffinity(0, sizeof m_Saved, &m_Saved);
    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(cpu >= 0 ? cpu : 0, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
      std::abort();
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof m_Saved, &m_Saved); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

private:
  cpu_set_t m_Saved;
};

// Writes the bytes as the whole file with stdio; ends the program when that
// fails.
inline void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
    std::abort();
  std::fclose(f);
}

inline double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Seconds(const std::function<void()>& work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reports raw_ms, the reference's mean time, and x_raw, the work's time
// divided by the reference's; the benchmark's own time is the work's. A
// reset, when given, runs untimed after both, to give the next work the same
// start. A bound, when given, is timed in turn with both and reported as
// bound_x_raw, its time divided by the reference's: the least any form of
// the work costs on this machine (say, reading the same bytes and doing the
// plainest arithmetic on them), to tell the work's own cost from the
// machine's.
inline void MeasureAgainst(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& raw,
                           const std::function<void()>& reset = {}, const std::function<void()>& bound = {})
{
  double workSeconds = 0.0, rawSeconds = 0.0, boundSeconds = 0.0;
  for (auto _ : state)
  {
    workSeconds += Seconds(work);
    state.PauseTiming();
    rawSeconds += Seconds(raw);
    if (bound)
      boundSeconds += Seconds(bound);
    if (reset)
      reset();
    state.ResumeTiming();
  }
  state.counters["raw_ms"] = rawSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_raw"] = workSeconds / rawSeconds;
  if (bound)
    state.counters["bound_x_raw"] = boundSeconds / rawSeconds;
}

} // namespace bench
