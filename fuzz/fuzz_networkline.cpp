// River and sewer network files, node line by node line, on past malformed
// lines to the end of the file.

#include "fuzzing.h"

#include <cstdio>

#include "project/networkline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  FILE* file = std::fopen(fuzzing::InputFile(data, size, "input.txt").c_str(), "rb");
  if (!file)
    return 0;
  int hydroId = 0;
  char type = 0;
  int zvgId = 0;
  double x = 0;
  double y = 0;
  std::vector<int> upstream;
  std::vector<int> downstream;
  std::vector<int> perUpstream;
  std::vector<std::pair<double, double>> outlets;
  double tenth = 0;
  std::string error;
  // Every call reads at least one line, or ends the file.
  for (std::size_t line = 0; line <= size; ++line)
  {
    if (!ParseNetworkLine(file, hydroId, type, zvgId, x, y, upstream, downstream, perUpstream, outlets, tenth, error) &&
        error.empty())
      break;
  }
  std::fclose(file);
  return 0;
}
