// Parsing a river and sewer network file of 100,000 node lines with
// ParseNetworkLine against only reading its lines with the same line reader
// (against_getline) and with fgets (against_fgets), each timed in turn with
// the parsing in one benchmark (x_raw). Goal: parsing at most 2 x reading.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "project/networkline.h"
#include "framework/base/textlines.h"
#include "measureagainst.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kLines = 100000;

// Nodes with one or two parents, some outlets and overflow percentages, and
// a comment now and then, as a real network file has.
const std::string& Fixture()
{
  static const std::string path = [] {
    static const TempFolder folder;
    const std::string p = folder / "network.txt";
    std::ofstream out(p, std::ios::binary);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(100000.0, 300000.0);
    out << "// HydroId\ttype\tZVG_Id\tX\tY\tBovenId's\tBenedenId's\tbenPerBov's\tuitlaat\n";
    for (int id = 1; id <= kLines; ++id)
    {
      const char type = "SSSSOURA"[id % 8];
      out << id << '\t' << type << '\t' << id * 3 << '\t' << coordinate(random) << '\t' << coordinate(random) << '\t';
      if (id > 2)
        out << id - 1 << ';' << id - 2;
      out << '\t' << id + 1 << '\t';
      if (id > 2)
        out << "1;2";
      out << '\t';
      if (type != 'S')
        out << coordinate(random) << ';' << coordinate(random);
      if (type == 'O')
        out << '\t' << 2.5;
      out << '\n';
    }
    return p;
  }();
  return path;
}

// Parses the whole file; ends the program unless every node line parses.
void ParseFile()
{
  int hydroId, zvgId;
  char type;
  double x, y, tenth;
  std::vector<int> upstream, downstream, perUpstream;
  std::vector<std::pair<double, double>> outlets;
  std::string error;
  FILE* file = std::fopen(Fixture().c_str(), "r");
  int nodes = 0;
  while (ParseNetworkLine(file, hydroId, type, zvgId, x, y, upstream, downstream, perUpstream, outlets, tenth, error))
    ++nodes;
  std::fclose(file);
  if (nodes != kLines || !error.empty())
    std::abort();
}

// Reads the file's lines with readLine(buffer, size, file), true while it
// reads one, and does nothing with them.
template <class ReadLine>
void ReadLines(ReadLine readLine)
{
  char line[4096];
  FILE* file = std::fopen(Fixture().c_str(), "r");
  int lines = 0;
  while (readLine(line, sizeof line, file))
    ++lines;
  std::fclose(file);
  benchmark::DoNotOptimize(lines);
}

// With the parser's own line reader, and with fgets.
void GetLines()
{
  ReadLines([](char* line, size_t size, FILE* file) { return ArdentaLib::GetLine(line, size, file); });
}
void FgetsLines()
{
  ReadLines([](char* line, size_t size, FILE* file) { return std::fgets(line, static_cast<int>(size), file); });
}

void BM_ParseNetworkLine(benchmark::State& state, void (*read)())
{
  bench::MeasureAgainst(state, ParseFile, read);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(Fixture())));
}

BENCHMARK_CAPTURE(BM_ParseNetworkLine, against_getline, GetLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ParseNetworkLine, against_fgets, FgetsLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
