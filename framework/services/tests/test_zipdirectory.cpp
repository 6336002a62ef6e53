/*
 * Checks ReadZipDirectory on archives that are built in memory, written to a temporary folder and
 * read back. Damage is made by overwriting bytes of a good archive at offsets counted from its
 * layout, so the numbers in the cases hold only while the builder keeps that layout. The first
 * test compares the entries read. The other two run tables of cases: an empty problem means that
 * the archive must be read, and otherwise the message must contain the given text and no entry may
 * be returned.
 */
#include "framework/services/zipdirectory.h"

#include "testsupport/tempfolder.h"
#include "testsupport/ziparchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ArdentaLib;
using testsupport::ExtraField;
using testsupport::Put;
using testsupport::ZipArchive;
using testsupport::ZipLayout;
using testsupport::ZipPart;

namespace
{

// Puts an entry's fields into one line, so that whole lists can be compared and a failure prints
// something readable.
std::string Text(const ZipEntry& entry)
{
  return entry.name + " method " + std::to_string(entry.method) + " size " + std::to_string(entry.size) + "/" +
         std::to_string(entry.compressedSize) + " at " + std::to_string(entry.localHeaderOffset);
}

// The archive with the 16 or 32 bits at offset (from the end when negative)
// set to value.
std::string Patched(std::string archive, long offset, std::uint32_t value, int bytes = 2)
{
  // The field replaces as many bytes as it has, so the archive keeps its length and calls can be
  // nested without moving later offsets. A negative offset is added to the size: -12 in an archive
  // of 100 bytes is 88. One byte is also possible, as for a letter of a name.
  std::string field;
  Put(field, value, bytes);
  archive.replace(static_cast<std::size_t>(offset < 0 ? static_cast<long>(archive.size()) + offset : offset),
                  field.size(), field);
  return archive;
}

} // namespace

// The entries of archives as zip tools write them: sizes and offsets from
// the entries' own fields or from their zip64 fields, with extra fields,
// comments and an archive comment that do not hide anything.
TEST(ZipDirectory, EntriesAreReadFromTheArchivesOwnRecords)
{
  const std::string times = ExtraField(0x5455, std::string(5, '\1'));
  const std::string owner = ExtraField(0x7875, std::string(11, '\2'));
  const std::vector<ZipPart> parts = {{"a.xml", "<a/>", times + owner, "first"}, {"dir/", ""}, {"b", "0123456789"}};
  // A local header takes 30 bytes plus the name, and the data follows: a.xml ends at 30 + 5 + 4 =
  // 39, and dir/, which has no data, at 39 + 30 + 4 = 73. The same offsets are expected for both
  // layouts.
  const std::vector<std::string> expected = {"a.xml method 0 size 4/4 at 0", "dir/ method 0 size 0/0 at 39",
                                             "b method 0 size 10/10 at 73"};
  TempFolder folder;
  for (const bool zip64 : {false, true})
  {
    SCOPED_TRACE(zip64 ? "zip64" : "plain");
    ZipLayout layout;
    layout.zip64 = zip64;
    // The comment ends with the signature of an end record. A search from the end of the file
    // meets these four bytes first and must pass over them, as no whole record follows.
    layout.archiveComment = std::string(300, 'c') + "PK\5\6";
    const ZipDirectory directory = ReadZipDirectory(folder.Write("a.zip", ZipArchive(parts, layout)));
    EXPECT_EQ(directory.problem, "");
    std::vector<std::string> entries;
    for (const ZipEntry& entry : directory.entries)
      entries.push_back(Text(entry));
    EXPECT_EQ(entries, expected);
  }
}

