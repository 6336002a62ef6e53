// The legend editor on a map's legend of 1,000,000 classes, timed as the
// user waits for it: from the call until the dialog stands, and from OK
// until the map shows the legend's colours, against the least the same work
// costs.
//
// The editor runs as the map window runs it: on the legend of a grid layer
// shown in a map window (8000 x 8000 cells, the kind of map that asks for
// one class per value), its legend read from a legend file of a million
// classes of width 1 that cover the data. Two maps: integers
// (BM_...<int>: every value below a million taken) and floats
// (BM_...<float>: values spread over the same range, hardly two alike).
// Two legends: mostly_black:0, each class in a colour of its own;
// mostly_black:1, black but every 997th class, as a table grown to a
// million classes leaves them. one_processor:0, the process on every
// processor it may use (the map colours its cells on up to eight threads);
// one_processor:1, the whole run on one processor, as on a machine without
// a free second core.
//
// open: RunGvLegendEditor on the layer's legend, from the call until the
//   dialog stands on screen with its table painted (the first idle after the
//   table's first paint).
// OK: a click on OK until the map window's view has been painted with the
//   edited legend and a pixel of it read back from the display: the dialog
//   gone, the legend assigned to the layer's legend, written to its legend
//   file and announced (accept_ms), and every cell of the map coloured anew
//   and the view painted (redraw_ms).
// zoom: a zoom in at the centre of the view and back to the whole map,
//   each painted and read back: no cell is coloured again.
//
// The references: for open, one copy of the legend (the working copy that
// any editor of it takes). For OK, one pass that colours the same cells
// through a legend of 7 classes (a comparison with six bounds per cell)
// into a picture of the same size, its rows shared among as many threads
// as the map's colouring has (threads): the least that any redraw of the
// map costs on those threads. Each iteration runs the editor, the zoom and
// both references. Counters: open_ms, ok_ms (accept_ms + redraw_ms),
// zoom_ms; open_floor_ms and colour7_ms; the ratios open_x_floor and
// ok_x_colour7; threads;
// peak_mb, the process's peak resident memory from the start of the
// benchmark through the editor's first round (the grid alone takes 256 MB,
// the map window's picture as much), read before the reference's picture is
// made. OK should take well under 2 s. (The times are the wall clock: the
// machine's other work counts, as it does for the user.)
//
// Needs a display: run under xvfb-run.

#include "framework/base/cnumbers.h"
#include "framework/maps/gvmaplegend.h"
#include "framework/ui/mdiframes.h"
#include "measureagainst.h"
#include "wxbenchmain.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridimage.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvgridlayerdrawers.h"
#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvlegendeditordlg.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kClasses = 1000000;
constexpr int kCells = 8000;

// The value of cell number n: the cells run through every integer below a
// million in steps of 7919; the floats lie a fraction above it.
template <class T>
T ValueOf(long long n)
{
  const long long whole = n * 7919 % kClasses;
  if constexpr (std::is_same_v<T, int>)
    return static_cast<int>(whole);
  else
    return static_cast<float>(static_cast<double>(whole) + static_cast<double>(n % 1000) / 1000.0);
}

template <class T>
class CellsReader : public GvDataReaderGridOf<T>
{
public:
  bool ReadData(GvGridBase& data, int) override
  {
    auto& grid = static_cast<GvGrid<T>&>(data);
    grid.Resize(kCells, kCells);
    long long cell = 0;
    for (std::vector<T>& row : grid.m_Rows)
      for (T& value : row)
        value = ValueOf<T>(cell++);
    grid.m_CellSize = 10;
    grid.m_WorldRows = kCells;
    return true;
  }
};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The two legends of a million classes of width 1 over the data.
enum class Colours
{
  // Each class in a colour of its own: every cell needs the colour of its
  // own class.
  Own = 0,
  // Black but every 997th class, as a table grown to a million classes
  // leaves them until colours are generated: hardly a cell is not black.
  MostlyBlack = 1,
};

