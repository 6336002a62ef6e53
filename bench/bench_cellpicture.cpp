// Composing the cell picture of the demo's 500 m grid (60 × 84 km) joined by
// a grid of other cells at its lower-left corner, 84 km a side: 42 m (2000
// × 2000 cells) and 10.5 m (8000 × 8000), whose common cell sizes with 500 m
// (2 m, 0.5 m) would make pictures beyond any bound, so that the picture is
// made at the finer grid's size with the 500 m cells sampled into it; and
// 40 m (2100 × 2100), which shares 20 m with 500 m: a picture of 4200 ×
// 4200 pixels into which both grids are sampled.
//
// The reference (x_raw) is the plainest correct form of the same picture,
// timed in turn with it: each pixel, one after the other, the colour the
// top grid gives the cell under the pixel's centre, written into a buffer
// of the picture's size. Both on every processor ("/0") and on one ("/1",
// where the colouring threads have only the calling thread's processor).
// Pictures that differ end the benchmark. peak_MB is what composing the
// picture from nothing adds to the process's peak resident memory.

#include "measureagainst.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridimage.h"
#include "viewer/gvgridlayer.h"
#include "viewer/layerwindowrules.h"
#include "viewer/ui/gvcellpicture.h"
#include "viewer/ui/gvgridlayerdrawers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kXll = 48000;
constexpr double kYll = 56000;

// A float grid of the given cells whose values climb across the map in
// 1,000,000 steps, as the reproducer's grids do, or smoothly as an
// elevation map does.
class ClimbingReader : public GvDataReaderGridOf<float>
{
public:
  ClimbingReader(double cellSize, int columns, int rows, bool smooth)
      : m_CellSize(cellSize),
        m_Columns(columns),
        m_Rows(rows),
        m_Smooth(smooth)
  {
  }

  bool ReadData(GvGridBase& data, int) override
  {
    auto& grid = static_cast<GvGrid<float>&>(data);
    grid.Resize(m_Rows, m_Columns);
    for (int r = 0; r < m_Rows; ++r)
      for (int c = 0; c < m_Columns; ++c)
        grid.m_Rows[std::size_t(r)][std::size_t(c)] =
          m_Smooth ? static_cast<float>(300 + 150 * std::sin(r / 9.0) + 90 * std::cos(c / 7.0))
                   : static_cast<float>((r * 1000 / m_Rows) * 1000 + c * 1000 / m_Columns);
    grid.m_Xll = kXll;
    grid.m_Yll = kYll;
    grid.m_CellSize = m_CellSize;
    grid.m_WorldRows = m_Rows;
    return true;
  }

private:
  double m_CellSize;
  int m_Columns;
  int m_Rows;
  bool m_Smooth;
};

// A grid layer drawn by the 24-bit drawer, as the program's are, with a
// legend of seven classes over its values.
std::unique_ptr<GvGridLayer> Layer(double cellSize, int columns, int rows, bool smooth, double low, double high)
{
  auto layer = std::make_unique<GvGridLayer>();
  layer->SetReader(std::make_unique<ClimbingReader>(cellSize, columns, rows, smooth));
  layer->SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
  layer->SetProperty("visible", "true");
  layer->Attach();
  std::vector<COLORREF> colours;
  std::vector<double> lower, upper;
  for (int i = 0; i < 7; ++i)
  {
    colours.push_back(RGB(30 * i, 255 - 30 * i, 90));
    lower.push_back(low + (high - low) * i / 7);
    upper.push_back(low + (high - low) * (i + 1) / 7);
  }
  layer->GetLegend().SetClasses(GvMapLegend::NUMERIC, colours, std::vector<std::string>(colours.size()), lower, upper);
  layer->GetLegend().HasChanged();
  return layer;
}

struct Scene
{
  std::unique_ptr<GvGridLayer> elevation;
  std::unique_ptr<GvGridLayer> other;
  std::vector<GvLayer*> layers;
};

