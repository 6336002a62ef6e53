// Command files of the layer viewer: XML read with DTDs and external entities
// off, each "command" element built through the command factory and read.

#include "fuzzing.h"
#include "quietmessages.h"

#include <boost/lexical_cast.hpp>

#include "viewer/gvcommandhistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  GvCommandHistory history;
  try
  {
    history.ReadCommandFile(nullptr, fuzzing::InputFile(data, size, "input.xml"));
  }
  catch (const std::string&)
  {
    // A file that cannot be parsed, or an element the factory refuses.
  }
  catch (const boost::bad_lexical_cast&)
  {
    // A number that does not convert.
  }
  return 0;
}
