// Show map of an explanatory variable computed on a study area of
// 8000 x 8000 cells, timed from what the click's handler does once its map
// window stands (the program's CreateGridLayer over a reader of the
// variable's grid: the layer reads the cells, gets its legend and is fitted
// in the view) until the map is painted and a pixel of it read back from
// the display, against the first paint of the same picture alone: the same
// layer, its cells already read, added to another new map window whose view
// composes its cell picture (one pixel a cell, every cell coloured anew)
// and paints it. Target: Show map within 1.5 s, or within twice the first
// paint.
//
// Three legends: legend:0, no legend file yet (the map's first legend of
// seven classes is made from the data and written); legend:1, a saved
// legend of seven classes; legend:2, a saved legend of a million classes
// (the map's legend read from that file, its colours found among a million
// classes).
//
// Each iteration opens two new map windows in a frame on the display (not
// timed, nor is the wait until they are on the display), shows the map in
// the first and the first paint in the second, then closes both, so that
// every picture and grid is made anew, as for a user. Counters (medians):
// show_ms, the work; first_paint_ms, the reference; x_first_paint, their
// ratio; of the work, layer_ms (reading the cells, the legend, adding and
// fitting) and paint_ms (composing the picture and painting it);
// legend_read_ms, reading the legend file alone; peak_mb, the process's
// peak resident memory over the first iteration, the variable's grid
// (256 MB) included; grid_mb, that grid.
//
// Needs a display: run under xvfb-run.

#include "algorithms/studyarea.h"
#include "app/core/modelgridreaders.h"
#include "app/shell/layerwindowutil.h"
#include "framework/base/cnumbers.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/ui/mdiframes.h"
#include "measureagainst.h"
#include "wxbenchmain.h"
#include "modelcore/densegrid.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kSide = 8000;
constexpr double kTop = 1000;
constexpr int kMillion = 1000000;
const std::string kName = "Land elevation";

enum Legend
{
  NoFile = 0,
  SevenClasses = 1,
  MillionClasses = 2,
};

// A smooth field with a little noise on every cell, no data in a corner:
// hardly two cells alike, as in a variable read from a raster.
struct Variable
{
  Variable() : grid(kSide, kSide, -9999.0f)
  {
    StudyArea = StudyAreaExtent{kSide, kSide, 0.0, 0.0, 10.5};
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c)
        if (r + c > kSide / 8)
        {
          const double smooth = (std::sin(r / 900.0) + std::cos(c / 600.0) + 2) / 4 * (kTop - 1);
          const double noise = ((r * 7919 + c * 104729) % 10007) * 1e-4;
          grid.Set({r, c}, static_cast<float>(smooth + noise));
        }
  }

  quasko::DenseGrid<float> grid;
};

// The legend file of the map as the kind asks, written anew (or removed).
void PrepareLegend(Legend kind, const std::filesystem::path& folder)
{
  const std::filesystem::path path = folder / (kName + ".txt");
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (kind == NoFile)
    return;
  const int n = kind == MillionClasses ? kMillion : 7;
  std::vector<COLORREF> colours(n);
  std::vector<std::string> names(n);
  std::vector<double> lower(n), upper(n);
  for (int i = 0; i < n; ++i)
  {
    colours[static_cast<std::size_t>(i)] = RGB(i & 0xFF, (i >> 8) & 0xFF, (i >> 16) * 16 + 40);
    lower[static_cast<std::size_t>(i)] = kTop * i / n;
    upper[static_cast<std::size_t>(i)] = kTop * (i + 1) / n;
    names[static_cast<std::size_t>(i)] = ArdentaLib::FormatFixed(lower[static_cast<std::size_t>(i)], 4) + " ... " +
                                         ArdentaLib::FormatFixed(upper[static_cast<std::size_t>(i)], 4);
  }
  GvMapLegend legend;
  legend.SetClasses(GvMapLegend::NUMERIC, colours, names, lower, upper);
  legend.SetStateMinValueUp(true);
  if (!legend.Write(path.string()))
    std::abort();
}

class Frame : public wxAuiMDIParentFrame
{
public:
  Frame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 800)) {}
  ~Frame() override { ArdentaLib::DeleteChildFrames(*this); }
};