Scene MakeScene(double cellSize, int cells)
{
  Scene scene;
  scene.elevation = Layer(500, 120, 168, true, 60, 540);
  scene.other = Layer(cellSize, cells, cells, false, 0, 1e6);
  scene.layers = {scene.elevation.get(), scene.other.get()};
  return scene;
}

// The plainest form of the picture: pixel by pixel, the colour of the cell
// under its centre of the first grid (in list order) that has one there,
// white where none has.
void ComposePlainly(const std::vector<GvLayer*>& layers, const WorldRect& extent, const GvCellPictureResolution& size,
                    std::vector<std::uint32_t>& pixels)
{
  pixels.resize(std::size_t(size.columns) * std::size_t(size.rows));
  for (int y = 0; y < size.rows; ++y)
    for (int x = 0; x < size.columns; ++x)
    {
      std::uint32_t pixel = 0xFFFFFF;
      for (GvLayer* layer : layers)
      {
        auto* grid = static_cast<GvGridLayer*>(layer);
        const WorldRect own = grid->GetWorldRect();
        const double cell = grid->GetGrid()->m_CellSize;
        const double column = std::floor((extent.xMin + (x + 0.5) * size.cellSize - own.xMin) / cell);
        const double row = std::floor((own.yMax - (extent.yMax - (y + 0.5) * size.cellSize)) / cell);
        if (column >= 0 && column < grid->GetGrid()->GetColumns() && row >= 0 && row < grid->GetGrid()->GetRows())
        {
          pixel = GridPixel(grid->GetCellColorRowCol(int(row), int(column)));
          break;
        }
      }
      pixels[std::size_t(y) * std::size_t(size.columns) + std::size_t(x)] = pixel;
    }
}

bool SamePicture(const GvRgbPicture& picture, const std::vector<std::uint32_t>& pixels)
{
  if (std::size_t(picture.width) * std::size_t(picture.height) != pixels.size())
    return false;
  for (std::size_t i = 0; i < pixels.size(); ++i)
  {
    const std::uint8_t* rgb = picture.rgb.data() + 3 * i;
    if ((std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2]) != pixels[i])
      return false;
  }
  return true;
}

// range(0): tenths of the other grid's cell size; range(1): 1 on one
// processor, 0 on all.
void BM_ComposeCellPicture(benchmark::State& state)
{
  const double cellSize = state.range(0) / 10.0;
  const int cells = static_cast<int>(std::lround(84000 / cellSize));
  Scene scene = MakeScene(cellSize, cells);
  const WorldRect extent = GridLayersExtent(scene.layers);
  const GvCellPicturePlan plan = PlanCellPicture(extent, GridCellSizes(scene.layers));
  const GvCellPictureResolution& size = plan.resolutions.front();
  const Pixel2WorldConv conversion;
  std::unique_ptr<bench::OneProcessor> one;
  if (state.range(1) == 1)
    one = std::make_unique<bench::OneProcessor>();

  std::vector<std::uint32_t> plain;
  double peak = 0;
  {
    // From nothing, as the first paint after the grid joins.
    GvCellPicture picture;
    peak = bench::PeakMegabytesOf([&] { picture.Compose(scene.layers, conversion, {}); });
    ComposePlainly(scene.layers, extent, size, plain);
    if (!bench::RequireSameWork(state, SamePicture(picture.Rgb(), plain), "the pictures differ"))
      return;
  }
  GvCellPicture picture;
  picture.Compose(scene.layers, conversion, {});
  bench::MeasureAgainst(
    state,
    [&] {
      picture.MarkStale();
      picture.Compose(scene.layers, conversion, {});
    },
    [&] { ComposePlainly(scene.layers, extent, size, plain); });
  state.counters["pixels_M"] = double(size.columns) * size.rows / 1e6;
  state.counters["picture_cell"] = size.cellSize;
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ComposeCellPicture)->ArgsProduct({{420, 400, 105}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
