// The 24-bit drawer builds one picture of the whole grid per redraw: a
// 3000 × 3000 float grid coloured by its legend, against a plain loop that
// writes one pixel per cell from a 256-entry colour table into the same
// bottom-up layout (the least any picture of the grid costs), timed in turn
// in one benchmark (x_raw). Target: at most twice the reference.
//
// Two grids of 256 distinct values (class middles of a 16-class legend and
// the values between them): "Random" with every cell drawn at random (no
// runs, the worst case for any cache), "Smooth" with the values changing
// gradually across the map as emission and land-use maps do; and
// "Continuous", the smooth map with a little noise on every cell, so that
// hardly two cells are alike (a result map): coloured by the legend's
// classes once the cache sees that.

#include "measureagainst.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgridimage.h"
#include "viewer/gvgridlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
constexpr int kSide = 3000;
constexpr int kLevels = 256;

enum class Kind
{
  Random,
  Smooth,
  Continuous,
};

// Level k is the value k + 0.5; the legend runs from 0 to 256. Continuous
// values lie within 0.5 of their level.
std::vector<std::vector<float>> MakeRows(Kind kind)
{
  const bool smooth = kind != Kind::Random;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(0, kLevels - 1);
  std::vector<std::vector<float>> rows(kSide, std::vector<float>(kSide));
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column)
    {
      const int k =
        smooth ? static_cast<int>((std::sin(row / 300.0) + std::cos(column / 200.0) + 2) / 4 * kLevels) : level(random);
      const double noise = kind == Kind::Continuous ? ((row * 7919 + column * 104729) % 10007) * 4e-5 - 0.2 : 0;
      rows[row][column] = static_cast<float>(std::min(k, kLevels - 1) + 0.5 + noise);
    }
  return rows;
}

class FloatRowsReader : public GvDataReaderGridOf<float>
{
public:
  explicit FloatRowsReader(Kind kind) : m_Kind(kind) {}
  bool ReadData(GvGridBase& data, int) override
  {
    static_cast<GvGrid<float>&>(data).m_Rows = MakeRows(m_Kind);
    data.m_WorldRows = kSide;
    return true;
  }

private:
  Kind m_Kind;
};

struct Layer
{
  GvGridLayer layer;
  explicit Layer(Kind kind)
  {
    layer.SetReader(std::make_unique<FloatRowsReader>(kind));
    layer.Attach();
    GvMapLegend& legend = layer.GetLegend();
    legend.SetDisplayMin(0);
    legend.SetDisplayMax(kLevels);
    legend.SetNClasses(16);
    legend.HasChanged();
  }
};

// The reference: one pixel per cell from a 256-entry table of the legend's
// colours, into the same bottom-up layout, in a buffer of the image's size
// that every call reuses.
class TableLoop
{
public:
  explicit TableLoop(const Layer& fixture) : m_Grid(static_cast<const GvGrid<float>&>(*fixture.layer.GetGrid()))
  {
    for (int k = 0; k < kLevels; ++k)
      m_Table[k] = fixture.layer.GetLegend().GetColor(k + 0.5);
  }

  void operator()()
  {
    m_Bits.assign(static_cast<std::size_t>(m_Stride) * kSide, 0);
    for (int row = 0; row < kSide; ++row)
    {
      const float* cells = m_Grid.m_Rows[row].data();
      std::uint8_t* pixel = m_Bits.data() + static_cast<std::size_t>(kSide - 1 - row) * m_Stride;
      for (int column = 0; column < kSide; ++column, pixel += 3)
      {
        const COLORREF colour = m_Table[static_cast<int>(cells[column]) & (kLevels - 1)];
        pixel[0] = static_cast<std::uint8_t>(GetBValue(colour));
        pixel[1] = static_cast<std::uint8_t>(GetGValue(colour));
        pixel[2] = static_cast<std::uint8_t>(GetRValue(colour));
      }
    }
    benchmark::DoNotOptimize(m_Bits.data());
  }

private:
  const GvGrid<float>& m_Grid;
  COLORREF m_Table[kLevels];
  const int m_Stride = GridImageStride(kSide);
  std::vector<std::uint8_t> m_Bits;
};

void BM_GridImage(benchmark::State& state, Kind kind)
{
  Layer fixture(kind);
  GvGridImage image;
  TableLoop reference(fixture);
  bench::MeasureAgainst(
    state,
    [&] {
      BuildGridImage(fixture.layer, image);
      benchmark::DoNotOptimize(image.bits.data());
    },
    std::ref(reference));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}
} // namespace

BENCHMARK_CAPTURE(BM_GridImage, Random, Kind::Random)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridImage, Smooth, Kind::Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridImage, Continuous, Kind::Continuous)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