Frame& TheFrame()
{
  static Frame* frame = [] {
    auto* made = new Frame;
    made->Show();
    return made;
  }();
  return *frame;
}

// A new map window on the display, without layers: drawing into a window
// that is not mapped yet costs nothing.
GvLayerWindow* NewMapWindow()
{
  auto* window = new GvLayerWindow;
  window->Create(&TheFrame());
  window->GetLayerView();
  for (int i = 0; i < 40; ++i)
  {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return window;
}

// The view painted as it stands and a pixel of it read back, so that the
// display's own work counts too.
void Paint(GvLayerWindow& window)
{
  auto& view = static_cast<GvLayerView&>(*window.GetLayerView());
  wxClientDC dc(&view);
  view.OnDraw(dc);
  wxColour pixel;
  if (!dc.GetPixel(view.GetClientSize().x / 2, view.GetClientSize().y / 2, &pixel))
    std::abort();
}

void Close(GvLayerWindow* window)
{
  window->Destroy();
  wxTheApp->Yield(true);
}

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_ShowMapOf8000By8000Variable(benchmark::State& state)
{
  static Variable variable;
  static TempFolder legends;
  GvMapLegend::SetLegendsDir(legends.Path().string());
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  const auto kind = static_cast<Legend>(state.range(0));
  std::vector<double> shows, references, layers, paints, legendReads;
  bool first = true;
  for (auto _ : state)
  {
    PrepareLegend(kind, legends.Path());
    GvLayerWindow* map = NewMapWindow();
    GvLayerWindow* other = NewMapWindow();
    if (first)
    {
      malloc_trim(0);
      bench::ResetPeak();
    }

    const Clock::time_point t0 = Clock::now();
    if (!CreateGridLayer(kName, kName, map, std::make_unique<DataReaderFromQuaskoGrid<float>>(&variable.grid)))
    {
      state.SkipWithError("the map was not made");
      break;
    }
    const Clock::time_point made = Clock::now();
    Paint(*map);
    const Clock::time_point t1 = Clock::now();
    if (first)
      state.counters["peak_mb"] = bench::PeakMegabytes();
    first = false;

    // The reference: the same layer's picture composed and painted in a
    // new view, every cell coloured anew.
    auto* layer = dynamic_cast<GvGridLayer*>(map->GetSelectedLayer());
    other->AddLayerType(std::make_unique<GvGridLayer::GvGridLayerInfo>());
    other->AddLayer(layer);
    other->SelectLayer(layer);
    other->SetFitRect(layer->GetWorldRect());
    other->Zoom(4, 0, 0);
    layer->GetColourCache().Clear();
    const Clock::time_point t2 = Clock::now();
    Paint(*other);
    const Clock::time_point t3 = Clock::now();

    shows.push_back(Milliseconds(t0, t1));
    references.push_back(Milliseconds(t2, t3));
    layers.push_back(Milliseconds(t0, made));
    paints.push_back(Milliseconds(made, t1));
    state.SetIterationTime(Milliseconds(t0, t1) / 1e3);

    state.PauseTiming();
    Close(other);
    Close(map);
    GvMapLegend alone;
    alone.SetFileName(kName + ".txt");
    const Clock::time_point t4 = Clock::now();
    alone.Read();
    legendReads.push_back(Milliseconds(t4, Clock::now()));
    state.ResumeTiming();
  }
  if (shows.empty())
    return;
  const double show = bench::Median(shows);
  const double reference = bench::Median(references);
  state.counters["show_ms"] = show;
  state.counters["first_paint_ms"] = reference;
  state.counters["x_first_paint"] = show / reference;
  state.counters["layer_ms"] = bench::Median(layers);
  state.counters["paint_ms"] = bench::Median(paints);
  state.counters["legend_read_ms"] = bench::Median(legendReads);
  state.counters["grid_mb"] = static_cast<double>(variable.grid.CellCount()) * sizeof(float) / (1 << 20);
  if (boxes.Count() > 0)
    state.SkipWithError(boxes.Last().text.c_str());
}
BENCHMARK(BM_ShowMapOf8000By8000Variable)
  ->ArgName("legend")
  ->DenseRange(0, 2)
  ->Iterations(5)
  ->UseManualTime()
  ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  return bench::RunWithWindows(argc, argv, {}, [] { delete &TheFrame(); });
}
