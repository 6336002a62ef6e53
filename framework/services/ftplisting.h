#pragma once
// The entries of a remote folder as an FTP server lists them: the machine
// form of MLSD answers, and the "ls -l" lines that servers without MLSD send
// for LIST. The names are the server's texts as they are: a caller that
// makes local paths from them must check them first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ArdentaLib
{

struct FtpEntry
{
  std::string name;
  bool isFolder = false;
  std::uint64_t size = 0;
  // Last-write time in seconds since 1970 UTC, when the listing gave one.
  std::int64_t modified = 0;
  bool timeKnown = false;
  // MLSD gives the time to the second in UTC; an "ls -l" line only to the
  // minute (or the day) in the server's own zone, read here as UTC.
  bool timeExact = false;
};

// One line of an MLSD answer ("type=file;size=3;modify=20200101120000; a
// b.txt"), without its line end. False for a line that is not an entry of
// the form, and for the entries of the folder itself and its parent (types
// "cdir" and "pdir"). An entry without a type fact is taken as a file.
bool ParseMlsdLine(std::string_view line, FtpEntry& entry);

// One "ls -l" line of a LIST answer ("drwxr-xr-x 2 owner group 4096 Jan 22
// 16:31 name"), without its line end. The owner or group may be missing. A
// link is taken as a file named by the text before " -> ". A date without a
// year lies in the year before now (seconds since 1970) when it would
// otherwise lie more than a day after it. False for "total" lines, special
// files (devices, pipes, sockets) and lines of any other form.
bool ParseListLine(std::string_view line, std::int64_t now, FtpEntry& entry);

// Every entry of a whole answer in the server's order, lines ended by LF,
// CR LF or a lone CR; mlsd picks the form.
std::vector<FtpEntry> ParseFtpListing(std::string_view text, bool mlsd, std::int64_t now);

} // namespace ArdentaLib
