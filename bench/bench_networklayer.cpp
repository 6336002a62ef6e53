// The network layer's two speed targets, each against its raw reference in
// the same run (x_raw is the ratio):
// - tracing the borders of a 3000 x 3000 region grid of 400 regions into a
//   network, against one pass over the grid comparing every cell with its
//   right-hand and lower neighbour (target: at most 3);
// - drawing that network in a 1000 x 800 view, against DrawLines of the
//   same segments with one pen (target: at most 2);
// - picking and snapping on that network (a click beside every element,
//   where the layer looks at every node and every link, then the snap node
//   of the point), against a plain scan of the same coordinates held in
//   flat arrays that compares squared distances as the layer does (target:
//   at most 1.5, and under 16 ms).
// The drawing needs a display: run it under xvfb-run.

#include "measureagainst.h"
#include "wxbenchmain.h"

#include "viewer/gvdatareadernetwork2regionfromgrid.h"
#include "viewer/gvnetworklayer.h"
#include "viewer/ui/gvnetworklayerdrawers.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace
{
// Links the windows library, whose loading installs the layer's drawers.
[[maybe_unused]] const std::size_t kLinksTheDrawers =
  sizeof(GvNetworkDrawerLinks) + reinterpret_cast<std::size_t>(&LinkPixels);

constexpr int kSide = 3000;
// 20 x 20 blocks of 150 x 150 cells: 400 regions.
constexpr int kBlock = 150;

std::shared_ptr<GvGrid<int>> RegionGrid()
{
  static std::shared_ptr<GvGrid<int>> grid = [] {
    auto made = std::make_shared<GvGrid<int>>();
    made->ResizeRows(kSide, kSide, 0);
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c)
        made->m_Rows[r][c] = (r / kBlock) * (kSide / kBlock) + c / kBlock;
    made->m_CellSize = 10;
    made->m_WorldRows = kSide;
    return made;
  }();
  return grid;
}

// The reference: every cell compared with its neighbours once.
long CountBorders(const GvGrid<int>& grid)
{
  long borders = 0;
  const int rows = grid.GetRows();
  const int columns = grid.GetColumns();
  for (int r = 0; r < rows; ++r)
  {
    const std::vector<int>& row = grid.m_Rows[r];
    const std::vector<int>* below = r + 1 < rows ? &grid.m_Rows[r + 1] : nullptr;
    for (int c = 0; c < columns; ++c)
    {
      borders += c + 1 < columns && row[c] != row[c + 1];
      borders += below && row[c] != (*below)[c];
    }
  }
  return borders;
}

