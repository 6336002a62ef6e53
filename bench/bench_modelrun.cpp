// One emission model run over a 2000 x 2000 study area with a dense gross
// emission, both sewer masks and both networks (3000 and 1000 nodes), in the
// steady state of a batch: the cell pool keeps the blocks of earlier runs
// (one retention lasts the whole program) and warm-up runs go before the
// timing. Two references, each measured in turn with the run:
//   x_memcpy  one memcpy of the study area's float cells (the floor for any
//             pass over it);
//   x_stream  (dense_all) writing the bytes of every output the run writes
//             whole (as the handler sees them: the dense grids it hands over
//             written by the run, not the empty results, always sparse, nor
//             the grids of a few outlet cells in memory kept filled with
//             nodata), with streaming stores, into blocks of the same kind
//             the pool gives (2 MiB aligned, advised for huge pages, mapped
//             before the timing): the most one core writes. The goal for
//             dense_all: at most 1.5.
// The handlers keep nothing; they differ in the kinds they ask:
//   dense_all               every output dense;
//   sparse_where_partial    dense only the outputs that hold data wherever
//                           the emission does, sparse those that hold data in
//                           a part of the area (the private-drain outputs
//                           outside the masks, the sewer outputs inside them,
//                           the outlet outputs at a few thousand cells).
//
// BM_FirstRunOnFreshMemory times the first run of a batch, when the pool
// holds nothing, against touching as many fresh pages as the blocks that run
// takes (mapped and advised as the pool maps them, one write per 4 KiB
// page): x_touch.

#include "measureagainst.h"
#include "modelcore/cellarrays.h"
#include "modelcore/cellpool.h"
#include "modelcore/densegrid.h"
#include "modelcore/modelrun.h"
#include "modelrunstudy.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

using bench::kSize;
using bench::Median;
using bench::Seconds;
using bench::Study;

class KindHandler : public quasko::ModelOutputHandler<float>
{
public:
  explicit KindHandler(std::set<std::string> sparse) : m_Sparse(std::move(sparse)) {}

#define KIND_OUTPUT(Name)                                                                                              \
  void Set##Name(quasko::Grid<float>* grid, const std::string&, const std::string&) override                           \
  {                                                                                                                    \
    Count(grid);                                                                                                       \
  }                                                                                                                    \
  int Get##Name##GridType() override                                                                                   \
  {                                                                                                                    \
    return m_Sparse.count(#Name) ? 1 : 0;                                                                              \
  }
  QUASKO_MODEL_OUTPUTS(KIND_OUTPUT)
#undef KIND_OUTPUT

  std::size_t CountSparse() const
  {
    return m_Sparse.size();
  }
  // How many grids the last run handed over.
  int Outputs() const
  {
    return m_Outputs;
  }
  // The cell counts of the dense grids the last run wrote, one per grid.
  const std::vector<std::size_t>& WrittenDense() const
  {
    return m_WrittenDense;
  }
  void Run(const Study& study)
  {
    m_Outputs = 0;
    m_WrittenDense.clear();
    quasko::RunModel(study.record, *this);
  }

private:
  void Count(const quasko::Grid<float>* grid)
  {
    m_Outputs += grid != nullptr;
    // A grid of a few outlet cells comes in memory kept filled with nodata
    // and is handed over unmarked: the run wrote only those cells.
    if (const auto* dense = dynamic_cast<const quasko::DenseGrid<float>*>(grid))
      if (dense->Written())
        m_WrittenDense.push_back(dense->CellCount());
  }

  std::set<std::string> m_Sparse;
  int m_Outputs = 0;
  std::vector<std::size_t> m_WrittenDense;
};

const Study& TheStudy()
{
  static const Study study;
  return study;
}

// Blocks given back stay in the pool for the next run, as in a batch.
void RetainPool()
{
  static const quasko::CellPool::Retention retention;
}

void BM_ModelRun(benchmark::State& state, std::set<std::string> sparse)
{
  const Study& study = TheStudy();
  RetainPool();
  KindHandler handler(std::move(sparse));
  // Warm up: the first run maps the pool's blocks, the second finds them as
  // every later run does.
  handler.Run(study);
  handler.Run(study);
  const int outputs = handler.Outputs();
  const std::size_t cells = static_cast<std::size_t>(kSize) * kSize;
  const std::size_t bytes = cells * sizeof(float);
  std::vector<float> from(cells, 1.0f), to(cells, 0.0f);
  // The stream reference's blocks, one per grid the run wrote whole, of a
  // pool of its own: the same kind of memory the run writes, mapped and
  // written once before the timing.
  const bool allDense = handler.CountSparse() == 0;
  const std::vector<std::size_t> written = allDense ? handler.WrittenDense() : std::vector<std::size_t>{};
  quasko::CellPool streamPool(std::size_t(0));
  std::vector<float*> streamed;
  for (std::size_t count : written)
  {
    streamed.push_back(static_cast<float*>(streamPool.Take(count * sizeof(float))));
    quasko::StreamFill(streamed.back(), count, 0.0f);
  }
  quasko::FinishStreamedWrites();
  std::vector<double> runs, copies, streams;
  for (auto _ : state)
  {
    const auto start = std::chrono::steady_clock::now();
    handler.Run(study);
    const auto ran = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const auto copied = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < streamed.size(); ++k)
      quasko::StreamFill(streamed[k], written[k], 2.0f);
    quasko::FinishStreamedWrites();
    benchmark::ClobberMemory();
    const auto streamedAll = std::chrono::steady_clock::now();
    runs.push_back(Seconds(start, ran));
    copies.push_back(Seconds(ran, copied));
    streams.push_back(Seconds(copied, streamedAll));
    state.SetIterationTime(runs.back());
  }
  for (std::size_t k = 0; k < streamed.size(); ++k)
    streamPool.Give(streamed[k], written[k] * sizeof(float));
  const double run = Median(runs), copy = Median(copies);
  state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells) / run);
  state.counters["run_ms"] = run * 1e3;
  state.counters["memcpy_ms"] = copy * 1e3;
  state.counters["x_memcpy"] = run / copy; // run time in memcpy passes
  state.counters["outputs"] = outputs;
  if (allDense)
  {
    state.counters["written"] = static_cast<double>(written.size());
    state.counters["stream_ms"] = Median(streams) * 1e3;
    state.counters["x_stream"] = run / Median(streams);
  }
}

