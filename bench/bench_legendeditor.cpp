// Opening the legend editor on a legend of 1,000,000 classes and scrolling
// its table to the last class, against filling the four class vectors
// (colours, labels, lower and upper bounds), each reserved at its size, from
// the legend in a plain loop: the least that any editor of those classes
// does. The editor must stay within 3 times that and under a second.
//
// Each iteration opens the editor (shown, its table painted), scrolls to
// the end, paints again and closes it; then the plain loop runs. The
// counters hold the reference's time (raw_ms) and the ratio (x_raw).
// Needs a display: run under xvfb-run.

#include "measureagainst.h"
#include "viewer/ui/gvlegendeditordlg.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kClasses = 1000000;

const GvMapLegend& MillionClasses()
{
  static const GvMapLegend legend = [] {
    std::vector<COLORREF> colours(kClasses);
    std::vector<std::string> names(kClasses);
    std::vector<double> lower(kClasses), upper(kClasses);
    for (int i = 0; i < kClasses; ++i)
    {
      colours[i] = RGB(i % 256, (i / 256) % 256, 128);
      names[i] = "class " + std::to_string(i);
      lower[i] = i;
      upper[i] = i + 1;
    }
    GvMapLegend made;
    made.SetClasses(GvMapLegend::NUMERIC, colours, names, lower, upper);
    return made;
  }();
  return legend;
}

void OpenAndScrollToTheEnd()
{
  GvLegendEditorDlg dialog(MillionClasses());
  dialog.Show();
  dialog.Update();
  wxGrid& grid = *dialog.GetGrid();
  grid.MakeCellVisible(grid.GetNumberRows() - 1, 1);
  grid.Update();
  wxTheApp->Yield(true);
  benchmark::DoNotOptimize(grid.GetCellValue(grid.GetNumberRows() - 1, 3));
}

void FillTheFourVectors()
{
  const GvMapLegend& legend = MillionClasses();
  const int n = legend.GetNClasses();
  std::vector<COLORREF> colours;
  std::vector<std::string> labels;
  std::vector<double> lower, upper;
  const std::size_t size = static_cast<std::size_t>(n);
  colours.reserve(size);
  labels.reserve(size);
  lower.reserve(size);
  upper.reserve(size);
  for (int i = 0; i < n; ++i)
  {
    colours.push_back(legend.GetColor(i));
    labels.push_back(legend.GetNameItems()[static_cast<std::size_t>(i)]);
    lower.push_back(legend.GetLo(i));
    upper.push_back(legend.GetHi(i));
  }
  benchmark::DoNotOptimize(colours.data());
  benchmark::DoNotOptimize(labels.data());
  benchmark::DoNotOptimize(lower.data());
  benchmark::DoNotOptimize(upper.data());
}

void BM_OpenMillionClassEditor(benchmark::State& state)
{
  MillionClasses();
  bench::MeasureAgainst(state, OpenAndScrollToTheEnd, FillTheFourVectors);
}
BENCHMARK(BM_OpenMillionClassEditor)->Unit(benchmark::kMillisecond)->MinTime(3.0);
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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