GvMapLegend MillionClasses(Colours kind)
{
  std::vector<COLORREF> colours(kClasses);
  std::vector<std::string> names(kClasses);
  std::vector<double> lower(kClasses), upper(kClasses);
  for (int i = 0; i < kClasses; ++i)
  {
    const COLORREF own = RGB(i & 0xFF, (i >> 8) & 0xFF, (i >> 16) * 16);
    colours[i] = kind == Colours::Own || i % 997 == 0 ? own : RGB(0, 0, 0);
    lower[i] = i;
    upper[i] = i + 1;
    names[i] = ArdentaLib::FormatFixed(lower[i], 0) + " ... " + ArdentaLib::FormatFixed(upper[i], 0);
  }
  GvMapLegend made;
  made.SetClasses(GvMapLegend::NUMERIC, colours, names, lower, upper);
  made.SetStateMinValueUp(true);
  made.SetFileName(kind == Colours::Own ? "Million classes.txt" : "Million mostly black classes.txt");
  return made;
}

// Clicks OK in the legend editor at the first idle after its table was
// first painted, and notes when.
class ClickWhenPainted : public wxEventFilter
{
public:
  ClickWhenPainted() { wxEvtHandler::AddFilter(this); }
  ~ClickWhenPainted() override { wxEvtHandler::RemoveFilter(this); }

  bool Clicked() const { return m_Clicked; }
  Clock::time_point ClickTime() const { return m_ClickTime; }

  int FilterEvent(wxEvent& event) override
  {
    if (m_Clicked)
      return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT)
    {
      auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
      auto* dialog = window ? dynamic_cast<GvLegendEditorDlg*>(wxGetTopLevelParent(window)) : nullptr;
      if (dialog && window == dialog->GetGrid()->GetGridWindow())
        m_Painted = true;
    }
    else if (type == wxEVT_IDLE)
    {
      GvLegendEditorDlg* dialog = ModalEditor();
      if (!dialog)
        return Event_Skip;
      if (!m_Painted)
      {
        static_cast<wxIdleEvent&>(event).RequestMore();
        return Event_Skip;
      }
      m_Clicked = true;
      m_ClickTime = Clock::now();
      auto* ok = static_cast<wxButton*>(dialog->FindWindow(wxID_OK));
      ok->SetFocus();
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      click.SetEventObject(ok);
      ok->GetEventHandler()->ProcessEvent(click);
    }
    return Event_Skip;
  }

private:
  static GvLegendEditorDlg* ModalEditor()
  {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<GvLegendEditorDlg*>(window); dialog && dialog->IsModal())
        return dialog;
    return nullptr;
  }

  bool m_Painted = false;
  bool m_Clicked = false;
  Clock::time_point m_ClickTime;
};

class Frame : public wxAuiMDIParentFrame
{
public:
  Frame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 800)) {}
  ~Frame() override { ArdentaLib::DeleteChildFrames(*this); }
};

