#pragma once
// The directory of a zip archive (an .xlsx workbook is one), read once from
// the archive's own records before any other reader walks it: the end
// record (with the zip64 locator and end record when it points to them),
// every entry of the central directory and every entry's local header,
// each checked against the file and against bounds far above what a real
// workbook holds.
//
// GDAL's zip reader walks the directory entry by entry and each entry's
// extra field a sub-field at a time, reading the file for every one: a
// workbook of 1,000 parts whose extra fields hold 65,535 bytes of empty
// sub-fields (65.7 MB, below the size of workbook that is read) kept it
// walking for more than a minute, and a 6 kB file with one such field past
// the end of the directory for seconds. Within these bounds its walk takes
// well under a second.
//
// What passes here the reader opens: it refuses a part whose local header
// does not agree with its entry (a method, CRC, size or name length of its
// own, or two entries at one header), a part packed by a method other than
// storing or deflating, and it cannot decrypt. Those are refused here with
// the part's name, as are parts that take the same bytes of the file.
//
// @warning No wxWidgets here: archives are read and tested without a display.

#include <cstdint>
#include <string>
#include <vector>

namespace ArdentaLib
{

struct ZipDirectoryBounds
{
  // Entries: a workbook of the most sheets that are read
  // (XlsxReadBounds::kMaxSheets) has two for each, its worksheet and the
  // worksheet's links.
  static constexpr std::uint64_t kMaxEntries = 20'000;
  // Bytes of the directory: its entries at the most bytes that real ones
  // take (a part's name, a few extra sub-fields).
  static constexpr std::uint64_t kMaxDirectoryBytes = 8ULL * 1024 * 1024;
  // Bytes of an entry's name: part names are paths of a few dozen bytes
  // (the reader takes names of up to 8,192 bytes).
  static constexpr std::uint32_t kMaxNameBytes = 1024;
  // Bytes of an entry's extra field and the sub-fields in it: the writers
  // of workbooks give none, zip tools a few (times, owner, zip64 sizes,
  // a name in Unicode).
  static constexpr std::uint32_t kMaxExtraBytes = 1024;
  static constexpr int kMaxExtraFields = 4;
  // Bytes of an entry's comment: writers of workbooks give none.
  static constexpr std::uint32_t kMaxCommentBytes = 1024;
};

// One entry of the directory; sizes and the offset of the entry's local
// header in the file as the zip64 extra field gives them where the entry's
// own fields point to it.
struct ZipEntry
{
  std::string name;
  std::uint16_t flags = 0;
  // 0 stored, 8 deflated.
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localHeaderOffset = 0;
};

struct ZipDirectory
{
  // In directory order.
  std::vector<ZipEntry> entries;
  // Empty when the directory was read whole; else why it was not, in words
  // of the user's language that end a sentence ("its zip directory lists
  // 20001 parts, more than the 20000 a workbook has.").
  std::string problem;
  // Whether the problem is a bound the archive passes, rather than damage
  // (records that are missing, do not fit the file or contradict each
  // other) or a part that cannot be read.
  bool beyondBounds = false;
};

// Reads the directory of the archive at path. A file that is not a regular
// one, or cannot be opened or read, gives a problem as damage does; the
// file is read in a few reads: the end's 64 kB at most, the directory, and
// the local headers in blocks of 64 kB or fewer.
ZipDirectory ReadZipDirectory(const std::string& path);

} // namespace ArdentaLib
