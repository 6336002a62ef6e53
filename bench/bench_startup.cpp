// Start-up to the first window: the program Tulmor, started without a
// project as a user starts it, against a minimal wx program that shows one
// frame (minimalwxframe), started in turn in the same run. The time runs
// from the start of the process until a new top-level window of it is
// mapped on the display; the process is then ended. Both get the same empty
// home folder (no profile of the user's). Target: at most 1.5 times the
// minimal program.
// Needs a display without a window manager: run it under xvfb-run.

#include "measureagainst.h"
#include "testsupport/tempfolder.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
Display* TheDisplay()
{
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// The mapped children of the root window: the top-level windows shown.
std::set<Window> ShownWindows(Display* display)
{
  std::set<Window> shown;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return shown;
  for (unsigned i = 0; i < count; ++i)
  {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
      shown.insert(children[i]);
  }
  if (children)
    XFree(children);
  return shown;
}

// Seconds from starting the program until it maps a window; ends it then.
// Negative when no window comes within 30 seconds.
double SecondsToFirstWindow(const std::string& program, const std::string& home)
{
  Display* display = TheDisplay();
  const std::set<Window> before = ShownWindows(display);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0)
  {
    setenv("HOME", home.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double seconds = -1;
  while (bench::Seconds(start, std::chrono::steady_clock::now()) < 30)
  {
    bool found = false;
    for (Window window : ShownWindows(display))
      found = found || !before.count(window);
    if (found)
    {
      seconds = bench::Seconds(start, std::chrono::steady_clock::now());
      break;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Until its windows are gone from the display.
  for (int i = 0; i < 2000 && ShownWindows(display).size() > before.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return seconds;
}

std::string Beside(const std::string& name)
{
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

void BM_StartupToFirstWindow(benchmark::State& state)
{
  TempFolder home;
  const std::string program = Beside("Tulmor");
  const std::string reference = Beside("minimalwxframe");
  std::vector<double> starts;
  std::vector<double> references;
  for (auto _ : state)
  {
    const double own = SecondsToFirstWindow(program, home.Path().string());
    const double least = SecondsToFirstWindow(reference, home.Path().string());
    if (own < 0 || least < 0)
    {
      state.SkipWithError("a program showed no window");
      return;
    }
    starts.push_back(own);
    references.push_back(least);
    state.SetIterationTime(own);
  }
  state.counters["start_ms"] = bench::Median(starts) * 1e3;
  state.counters["minimal_ms"] = bench::Median(references) * 1e3;
  state.counters["x_minimal"] = bench::Median(starts) / bench::Median(references);
}
BENCHMARK(BM_StartupToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (!TheDisplay())
  {
    std::fprintf(stderr, "bench_startup needs a display: run it under xvfb-run\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
