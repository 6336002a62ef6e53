// The legend editor on a map's legend of 1,000,000 classes, timed as the
// user waits for it, against the least the same work costs.
//
// The editor runs as the map window runs it: on the legend of a grid layer,
// with the layer's data at hand (8000 x 8000 cells holding a million
// distinct values, the kind of map that asks for one class per value), its
// legend read from a legend file of a million classes and shown in a legend
// list.
//
// open: RunGvLegendEditor on the layer's legend, from the call until the
//   dialog stands on screen with its table painted (the first idle after the
//   table's first paint).
// OK: a click on OK until RunGvLegendEditor has returned: the dialog gone,
//   the edited legend assigned to the layer's legend, written to its legend
//   file and announced to the layer and to the legend list that shows it.
//
// The floors do that work plainly: for open, one copy of the legend (the
// working copy that any editor of it takes); the layer's data are no part
// of it, as opening the editor needs none of them (only one class per value
// and generated bounds do). For OK, the classes copied back into the
// layer's legend and the bytes of its legend file put in place as the
// program writes a file (ArdentaLib::ReplaceFileContent), which an accepted
// edit needs whatever the editor. Each iteration runs the editor once and
// then both floors. Counters: open_ms and ok_ms (the editor),
// open_floor_ms and ok_floor_ms, the ratios open_x_floor and ok_x_floor,
// and peak_mb, the process's peak resident memory (the grid alone takes
// 256 MB). Both times should stay well under a second. (The time is the
// wall clock: the machine's other work counts, as it does for the user.)
//
// Needs a display: run under xvfb-run.

#include "framework/base/cnumbers.h"
#include "framework/base/filereplace.h"
#include "framework/maps/gvmaplegend.h"
#include "measureagainst.h"
#include "viewer/gvdatareader.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvlegendeditordlg.h"
#include "viewer/ui/gvlegendlistbox.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/toplevel.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kClasses = 1000000;
constexpr int kCells = 8000;

// 8000 x 8000 integer cells, each value below a million, every one of them
// taken (the cells run through them in steps of 7919).
class DistinctValuesReader : public GvDataReaderGridOf<int>
{
public:
  bool ReadData(GvGridBase& data, int) override
  {
    auto& grid = static_cast<GvGrid<int>&>(data);
    grid.Resize(kCells, kCells);
    long long cell = 0;
    for (std::vector<int>& row : grid.m_Rows)
      for (int& value : row)
        value = static_cast<int>(cell++ * 7919 % kClasses);
    grid.m_CellSize = 10;
    grid.m_WorldRows = kCells;
    return true;
  }
};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
  return std::chrono::duration<double, std::milli>(to - from).count();
}

GvMapLegend MillionClasses()
{
  std::vector<COLORREF> colours(kClasses);
  std::vector<std::string> names(kClasses);
  std::vector<double> lower(kClasses), upper(kClasses);
  // As the generate dialogs leave them: bounds of a data range, labels of
  // both bounds with three decimals, colours along a gradient.
  const double step = 0.0123456789;
  for (int i = 0; i < kClasses; ++i)
  {
    colours[i] = RGB(255 - i / 3922, i / 3922, 64);
    lower[i] = i * step;
    upper[i] = (i + 1) * step;
    names[i] = ArdentaLib::FormatFixed(lower[i], 3) + " ... " + ArdentaLib::FormatFixed(upper[i], 3);
  }
  GvMapLegend made;
  made.SetClasses(GvMapLegend::NUMERIC, colours, names, lower, upper);
  made.SetFileName("Million classes.txt");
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

// Runs the editor on the layer's legend and clicks OK as soon as the
// dialog is painted; answers the times of open and of OK.
void EditAndAccept(GvGridLayer& layer, double& openMs, double& okMs)
{
  ClickWhenPainted driver;
  const Clock::time_point start = Clock::now();
  RunGvLegendEditor(layer.GetLegend(), &layer, 0);
  const Clock::time_point end = Clock::now();
  if (!driver.Clicked())
  {
    std::fprintf(stderr, "the legend editor was not accepted\n");
    std::abort();
  }
  openMs = Milliseconds(start, driver.ClickTime());
  okMs = Milliseconds(driver.ClickTime(), end);
}

// The map's layer over the grid, its legend read from its file, shown in a
// legend list in a frame on the screen. Made once: the benchmark runs
// several times as it finds its iteration count. Never freed: the process
// ends with it.
GvGridLayer& TheLayer()
{
  static GvGridLayer& layer = *[] {
    std::string fileName;
    {
      GvMapLegend file = MillionClasses();
      if (!file.Write())
        std::abort();
      fileName = file.GetFileName();
    }
    auto* made = new GvGridLayer;
    made->SetReader(std::make_unique<DistinctValuesReader>());
    made->SetProperty("legendfilename", fileName);
    if (!made->Attach() || made->GetLegend().GetNClasses() != kClasses)
      std::abort();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Legend", wxDefaultPosition, wxSize(300, 400));
    auto* list = new GvLegendListBox(frame, wxID_ANY);
    frame->Show();
    list->SetLegend(&made->GetLegend(), made, 0);
    list->FillLabels();
    return made;
  }();
  return layer;
}

void BM_OpenAndAcceptMillionClassEditor(benchmark::State& state)
{
  GvGridLayer& layer = TheLayer();
  GvMapLegend& legend = layer.GetLegend();

  // One round before the measured ones, so that the editor and the floors
  // alike take memory the process has used before, as in a program that has
  // run a while.
  double openMs = 0, okMs = 0;
  EditAndAccept(layer, openMs, okMs);
  const std::string path = GvMapLegend::GetLegendsDir() + "/" + legend.GetFileName();
  const std::vector<char> bytes = bench::FileBytes(path);
  const std::string written(bytes.begin(), bytes.end());

  double open = 0, ok = 0, openFloor = 0, okFloor = 0;
  for (auto _ : state)
  {
    EditAndAccept(layer, openMs, okMs);
    open += openMs;
    ok += okMs;
    state.SetIterationTime((openMs + okMs) / 1e3);

    Clock::time_point start = Clock::now();
    GvMapLegend working(legend);
    openFloor += Milliseconds(start, Clock::now());
    start = Clock::now();
    legend = working;
    if (!ArdentaLib::ReplaceFileContent(path, written))
      std::abort();
    okFloor += Milliseconds(start, Clock::now());
    benchmark::DoNotOptimize(legend.GetNClasses());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n;
  state.counters["ok_ms"] = ok / n;
  state.counters["open_floor_ms"] = openFloor / n;
  state.counters["ok_floor_ms"] = okFloor / n;
  state.counters["open_x_floor"] = open / openFloor;
  state.counters["ok_x_floor"] = ok / okFloor;
  state.counters["peak_mb"] = bench::PeakMegabytes();
}
BENCHMARK(BM_OpenAndAcceptMillionClassEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
  {
    std::fprintf(stderr, "bench_legendeditor needs a display: run it under xvfb-run\n");
    return 1;
  }
  // The legend files go to a folder of their own, removed at the end.
  const std::filesystem::path folder =
    std::filesystem::temp_directory_path() / ("bench_legendeditor-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  GvMapLegend::SetLegendsDir(folder.string());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  wxEntryCleanup();
  return 0;
}
