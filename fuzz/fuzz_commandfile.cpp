// Command files of the layer viewer: XML read with DTDs and external entities
// off, each "command" element built through the command factory and read.

#include "fuzzing.h"
#include "quietmessages.h"

#include "platform/exception.h"
#include "viewer/gvcommandhistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  GvCommandHistory history;
  try
  {
    history.ReadCommandFile(nullptr, fuzzing::InputFile(data, size, "input.xml"));
  }
  catch (const ArdentaLib::FormatException&)
  {
    // A file that cannot be parsed, an element the factory refuses, or a
    // number that does not convert.
  }
  return 0;
}
