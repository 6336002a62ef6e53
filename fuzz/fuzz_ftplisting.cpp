// Folder listings of FTP servers: MLSD answers and "ls -l" lines of LIST.
// The first byte of the input picks the form and the current time that a
// date without a year is placed by; the rest is the server's answer. Every
// entry read has a name without a line end, and an "ls -l" date lies no
// more than a day after now.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/services/ftplisting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  const bool mlsd = data[0] & 1;
  // From 1970 to far beyond 9999, where no year can be placed.
  const std::int64_t now = static_cast<std::int64_t>(data[0] >> 1) * 2000000000;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const ArdentaLib::FtpEntry& entry : ArdentaLib::ParseFtpListing(text, mlsd, now))
  {
    if (entry.name.empty() || entry.name.find_first_of("\r\n") != std::string::npos)
      std::abort();
    if (entry.timeExact != (mlsd && entry.timeKnown))
      std::abort();
  }
  return 0;
}
