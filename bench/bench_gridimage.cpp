// The 24-bit drawer builds one picture of the whole grid per redraw: a
// 3000 × 3000 float grid coloured by its legend, against a plain loop that
// writes one pixel per cell from a 256-entry colour table into the same
// bottom-up layout (the least any picture of the grid costs). Target: at
// most twice the reference.
//
// Two grids of 256 distinct values (class middles of a 16-class legend and
// the values between them): "Random" with every cell drawn at random (no
// runs, the worst case for any cache), "Smooth" with the values changing
// gradually across the map as emission and land-use maps do.

#include "viewer/gvdatareader.h"
#include "viewer/gvgridimage.h"
#include "viewer/gvgridlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kSide = 3000;
constexpr int kLevels = 256;

// Level k is the value k + 0.5; the legend runs from 0 to 256.
std::vector<std::vector<float>> MakeRows(bool smooth)
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(0, kLevels - 1);
  std::vector<std::vector<float>> rows(kSide, std::vector<float>(kSide));
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column)
    {
      const int k =
        smooth ? static_cast<int>((std::sin(row / 300.0) + std::cos(column / 200.0) + 2) / 4 * kLevels) : level(random);
      rows[row][column] = static_cast<float>(std::min(k, kLevels - 1) + 0.5);
    }
  return rows;
}

class FloatRowsReader : public GvDataReaderGridOf<float>
{
public:
  explicit FloatRowsReader(bool smooth) : m_Smooth(smooth) {}
  bool ReadData(GvGridBase& data, int) override
  {
    static_cast<GvGrid<float>&>(data).m_Rows = MakeRows(m_Smooth);
    data.m_WorldRows = kSide;
    return true;
  }

private:
  bool m_Smooth;
};

struct Layer
{
  GvGridLayer layer;
  explicit Layer(bool smooth)
  {
    layer.SetReader(std::make_unique<FloatRowsReader>(smooth));
    layer.Attach();
    GvMapLegend& legend = layer.GetLegend();
    legend.SetDisplayMin(0);
    legend.SetDisplayMax(kLevels);
    legend.SetNClasses(16);
    legend.HasChanged();
  }
};

void BuildImage(benchmark::State& state, bool smooth)
{
  Layer fixture(smooth);
  GvGridImage image;
  for (auto _ : state)
  {
    BuildGridImage(fixture.layer, image);
    benchmark::DoNotOptimize(image.bits.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}

void TableLoop(benchmark::State& state, bool smooth)
{
  Layer fixture(smooth);
  const auto& grid = static_cast<const GvGrid<float>&>(*fixture.layer.GetGrid());
  COLORREF table[kLevels];
  for (int k = 0; k < kLevels; ++k)
    table[k] = fixture.layer.GetLegend().GetColor(k + 0.5);
  const int stride = GridImageStride(kSide);
  std::vector<std::uint8_t> bits;
  for (auto _ : state)
  {
    bits.assign(static_cast<std::size_t>(stride) * kSide, 0);
    for (int row = 0; row < kSide; ++row)
    {
      const float* cells = grid.m_Rows[row].data();
      std::uint8_t* pixel = bits.data() + static_cast<std::size_t>(kSide - 1 - row) * stride;
      for (int column = 0; column < kSide; ++column, pixel += 3)
      {
        const COLORREF colour = table[static_cast<int>(cells[column]) & (kLevels - 1)];
        pixel[0] = static_cast<std::uint8_t>(GetBValue(colour));
        pixel[1] = static_cast<std::uint8_t>(GetGValue(colour));
        pixel[2] = static_cast<std::uint8_t>(GetRValue(colour));
      }
    }
    benchmark::DoNotOptimize(bits.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}

void BM_GridImageRandom(benchmark::State& state)
{
  BuildImage(state, false);
}
void BM_TableLoopRandom(benchmark::State& state)
{
  TableLoop(state, false);
}
void BM_GridImageSmooth(benchmark::State& state)
{
  BuildImage(state, true);
}
void BM_TableLoopSmooth(benchmark::State& state)
{
  TableLoop(state, true);
}
} // namespace

BENCHMARK(BM_GridImageRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoopRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridImageSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoopSmooth)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
