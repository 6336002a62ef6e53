// IDRISI palette files (binary colour tables).

#include "fuzzing.h"
#include "quietmessages.h"

#include "framework/maps/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  std::vector<COLORREF> colours;
  // The whole input becomes the file, with no byte taken as a selector, so empty input gets here
  // too.
  ReadIdrisiPalette(fuzzing::InputFile(data, size, "input.smp"), colours);
  return 0;
}