// Archives whose directory is damaged or larger than any workbook's are
// refused with the reason, a bound passed told apart from damage.
TEST(ZipDirectory, DamageAndBoundsAreRefusedWithTheirReason)
{
  using Bounds = ZipDirectoryBounds;
  const std::vector<ZipPart> two = {{"a.xml", "<a/>"}, {"b.xml", "<b/>"}};
  const std::string plain = ZipArchive(two);
  const std::string zip64 = ZipArchive(two, ZipLayout{true, ""});
  // The end record's fields, counted from the end: entries (-12), the
  // directory's size (-10) and offset (-6); the first entry's extra field
  // length at 30 + 39 + 30, past the two local headers.
  const long firstEntry = 2 * (30 + 5 + 4);
  // The index is appended to each name and counts towards its length: 1023 letters and "0" make
  // the 1024 bytes still allowed, while 1025 letters make 1026.
  const auto many = [](int count, const std::string& extra = "", const std::string& name = "p") {
    std::vector<ZipPart> parts;
    for (int i = 0; i < count; ++i)
      parts.push_back({name + std::to_string(i), "", extra});
    return ZipArchive(parts);
  };
  struct Case
  {
    const char* what;
    std::string archive;
    // Only a part of the message is given, so a case can leave out what varies, such as the byte
    // count of the larger directory.
    std::string problem;
    // True when a bound was passed, false for damage and for archives that are read.
    bool beyond;
  };
  // A sub-field has a header of 4 bytes. Three empty ones and one of 1008 bytes make 3 * 4 + 4 +
  // 1008 = 1024, the longest field in the most sub-fields, while 20 zero bytes are five empty
  // ones. The entry count stands twice in the end record, at -14 and -12, and both are set to 3 so
  // that only the directory's length is at fault. The larger directory has 4500 entries of at
  // least 46 + 1001 + 1004 bytes, over 9.2 million, though each name and extra field is within its
  // own bound.
  const std::vector<Case> cases = {
    {"empty", "", "its zip directory is damaged: the file is too short for an end record.", false},
    {"no end record", std::string("PK\3\4") + std::string(100, '\0'), "is damaged: it has no end record.", false},
    {"a directory that ends before its end record", Patched(plain, -10, 80, 4),
     "is damaged: it does not end where its end record starts.", false},
    {"more entries than the directory holds", Patched(Patched(plain, -12, 3), -14, 3),
     "is damaged: it is too short for the parts it lists.", false},
    {"an extra field past the directory (a 6 kB fuzz input took seconds)", Patched(plain, firstEntry + 30, 65535),
     "is damaged: part 1 of it runs past its end.", false},
    {"an extra sub-field past its field", ZipArchive({{"a.xml", "<a/>", std::string("UT\x09\x00\x01", 5)}}),
     "is damaged: an extra sub-field of part 'a.xml' runs past its extra field.", false},
    {"a part past the directory", Patched(plain, firstEntry + 42, 70, 4),
     "is damaged: part 'a.xml' does not lie before the directory.", false},
    {"stored sizes that differ", Patched(plain, firstEntry + 20, 3, 4),
     "is damaged: the sizes of stored part 'a.xml' differ.", false},
    {"a disk of many", Patched(plain, -18, 1), "is damaged: it spans several disks.", false},
    {"full fields without zip64 records", Patched(plain, -6, 0xFFFFFFFF, 4),
     "is damaged: its end record points to a zip64 end record that is missing.", false},
    {"a zip64 locator pointing nowhere", Patched(zip64, -22 - 12, 5, 4),
     "is damaged: its zip64 locator points to no zip64 end record.", false},
    {"zip64 sizes without their field", Patched(zip64, firstEntry + 30, 0),
     "is damaged: part 'a.xml' lacks the zip64 field its sizes point to.", false},
    {"a folder", "(folder)", "is damaged: the file cannot be opened as a regular file.", false},
    {"the most parts", many(Bounds::kMaxEntries), "", false},
    {"one part more", many(Bounds::kMaxEntries + 1),
     "its zip directory lists 20001 parts, more than the 20000 a workbook has.", true},
    {"extra fields of 65,535 empty bytes (a 65.7 MB workbook took 87 s)", many(5, std::string(65535, '\0')),
     "its zip directory gives part 'p0' an extra field of 65535 bytes, more than the 1024 a workbook's part has.",
     true},
    {"the longest extra field, in the most sub-fields",
     many(1, ExtraField(1, "") + ExtraField(2, "") + ExtraField(3, "") + ExtraField(4, std::string(1008, 'x'))), "",
     false},
    {"one sub-field more", many(1, std::string(20, '\0')),
     "its zip directory gives part 'p0' more extra sub-fields than the 4 a workbook's part has.", true},
    {"one byte more", many(1, ExtraField(1, std::string(1021, 'x'))),
     "its zip directory gives part 'p0' an extra field of 1025 bytes, more than the 1024 a workbook's part has.", true},
    {"a name of the most bytes", many(1, "", std::string(1023, 'n')), "", false},
    {"a longer name", many(1, "", std::string(1025, 'n')),
     "its zip directory gives part 1 a name of 1026 bytes, more than the 1024 a workbook's part has.", true},
    {"a longer comment", ZipArchive({{"a", "", "", std::string(1025, 'c')}}),
     "its zip directory gives part 'a' a comment of 1025 bytes, more than the 1024 a workbook's part has.", true},
    {"a larger directory", many(4500, ExtraField(1, std::string(1000, 'x')), std::string(1000, 'n')),
     "bytes, more than the 8388608 a workbook's takes.", true},
  };
  TempFolder folder;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::string path = folder / "folder";
    // The text "(folder)" is a marker, not an archive: the path then names a directory, which must
    // be refused as no regular file.
    if (c.archive != "(folder)")
      path = folder.Write("archive.zip", c.archive);
    else
      std::filesystem::create_directory(path);
    const ZipDirectory directory = ReadZipDirectory(path);
    if (c.problem.empty())
    {
      EXPECT_EQ(directory.problem, "");
      // An archive exactly at a bound must give its entries, not merely lack a problem.
      EXPECT_FALSE(directory.entries.empty());
      continue;
    }
    EXPECT_NE(directory.problem.find(c.problem), std::string::npos) << directory.problem;
    EXPECT_EQ(directory.beyondBounds, c.beyond) << directory.problem;
    EXPECT_TRUE(directory.entries.empty());
  }
}

