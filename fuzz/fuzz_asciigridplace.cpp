// The place of a user's own ASCII grid: the lower-left corner and the cell
// size from its header (ReadAsciiGridPlace). The input is the file.

#include "fuzzing.h"

#include "app/core/modelgridreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  double xll = 0;
  double yll = 0;
  double cellSize = 0;
  ReadAsciiGridPlace(fuzzing::InputFile(data, size, "input.asc"), xll, yll, cellSize);
  return 0;
}