void BM_TraceRegionBorders(benchmark::State& state)
{
  const std::shared_ptr<GvGrid<int>> grid = RegionGrid();
  GvDataReaderNetwork2RegionFromGrid reader(grid);
  long links = 0;
  bench::MeasureAgainst(
    state,
    [&] {
      GvNetwork2* network = nullptr;
      reader.CreateData(network, 0);
      links = static_cast<long>(network->GetLinks().size());
    },
    [&] { benchmark::DoNotOptimize(CountBorders(*grid)); }, [&] { reader.DeleteData(); });
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_TraceRegionBorders)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DrawRegionBorders(benchmark::State& state)
{
  auto* layer = new GvNetworkLayer;
  if (!dynamic_cast<GvNetworkDrawerLinks*>(layer->GetLinkDrawer()))
  {
    state.SkipWithError("the network layer has not the drawers of the windows library");
    layer->Release();
    return;
  }
  layer->SetReader(std::make_unique<GvDataReaderNetwork2RegionFromGrid>(RegionGrid()));
  layer->SetProperty("shownodes", "false");
  layer->Attach();
  layer->GetLegend(GvNetworkLayer::LEGEND_LINK_COLOUR).AddLegendItem("", RGB(64, 64, 64));
  Pixel2WorldConv conversion;
  SetPixel2WorldConv(layer->GetWorldRect(), PixelRect{0, 0, 1000, 800}, conversion);
  layer->SetViewConversion(&conversion);

  // The same segments in pixels, as the reference draws them.
  std::vector<wxPoint> segments;
  for (const GvNetwork2::GvNetworkLink* link : layer->GetNetwork()->GetLinks())
    for (const GvNetwork2::GvNetworkNode* node : {link->GetBeginNode(), link->GetEndNode()})
    {
      int x = 0, y = 0;
      layer->WorldToPixel(node->x, node->y, x, y);
      segments.emplace_back(x, y);
    }

  wxBitmap bitmap(1000, 800, 24);
  wxMemoryDC dc(bitmap);

  bench::MeasureAgainst(
    state, [&] { layer->Draw(dc); },
    [&] {
      dc.SetPen(wxPen(wxColour(64, 64, 64), 1));
      for (std::size_t i = 0; i + 1 < segments.size(); i += 2)
        dc.DrawLines(2, &segments[i]);
    });
  state.counters["links"] = static_cast<double>(segments.size() / 2);
  layer->Release();
}
BENCHMARK(BM_DrawRegionBorders)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PickAndSnap(benchmark::State& state)
{
  auto* layer = new GvNetworkLayer;
  layer->SetReader(std::make_unique<GvDataReaderNetwork2RegionFromGrid>(RegionGrid()));
  layer->Attach();
  Pixel2WorldConv conversion;
  SetPixel2WorldConv(layer->GetWorldRect(), PixelRect{0, 0, 1000, 1000}, conversion);
  layer->SetViewConversion(&conversion);
  // Inside a region, well away from its borders: nothing is picked or
  // snapped, so both scans run to the end.
  const int x = 75;
  const int y = 75;
  const double worldX = conversion.PixelToWorldX(x);
  const double worldY = conversion.PixelToWorldY(y);

  // The reference: the node coordinates and the link polylines as flat
  // arrays, the nearest node found twice (pick and snap) and the nearest
  // segment once.
  std::vector<double> nodes;
  for (const GvNetwork2::GvNetworkNode* node : layer->GetNetwork()->GetNodes())
  {
    nodes.push_back(node->x);
    nodes.push_back(node->y);
  }
  std::vector<double> points;
  std::vector<std::size_t> starts;
  for (const GvNetwork2::GvNetworkLink* link : layer->GetNetwork()->GetLinks())
  {
    starts.push_back(points.size());
    points.push_back(link->GetBeginNode()->x);
    points.push_back(link->GetBeginNode()->y);
    for (const GvNetworkPoint& waypoint : link->GetWaypoints())
    {
      points.push_back(waypoint.x);
      points.push_back(waypoint.y);
    }
    points.push_back(link->GetEndNode()->x);
    points.push_back(link->GetEndNode()->y);
  }
  starts.push_back(points.size());
  // Squared distances throughout, as the layer compares them: a root is
  // taken only for the one distance that is kept.
  const auto squared = [&](double px, double py) {
    const double dx = worldX - px;
    const double dy = worldY - py;
    return dx * dx + dy * dy;
  };
  const auto nearestNode = [&] {
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < nodes.size(); i += 2)
      best = std::min(best, squared(nodes[i], nodes[i + 1]));
    return best;
  };
  const auto squaredToSegment = [&](double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length = dx * dx + dy * dy;
    if (length == 0)
      return squared(ax, ay);
    const double t = std::clamp(((worldX - ax) * dx + (worldY - ay) * dy) / length, 0.0, 1.0);
    return squared(ax + t * dx, ay + t * dy);
  };
  const auto reference = [&] {
    double best = nearestNode();
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
      for (std::size_t i = starts[k] + 2; i < starts[k + 1]; i += 2)
        best = std::min(best, squaredToSegment(points[i - 2], points[i - 1], points[i], points[i + 1]));
    best = std::min(best, nearestNode());
    benchmark::DoNotOptimize(std::sqrt(best));
  };

  bool found = false;
  bench::MeasureAgainst(
    state,
    [&] {
      const GvNetworkLayer::Element element = layer->FindElementAt(x, y);
      found = element.node || element.link || layer->FindSnapNode(worldX, worldY);
      benchmark::DoNotOptimize(found);
    },
    reference);
  if (found)
    state.SkipWithError("the click point lies on the network");
  state.counters["nodes"] = static_cast<double>(nodes.size() / 2);
  state.counters["links"] = static_cast<double>(starts.size() - 1);
  layer->Release();
}
BENCHMARK(BM_PickAndSnap)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace

int main(int argc, char** argv)
{
  return bench::RunWithWindows(argc, argv);
}
