// The three ASCII grid readers (short, int, float), each into a dense and a
// sparse grid. The first byte of the input picks the reader; the rest is the
// file.

#include "fuzzing.h"
#include "quietreports.h"

#include "modelcore/asciigrid.h"
#include "modelcore/grid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  fuzzing::QuietReports();
  const int choice = data[0] % 5;
  const std::string path = fuzzing::InputFile(data + 1, size - 1, "input.asc");
  const int kind = choice % 2; // dense, sparse
  if (choice == 4)
  {
    std::unique_ptr<quasko::Grid<short>> grid;
    quasko::ReadAsciiShortGrid(path, grid);
  }
  else if (choice >= 2)
  {
    std::unique_ptr<quasko::Grid<int>> grid;
    quasko::ReadAsciiIntGrid(path, grid, kind);
  }
  else
  {
    std::unique_ptr<quasko::Grid<float>> grid;
    quasko::ReadAsciiFloatGrid(path, grid, kind);
  }
  return 0;
}
