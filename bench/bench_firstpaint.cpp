// The first paint of a map of continuous values: a 3000 x 3000 result file
// of almost only distinct values, read by the map windows' folder-list
// reader into a new grid layer with a seven-class legend, composed into the
// view's cell picture and painted into the window, against reading the same
// file with read() into one reused page-aligned buffer plus painting one
// bitmap of the view's client size into the same window (the floor of any
// first paint: the file's bytes and one picture on the display). Target: at
// most 3 times the reference.
//
// Each iteration does both side by side in the same state of the machine;
// the figure is the ratio of their medians. Each paint ends by reading a
// pixel back, so that the display's own work is counted too. The window is
// made once; each iteration adds a new layer to it and removes it after
// (untimed), so that the cell picture is made anew every time. Removing
// hands the window's reference back to the caller, which releases it as
// the program does, or every iteration would keep its 36 MB grid.
//
// Where the first paint's time goes (medians): read_ms, the layer reading
// its file (the reader's sum into the layer's rows); show_ms, the legend,
// adding and selecting the layer and fitting the view, where setting the
// window's title paints the window at once, so that the cell picture is
// composed here; draw_ms, the view's paint after (the picture, made
// already, put on the display).
// Needs a display: run under xvfb-run.

#include "algorithms/studyarea.h"
#include "app/core/modelgridreaders.h"
#include "framework/ui/mdiframes.h"
#include "measureagainst.h"
#include "wxbenchmain.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvgridlayerdrawers.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 3000;
constexpr int kClasses = 7;
constexpr double kTop = 1000;
const std::string kFile = "27_netEmission.bin";

// A smooth field with a little noise on every cell: hardly two cells alike,
// as in an emission map.
struct ResultFile
{
  ResultFile()
  {
    StudyArea = StudyAreaExtent{kSide, kSide, 0.0, 0.0, 25.0};
    std::filesystem::create_directories(temp / "emissions");
    quasko::DenseGrid<float> grid(kSide, kSide, -9999.0f);
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c)
      {
        const double smooth = (std::sin(r / 300.0) + std::cos(c / 200.0) + 2) / 4 * (kTop - 1);
        const double noise = ((r * 7919 + c * 104729) % 10007) * 1e-4;
        grid.Set({r, c}, static_cast<float>(smooth + noise));
      }
    path = temp / ("emissions/" + kFile);
    quasko::WriteGridFile(path, grid);
  }

  TempFolder temp;
  std::string path;
};

class Frame : public wxAuiMDIParentFrame
{
public:
  Frame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 800)) {}
  ~Frame() override { ArdentaLib::DeleteChildFrames(*this); }
};

struct Scene
{
  Frame* frame = nullptr;
  GvLayerWindow* window = nullptr;
  wxBitmap reference;
};

Scene& TheScene()
{
  static Scene scene = [] {
    Scene s;
    s.frame = new Frame;
    s.frame->Show();
    s.window = new GvLayerWindow;
    s.window->Create(s.frame);
    s.window->AddLayerType(std::make_unique<GvGridLayer::GvGridLayerInfo>());
    // Until the window is on the display: drawing into a window that is not
    // mapped yet costs nothing.
    for (int i = 0; i < 40; ++i)
    {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    const wxSize size = s.window->GetLayerView()->GetClientSize();
    s.reference = wxBitmap(size.x, size.y, 24);
    return s;
  }();
  return scene;
}

// What a map window does with a new result map: the layer reads its file
// (done at `attached`), gets its legend and is shown fitted in the view.
GvGridLayer* ShowMap(GvLayerWindow& window, const ResultFile& file, std::chrono::steady_clock::time_point& attached)
{
  auto* layer = new GvGridLayer;
  layer->SetProperty("legendfilename", file.temp / "legend.txt");
  layer->SetProperty("editable", "false");
  layer->SetReader(std::make_unique<DataReaderFromQuaskoGridFolderList<float>>(
    std::vector<std::string>{file.temp / "emissions"}, kFile));
  layer->SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
  if (!layer->Attach())
    std::abort();
  attached = std::chrono::steady_clock::now();
  GvMapLegend& legend = layer->GetLegend();
  legend.SetNClasses(kClasses);
  legend.SetStateMinValueUp(true);
  for (int i = 0; i < kClasses; ++i)
    legend.SetInterval(i, kTop * i / kClasses, kTop * (i + 1) / kClasses);
  legend.HasChanged();
  window.AddLayer(layer);
  layer->Release();
  window.SelectLayer(layer);
  window.SetFitRect(layer->GetWorldRect());
  window.Zoom(4, 0, 0);
  return layer;
}

void BM_FirstPaintContinuousMap(benchmark::State& state)
{
  static ResultFile file;
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  Scene& scene = TheScene();
  std::vector<double> paints, references, reads, shows, draws;
  // The reference's buffer is made before the timing, as a reader's own
  // buffer that every read reuses.
  bench::ReadFilesIntoOneBuffer({file.path});
  int frame = 0;
  for (auto _ : state)
  {
    {
      // The bitmap changes between paints, so that the toolkit cannot reuse
      // what it sent last time.
      wxMemoryDC touch(scene.reference);
      touch.SetBackground(++frame % 2 ? *wxWHITE_BRUSH : *wxLIGHT_GREY_BRUSH);
      touch.Clear();
    }
    wxColour pixel;
    std::chrono::steady_clock::time_point attached;
    const auto t0 = std::chrono::steady_clock::now();
    GvGridLayer* layer = ShowMap(*scene.window, file, attached);
    const auto shown = std::chrono::steady_clock::now();
    {
      auto& view = static_cast<GvLayerView&>(*scene.window->GetLayerView());
      wxClientDC dc(&view);
      view.OnDraw(dc);
      dc.GetPixel(0, 0, &pixel);
    }
    const auto t1 = std::chrono::steady_clock::now();
    bench::ReadFilesIntoOneBuffer({file.path});
    {
      wxClientDC dc(scene.window->GetLayerView());
      dc.DrawBitmap(scene.reference, 0, 0, false);
      if (!dc.GetPixel(0, 0, &pixel))
        state.SkipWithError("the display cannot be read back");
    }
    const auto t2 = std::chrono::steady_clock::now();
    paints.push_back(bench::Seconds(t0, t1));
    references.push_back(bench::Seconds(t1, t2));
    reads.push_back(bench::Seconds(t0, attached));
    shows.push_back(bench::Seconds(attached, shown));
    draws.push_back(bench::Seconds(shown, t1));
    state.SetIterationTime(bench::Seconds(t0, t1));
    state.PauseTiming();
    scene.window->RemoveLayer(layer);
    layer->Release(); // the window's reference: the layer and its grid go
    wxTheApp->Yield(true);
    state.ResumeTiming();
  }
  const double paint = bench::Median(paints);
  const double reference = bench::Median(references);
  state.counters["paint_ms"] = paint * 1e3;
  state.counters["raw_ms"] = reference * 1e3;
  state.counters["x_raw"] = paint / reference;
  state.counters["read_ms"] = bench::Median(reads) * 1e3;
  state.counters["show_ms"] = bench::Median(shows) * 1e3;
  state.counters["draw_ms"] = bench::Median(draws) * 1e3;
  state.counters["peak_rss_mb"] = bench::PeakMegabytes();
}
BENCHMARK(BM_FirstPaintContinuousMap)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace

int main(int argc, char** argv)
{
  return bench::RunWithWindows(argc, argv, {}, [] {
    if (TheScene().frame)
      delete TheScene().frame;
  });
}