BENCHMARK_CAPTURE(BM_ModelRun, dense_all, std::set<std::string>{})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond)
  ->MinTime(2.0);

BENCHMARK_CAPTURE(BM_ModelRun, sparse_where_partial,
                  std::set<std::string>{"PrivateDrain", "PdLeakage", "PdTreated", "PdUntreated", "PdRain", "PdRemoved",
                                        "PdResidual", "SewerSystem", "SewLeakage", "SewOverflow", "Drain",
                                        "WwtpRemoved", "WwtpResidual", "WwtpTreated", "WwtpUntreated", "WwtpTotal",
                                        "SewWasteOutfall", "SewRainOutfall"})
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond)
  ->MinTime(2.0);

// Maps `bytes` fresh, as the pool maps a block (2 MiB aligned, advised for
// huge pages), writes one byte in every 4 KiB page and unmaps it.
void TouchFreshPages(std::size_t bytes)
{
  const std::size_t unit = quasko::CellPool::kBlockUnit;
  void* raw = mmap(nullptr, bytes + unit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    std::abort();
  char* block = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + unit - 1) / unit * unit);
  madvise(block, bytes, MADV_HUGEPAGE);
  for (std::size_t at = 0; at < bytes; at += 4096)
    block[at] = 1;
  benchmark::ClobberMemory();
  munmap(raw, bytes + unit);
}

void BM_FirstRunOnFreshMemory(benchmark::State& state)
{
  const Study& study = TheStudy();
  RetainPool();
  quasko::CellPool& pool = quasko::CellPool::Shared();
  KindHandler handler({});
  std::vector<double> runs, touches;
  std::size_t taken = 0;
  for (auto _ : state)
  {
    pool.Release();
    runs.push_back(Seconds([&] { handler.Run(study); }));
    // Every block the run took is back in the pool now.
    taken = pool.KeptBytes();
    touches.push_back(Seconds([&] { TouchFreshPages(taken); }));
    state.SetIterationTime(runs.back());
  }
  const double run = Median(runs), touch = Median(touches);
  state.counters["first_run_ms"] = run * 1e3;
  state.counters["touch_ms"] = touch * 1e3;
  state.counters["x_touch"] = run / touch;
  state.counters["fresh_MB"] = static_cast<double>(taken) / (1 << 20);
}

BENCHMARK(BM_FirstRunOnFreshMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
