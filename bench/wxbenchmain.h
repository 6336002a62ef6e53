#pragma once
// The main of a benchmark program that shows windows: wx is started on the
// display before the benchmarks run and ended after them.

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace bench
{

// Runs the benchmarks asked for on the command line in a started wx
// program: before runs once wx has started, after once the benchmarks have
// ended, before wx ends. Returns the program's exit status: 1 without a
// display.
inline int RunWithWindows(int argc, char** argv, const std::function<void()>& before = {},
                          const std::function<void()>& after = {})
{
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
  {
    std::fprintf(stderr, "%s needs a display: run it under xvfb-run\n",
                 std::filesystem::path(argv[0]).filename().c_str());
    return 1;
  }
  if (before)
    before();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (after)
    after();
  wxEntryCleanup();
  return 0;
}

} // namespace bench
