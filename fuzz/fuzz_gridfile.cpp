// Grid files (the binary grid format), loaded as dense or sparse grids.

#include "fuzzing.h"
#include "quietreports.h"

#include "modelcore/exceptions.h"
#include "modelcore/gridfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietReports();
  try
  {
    quasko::LoadBinaryGrid(fuzzing::InputFile(data, size, "input.grd"));
  }
  catch (const quasko::IOException&)
  {
    // A file that is no valid grid: the documented refusal.
  }
  return 0;
}
