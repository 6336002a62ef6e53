// Grid files against raw I/O of the same bytes, each timed in turn with its
// reference in one benchmark (x_raw): a dense 2000 x 2000 float grid and a
// sparse one with 10% of its cells. Writing is measured against writing the
// file's bytes with stdio, loading against reading them with read() into
// one reused page-aligned buffer.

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
std::string TempPath(const std::string& name)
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

// Writing the grid file against writing the same bytes with stdio, in turn.
template <class GridT>
void WriteGridFile(benchmark::State& state, const GridT& grid, const std::string& name)
{
  const std::string path = TempPath(name + "_w.bin");
  const std::string rawPath = TempPath(name + "_rw.bin");
  quasko::WriteGridFile(path, grid);
  const std::vector<char> bytes = bench::FileBytes(path);
  bench::MeasureAgainst(
    state, [&] { quasko::WriteGridFile(path, grid); }, [&] { bench::WriteBytes(rawPath, bytes); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Loading the grid file against reading the same file with read() into one
// reused buffer, in turn: the loader's cells, too, come from heap memory the
// grid before gave back.
template <class GridT>
void LoadGridFile(benchmark::State& state, const GridT& grid, const std::string& name)
{
  const std::string path = TempPath(name + "_l.bin");
  quasko::WriteGridFile(path, grid);
  const size_t size = std::filesystem::file_size(path);
  // The reference's buffer is made before the timing.
  bench::ReadFilesIntoOneBuffer({path});
  bench::MeasureAgainst(
    state, [&] { benchmark::DoNotOptimize(quasko::LoadBinaryGrid(path)); },
    [&] { bench::ReadFilesIntoOneBuffer({path}); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_DenseWriteGridFile(benchmark::State& s)
{
  WriteGridFile(s, DenseFixture(), "bench_dense");
}
void BM_DenseLoadBinaryGrid(benchmark::State& s)
{
  LoadGridFile(s, DenseFixture(), "bench_dense");
}
void BM_SparseWriteGridFile(benchmark::State& s)
{
  WriteGridFile(s, SparseFixture(), "bench_sparse");
}
void BM_SparseLoadBinaryGrid(benchmark::State& s)
{
  LoadGridFile(s, SparseFixture(), "bench_sparse");
}

BENCHMARK(BM_DenseWriteGridFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseLoadBinaryGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseWriteGridFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseLoadBinaryGrid)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