// A map window in a frame on the display, showing the grid layer of its
// cell type with its legend read from the million-class file.
struct Scene
{
  template <class T>
  static std::unique_ptr<Scene> Make(const std::string& legendFile)
  {
    auto scene = std::make_unique<Scene>();
    scene->frame = new Frame;
    scene->frame->Show();
    scene->window = new GvLayerWindow;
    scene->window->Create(scene->frame);
    scene->window->AddLayerType(std::make_unique<GvGridLayer::GvGridLayerInfo>());
    auto* made = new GvGridLayer;
    made->SetReader(std::make_unique<CellsReader<T>>());
    made->SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
    made->SetProperty("legendfilename", legendFile);
    made->SetProperty("editable", "false");
    if (!made->Attach() || made->GetLegend().GetNClasses() != kClasses)
      std::abort();
    scene->window->AddLayer(made);
    made->Release();
    scene->window->SelectLayer(made);
    scene->window->SetFitRect(made->GetWorldRect());
    scene->layer = made;
    // Until the window is on the display: drawing into a window that is
    // not mapped yet costs nothing.
    for (int i = 0; i < 40; ++i)
    {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    scene->window->Zoom(4, 0, 0);
    scene->Paint();
    return scene;
  }

  ~Scene()
  {
    frame->Destroy();
    wxTheApp->Yield(true);
  }

  GvLayerView& View() const { return static_cast<GvLayerView&>(*window->GetLayerView()); }

  // The view painted as it stands and a pixel of it read back, so that the
  // display's own work counts too.
  void Paint() const
  {
    GvLayerView& view = View();
    wxClientDC dc(&view);
    view.OnDraw(dc);
    wxColour pixel;
    if (!dc.GetPixel(view.GetClientSize().x / 2, view.GetClientSize().y / 2, &pixel))
      std::abort();
  }

  Frame* frame = nullptr;
  GvLayerWindow* window = nullptr;
  GvGridLayer* layer = nullptr;
};

// What the user waits for, in milliseconds.
struct EditorTimes
{
  double open = 0;
  double ok = 0;
  // Of ok: until the editor has returned, and the paint after.
  double accept = 0;
  double redraw = 0;
};

// Runs the editor on the layer's legend, clicks OK as soon as the dialog
// is painted and paints the map window.
EditorTimes EditAndAccept(const Scene& scene)
{
  ClickWhenPainted driver;
  const Clock::time_point start = Clock::now();
  RunGvLegendEditor(scene.layer->GetLegend(), scene.layer, 0);
  const Clock::time_point returned = Clock::now();
  if (!driver.Clicked())
  {
    std::fprintf(stderr, "the legend editor was not accepted\n");
    std::abort();
  }
  scene.Paint();
  const Clock::time_point end = Clock::now();
  EditorTimes times;
  times.open = Milliseconds(start, driver.ClickTime());
  times.ok = Milliseconds(driver.ClickTime(), end);
  times.accept = Milliseconds(driver.ClickTime(), returned);
  times.redraw = Milliseconds(returned, end);
  return times;
}

// A zoom in at the centre and back to the whole map, each painted.
double ZoomInAndOut(const Scene& scene)
{
  const wxSize size = scene.View().GetClientSize();
  const Clock::time_point start = Clock::now();
  scene.window->Zoom(0, size.x / 2, size.y / 2);
  scene.Paint();
  scene.window->Zoom(4, 0, 0);
  scene.Paint();
  return Milliseconds(start, Clock::now());
}

// The reference of a redraw: every cell coloured through 7 classes into a
// picture of one pixel per cell, on as many threads as the map colours its
// cells on (GridColouringThreads), each taking the next 16 rows not yet
// taken as the map's threads do.
template <class T>
void ColourThroughSevenClasses(const GvGrid<T>& grid, std::vector<std::uint32_t>& picture)
{
  constexpr std::array<double, 6> bounds{kClasses / 7.0,     2 * kClasses / 7.0, 3 * kClasses / 7.0,
                                         4 * kClasses / 7.0, 5 * kClasses / 7.0, 6 * kClasses / 7.0};
  constexpr std::array<std::uint32_t, 7> colours{0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0x8000FF};
  constexpr int kRowsATurn = 16;
  const int rows = static_cast<int>(grid.m_Rows.size());
  std::atomic<int> next{0};
  const auto colourRows = [&] {
    for (int from = next.fetch_add(kRowsATurn); from < rows; from = next.fetch_add(kRowsATurn))
      for (int r = from; r < std::min(rows, from + kRowsATurn); ++r)
      {
        const std::vector<T>& row = grid.m_Rows[static_cast<std::size_t>(r)];
        std::uint32_t* out = picture.data() + static_cast<std::size_t>(r) * row.size();
        for (const T cell : row)
        {
          const double value = static_cast<double>(cell);
          int k = 0;
          for (const double bound : bounds)
            k += value >= bound;
          *out++ = colours[static_cast<std::size_t>(k)];
        }
      }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < GridColouringThreads(); ++t)
    helpers.emplace_back(colourRows);
  colourRows();
  for (std::thread& helper : helpers)
    helper.join();
  benchmark::DoNotOptimize(picture.data());
}

// The legend file of that kind, written once.
std::string LegendFile(Colours kind)
{
  static std::string names[2];
  std::string& name = names[static_cast<int>(kind)];
  if (name.empty())
  {
    GvMapLegend file = MillionClasses(kind);
    if (!file.Write())
      std::abort();
    name = file.GetFileName();
  }
  return name;
}

template <class T>
void BM_AcceptMillionClassesUntilTheMapIsRedrawn(benchmark::State& state)
{
  // With one_processor, everything from the map's making on runs on one
  // processor: the map colours its cells on one thread, as the reference.
  std::optional<bench::OneProcessor> oneProcessor;
  if (state.range(1) != 0)
    oneProcessor.emplace();
  bench::ResetPeak();
  const std::unique_ptr<Scene> scene = Scene::Make<T>(LegendFile(static_cast<Colours>(state.range(0))));
  GvMapLegend& legend = scene->layer->GetLegend();
  const auto& grid = static_cast<const GvGrid<T>&>(*scene->layer->GetGrid());

  // One round before the measured ones, so that the editor and the
  // references alike take memory the process has used before, as in a
  // program that has run a while.
  EditAndAccept(*scene);
  ZoomInAndOut(*scene);
  state.counters["peak_mb"] = bench::PeakMegabytes();
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kCells) * kCells);
  ColourThroughSevenClasses(grid, picture);

  double open = 0, ok = 0, accept = 0, redraw = 0, zoom = 0, openFloor = 0, colour7 = 0;
  for (auto _ : state)
  {
    const EditorTimes times = EditAndAccept(*scene);
    open += times.open;
    ok += times.ok;
    accept += times.accept;
    redraw += times.redraw;
    state.SetIterationTime((times.open + times.ok) / 1e3);
    zoom += ZoomInAndOut(*scene);

    Clock::time_point start = Clock::now();
    GvMapLegend working(legend);
    openFloor += Milliseconds(start, Clock::now());
    benchmark::DoNotOptimize(working.GetNClasses());
    start = Clock::now();
    ColourThroughSevenClasses(grid, picture);
    colour7 += Milliseconds(start, Clock::now());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n;
  state.counters["ok_ms"] = ok / n;
  state.counters["accept_ms"] = accept / n;
  state.counters["redraw_ms"] = redraw / n;
  state.counters["zoom_ms"] = zoom / n;
  state.counters["open_floor_ms"] = openFloor / n;
  state.counters["colour7_ms"] = colour7 / n;
  state.counters["open_x_floor"] = open / openFloor;
  state.counters["ok_x_colour7"] = ok / colour7;
  state.counters["threads"] = GridColouringThreads();
}

// Both legends, on every processor the program may use and on one, each
// in a fixed count of rounds: each run of the function makes its map anew.
void BothLegends(benchmark::internal::Benchmark* run)
{
  run->ArgNames({"mostly_black", "one_processor"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
}
BENCHMARK_TEMPLATE(BM_AcceptMillionClassesUntilTheMapIsRedrawn, int)->Apply(BothLegends);
BENCHMARK_TEMPLATE(BM_AcceptMillionClassesUntilTheMapIsRedrawn, float)->Apply(BothLegends);
} // namespace

int main(int argc, char** argv)
{
  // The legend files go to a folder of their own, removed at the end.
  const std::filesystem::path folder =
    std::filesystem::temp_directory_path() / ("bench_legendeditor-" + std::to_string(::getpid()));
  return bench::RunWithWindows(
    argc, argv,
    [&folder] {
      std::filesystem::create_directories(folder);
      GvMapLegend::SetLegendsDir(folder.string());
    },
    [&folder] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
}
