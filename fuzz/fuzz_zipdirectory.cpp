// The directory of a zip archive read from its own records, as a workbook's
// is before any other reader sees it: a directory read whole keeps the
// bounds, and every entry lies in the file before the directory.

#include "fuzzing.h"

#include "framework/services/zipdirectory.h"

#include <cstdlib>
#include <string>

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
  for (const ArdentaLib::ZipEntry& entry : directory.entries)
    if (entry.name.size() > Bounds::kMaxNameBytes || entry.localHeaderOffset > size ||
        size - entry.localHeaderOffset < 30 || entry.compressedSize > size - entry.localHeaderOffset - 30)
      std::abort();
  return 0;
}
