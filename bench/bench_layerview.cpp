// Painting a map view of a 3000 x 3000 grid layer at 21 zoom levels (the
// fit and 20 zoom-in steps of 5 % a side), as a multiple of painting one
// bitmap of the view's client size into the same window: the floor of any
// paint. The cell picture is composed once; every paint scales only its
// visible part, so the ratio must stay flat (at most 2) whatever the zoom.
//
// Each iteration paints the view once and the bitmap once, side by side in
// the same state of the machine; the figure is the ratio of their medians.
// The bitmap changes a little between paints, as the view's picture does,
// so that both are sent to the display anew, and each paint ends by reading
// a pixel back, so that the display's own work on it is counted too.
// Needs a display: run under xvfb-run.

#include "framework/ui/mdiframes.h"
#include "measureagainst.h"
#include "wxbenchmain.h"
#include "viewer/gvdatareader.h"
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kCells = 3000;
constexpr int kSteps = 20;

// A 3000 x 3000 float grid of seven values in stripes and blocks.
class StripesReader : public GvDataReaderGridOf<float>
{
public:
  bool ReadData(GvGridBase& data, int) override
  {
    data.Resize(kCells, kCells);
    for (int row = 0; row < kCells; ++row)
      for (int column = 0; column < kCells; ++column)
        data.SetValue({row, column}, double((row / 37 + column / 53) % 7));
    data.m_CellSize = 25;
    data.m_Xll = 40000;
    data.m_Yll = 60000;
    data.m_WorldRows = kCells;
    return true;
  }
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
  GvLayerView* view = nullptr;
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
    auto* layer = new GvGridLayer;
    layer->SetReader(std::make_unique<StripesReader>());
    layer->SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
    layer->Attach();
    std::vector<std::string> names;
    std::vector<COLORREF> colours;
    for (int i = 0; i < 7; ++i)
    {
      names.push_back("class " + std::to_string(i));
      colours.push_back(RGB(30 * i, 255 - 30 * i, 90));
    }
    layer->GetLegend().CreateLegend(names, colours);
    s.window->AddLayer(layer);
    layer->Release();
    // Until the window is on the display: drawing into a window that is not
    // mapped yet costs nothing.
    for (int i = 0; i < 40; ++i)
    {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    s.view = static_cast<GvLayerView*>(s.window->GetLayerView());
    s.view->Zoom(4, 0, 0);
    const wxSize size = s.view->GetClientSize();
    s.reference = wxBitmap(size.x, size.y, 24);
    wxMemoryDC dc(s.reference);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawCircle(size.x / 2, size.y / 2, size.y / 3);
    return s;
  }();
  return scene;
}

void BM_PaintZoomed(benchmark::State& state)
{
  Scene& scene = TheScene();
  GvLayerView& view = *scene.view;
  view.Zoom(4, 0, 0);
  const wxSize size = view.GetClientSize();
  for (int i = 0; i < state.range(0); ++i)
    view.Zoom(0, size.x / 2, size.y / 2);
  {
    // The cell picture is composed by the first paint; zooming keeps it.
    wxClientDC dc(&view);
    view.OnDraw(dc);
  }
  std::vector<double> paints;
  std::vector<double> references;
  int frame = 0;
  for (auto _ : state)
  {
    {
      // A paint always shows new content: the bitmap changes between
      // paints, so that the toolkit cannot reuse what it sent last time.
      wxMemoryDC touch(scene.reference);
      touch.SetBackground(++frame % 2 ? *wxWHITE_BRUSH : *wxLIGHT_GREY_BRUSH);
      touch.Clear();
    }
    wxClientDC dc(&view);
    wxColour pixel;
    const auto t0 = std::chrono::steady_clock::now();
    view.OnDraw(dc);
    dc.GetPixel(0, 0, &pixel);
    const auto t1 = std::chrono::steady_clock::now();
    dc.DrawBitmap(scene.reference, 0, 0, false);
    if (!dc.GetPixel(0, 0, &pixel))
      state.SkipWithError("the display cannot be read back");
    const auto t2 = std::chrono::steady_clock::now();
    paints.push_back(bench::Seconds(t0, t1));
    references.push_back(bench::Seconds(t1, t2));
    state.SetIterationTime(bench::Seconds(t0, t1));
  }
  const double paint = bench::Median(paints);
  const double reference = bench::Median(references);
  state.counters["cells_per_pixel"] = view.GetConversion().pixelToWorldX / 25;
  state.counters["paint_us"] = paint * 1e6;
  state.counters["bitmap_us"] = reference * 1e6;
  state.counters["ratio"] = paint / reference;
}
BENCHMARK(BM_PaintZoomed)->DenseRange(0, kSteps)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// For scale: composing the whole cell picture anew (after a change of the
// layer's data or legend).
void BM_ComposeCellPicture(benchmark::State& state)
{
  Scene& scene = TheScene();
  GvLayerView& view = *scene.view;
  view.Zoom(4, 0, 0);
  for (auto _ : state)
  {
    view.Redraw();
    wxClientDC dc(&view);
    view.OnDraw(dc);
  }
}
BENCHMARK(BM_ComposeCellPicture)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  return bench::RunWithWindows(argc, argv, {}, [] {
    if (TheScene().frame)
      delete TheScene().frame;
  });
}
