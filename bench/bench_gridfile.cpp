// Grid files against raw stdio of the same bytes, measured in the same run:
// a dense 2000 x 2000 float grid and a sparse one with 10% of its cells.
// The raw reference reads into a freshly allocated buffer each time, as the
// loader must.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "measureagainst.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kSize = 2000;

// The benchmark's files, in a folder removed when the program ends.
std::string TempPath(const char* name)
{
  static const TempFolder folder;
  return folder / name;
}

const quasko::DenseGrid<float>& DenseFixture()
{
  static const auto grid = [] {
    auto g = std::make_unique<quasko::DenseGrid<float>>(kSize, kSize, -9999.0f);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(0.0f, 1000.0f);
    float* cells = g->MutableCells();
    for (size_t i = 0; i < g->CellCount(); ++i)
      cells[i] = value(random);
    return g;
  }();
  return *grid;
}

const quasko::SparseGrid<float>& SparseFixture()
{
  static const auto grid = [] {
    quasko::SparseGridInitializer<float> init(kSize, kSize, 0.0f);
    std::mt19937 random(2);
    std::uniform_real_distribution<float> value(0.0f, 1000.0f);
    std::bernoulli_distribution filled(0.1);
    for (int r = 0; r < kSize; ++r)
    {
      for (int c = 0; c < kSize; ++c)
      {
        if (filled(random))
          init.Set(quasko::GridLocation(r, c), value(random) + 1.0f);
      }
    }
    return init.FinishSparse();
  }();
  return *grid;
}

template <class GridT>
void WriteGridFile(benchmark::State& state, const GridT& grid, const char* name)
{
  const std::string path = TempPath(name);
  for (auto _ : state)
    quasko::WriteGridFile(path, grid);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

template <class GridT>
void RawWriteSameBytes(benchmark::State& state, const GridT& grid, const char* name)
{
  const std::string path = TempPath(name);
  quasko::WriteGridFile(path, grid);
  const std::vector<char> bytes = bench::FileBytes(path);
  for (auto _ : state)
    bench::WriteBytes(path, bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

template <class GridT>
void LoadGridFile(benchmark::State& state, const GridT& grid, const char* name)
{
  const std::string path = TempPath(name);
  quasko::WriteGridFile(path, grid);
  for (auto _ : state)
    benchmark::DoNotOptimize(quasko::LoadBinaryGrid(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

template <class GridT>
void RawReadSameBytes(benchmark::State& state, const GridT& grid, const char* name)
{
  const std::string path = TempPath(name);
  quasko::WriteGridFile(path, grid);
  const size_t size = std::filesystem::file_size(path);
  for (auto _ : state)
    bench::ReadFilesRaw({path});
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_DenseWriteGridFile(benchmark::State& s)
{
  WriteGridFile(s, DenseFixture(), "bench_dense_w.bin");
}
void BM_DenseWriteRaw(benchmark::State& s)
{
  RawWriteSameBytes(s, DenseFixture(), "bench_dense_rw.bin");
}
void BM_DenseLoadBinaryGrid(benchmark::State& s)
{
  LoadGridFile(s, DenseFixture(), "bench_dense_l.bin");
}
void BM_DenseReadRaw(benchmark::State& s)
{
  RawReadSameBytes(s, DenseFixture(), "bench_dense_rr.bin");
}
void BM_SparseWriteGridFile(benchmark::State& s)
{
  WriteGridFile(s, SparseFixture(), "bench_sparse_w.bin");
}
void BM_SparseWriteRaw(benchmark::State& s)
{
  RawWriteSameBytes(s, SparseFixture(), "bench_sparse_rw.bin");
}
void BM_SparseLoadBinaryGrid(benchmark::State& s)
{
  LoadGridFile(s, SparseFixture(), "bench_sparse_l.bin");
}
void BM_SparseReadRaw(benchmark::State& s)
{
  RawReadSameBytes(s, SparseFixture(), "bench_sparse_rr.bin");
}

BENCHMARK(BM_DenseWriteGridFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseWriteRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseLoadBinaryGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseReadRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseWriteGridFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseWriteRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseLoadBinaryGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseReadRaw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
