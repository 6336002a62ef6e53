// IDRISI image documentation files: the ".rdc" layout and the older ".doc"
// layout. The first byte of the input picks the layout; the rest is the file.

#include "fuzzing.h"
#include "quietmessages.h"

#include "framework/maps/idrisiimageheader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  fuzzing::QuietMessages();
  CIdrisiImageHeader header;
  header.ReadFile(fuzzing::InputFile(data + 1, size - 1, data[0] % 2 ? "input.doc" : "input.rdc"));
  return 0;
}