// Every entry's local header is read and must agree with the entry, as the
// spreadsheet reader refuses a part whose header does not; no two parts may
// take the same bytes of the file; and parts the reader cannot unpack are
// refused with their names. Sizes left out of a local header, after the
// data or in a zip64 field, agree.
TEST(ZipDirectory, LocalHeadersAgreeWithTheirEntriesAndPartsTakeBytesOfTheirOwn)
{
  const std::string plain = ZipArchive({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
  // The local headers of a.xml at 0 and b.xml at 39, the directory at 78.
  const long second = 30 + 5 + 4;
  // Sets flag 8 in the first local header and clears its CRC and both sizes. Nothing is added
  // after the data, so the header has to be accepted on the strength of its flag.
  const auto sizesAfterData = [&plain] {
    return Patched(Patched(Patched(Patched(plain, 6, 8), 14, 0, 4), 18, 0, 4), 22, 0, 4);
  };
  struct Case
  {
    const char* what;
    std::string archive;
    std::string problem; // empty: read whole
  };
  const std::string differs = "is damaged: the local header of part 'a.xml' does not agree with its entry.";
  // A cleared CRC is refused here because flag 8 is not set, unlike in the first case. A local
  // extra field of 2 bytes moves the end of a.xml from 39 to 41, into the header of b.xml. One of
  // 10 bytes moves the end of b.xml from 78 to 88, past the start of the directory.
  const std::vector<Case> cases = {
    {"sizes after the data", sizesAfterData(), ""},
    {"zip64 sizes in the local header", Patched(Patched(plain, 18, 0xFFFFFFFF, 4), 22, 0xFFFFFFFF, 4), ""},
    {"a deflated part", ZipArchive({{"a.xml", "<a/>", "", "", 8}}), ""},
    {"another name, as long", Patched(plain, 30, 'c', 1), differs},
    {"another name length (the reader failed)", Patched(plain, 26, 4), differs},
    {"another method", Patched(plain, 8, 8), differs},
    {"another CRC", Patched(plain, 14, 0, 4), differs},
    {"another size", Patched(plain, 22, 3, 4), differs},
    {"no local header", Patched(plain, 0, 0, 4),
     "is damaged: part 'a.xml' has no local header where its entry points."},
    {"two entries at one header (the reader failed)", testsupport::WithEntryAt(plain, "b.xml", "a.xml"),
     "is damaged: parts 'a.xml' and 'b.xml' take the same bytes of the file."},
    {"a local extra field that runs into the next part", Patched(plain, 28, 2),
     "is damaged: parts 'a.xml' and 'b.xml' take the same bytes of the file."},
    {"a local extra field that runs into the directory", Patched(plain, second + 28, 10),
     "is damaged: part 'b.xml' does not lie before the directory."},
    {"a method the reader does not unpack", ZipArchive({{"a.xml", "<a/>", "", "", 12}}),
     "its part 'a.xml' is packed by method 12, which this program cannot unpack."},
    {"an encrypted part", ZipArchive({{"a.xml", "<a/>", "", "", 0, 1}}),
     "its part 'a.xml' is encrypted, which this program cannot read."},
  };
  TempFolder folder;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const ZipDirectory directory = ReadZipDirectory(folder.Write("archive.zip", c.archive));
    if (c.problem.empty())
    {
      EXPECT_EQ(directory.problem, "");
      EXPECT_FALSE(directory.entries.empty());
      continue;
    }
    EXPECT_NE(directory.problem.find(c.problem), std::string::npos) << directory.problem;
    // Methods and encryption that cannot be handled do not count as a bound passed either.
    EXPECT_FALSE(directory.beyondBounds);
    EXPECT_TRUE(directory.entries.empty());
  }
}
