// The directory of a zip archive read from its own records, as a workbook's
// is before any other reader sees it: a directory read whole keeps the
// bounds; every entry lies in the file before the directory, after a local
// header that agrees with it, in bytes of its own; and every part is one
// the spreadsheet reader can unpack.

#include "fuzzing.h"

#include "framework/services/zipdirectory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::uint64_t Get(const std::uint8_t* at, int bytes)
{
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | at[i];
  return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  using Bounds = ArdentaLib::ZipDirectoryBounds;
  const ArdentaLib::ZipDirectory directory =
    ArdentaLib::ReadZipDirectory(fuzzing::InputFile(data, size, "input.zip"));
  if (!directory.problem.empty())
  {
    if (!directory.entries.empty())
      std::abort();
    return 0;
  }
  if (directory.entries.size() > Bounds::kMaxEntries)
    std::abort();
  // Where each part's bytes start and end: its local header, then its data.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (const ArdentaLib::ZipEntry& entry : directory.entries)
  {
    if (entry.name.size() > Bounds::kMaxNameBytes || entry.localHeaderOffset > size ||
        size - entry.localHeaderOffset < 30 + entry.name.size())
      std::abort();
    if ((entry.method != 0 && entry.method != 8) || (entry.flags & 1))
      std::abort();
    const std::uint8_t* header = data + entry.localHeaderOffset;
    if (Get(header, 4) != 0x04034B50 || Get(header + 8, 2) != entry.method || Get(header + 26, 2) != entry.name.size() ||
        std::memcmp(header + 30, entry.name.data(), entry.name.size()) != 0)
      std::abort();
    const std::uint64_t dataStart = entry.localHeaderOffset + 30 + entry.name.size() + Get(header + 28, 2);
    if (dataStart > size || entry.compressedSize > size - dataStart)
      std::abort();
    spans.emplace_back(entry.localHeaderOffset, dataStart + entry.compressedSize);
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].second)
      std::abort();
  return 0;
}
