#include "framework/services/zipdirectory.h"

#include "platform/regularfile.h"
#include "platform/textencoding.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

// The records follow the format's application note (PKWARE APPNOTE.TXT,
// sections 4.3.12 to 4.3.16 and 4.5.3): little-endian fields at fixed
// places, each record after its four-byte signature.

namespace ArdentaLib
{
namespace
{

using Bounds = ZipDirectoryBounds;

constexpr std::uint32_t kEntrySignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::size_t kEntryBytes = 46;
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kZip64EndBytes = 56;
constexpr std::size_t kZip64LocatorBytes = 20;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kUnknown32 = 0xFFFFFFFF;
constexpr std::uint16_t kUnknown16 = 0xFFFF;

// Thrown where the directory is found wanting; caught once, in
// ReadZipDirectory.
struct Refusal
{
  std::string problem;
  bool beyondBounds;
};

[[noreturn]] void Damaged(const std::string& why)
{
  throw Refusal{"its zip directory is damaged: " + why + ".", false};
}

[[noreturn]] void Beyond(const std::string& what)
{
  throw Refusal{"its zip directory " + what + ".", true};
}

std::string More(std::uint64_t found, const char* unit, std::uint64_t most, const char* whose)
{
  return std::to_string(found) + " " + unit + ", more than the " + std::to_string(most) + " " + whose;
}

// A part's name as messages show it: read as Windows-1252 where it is not
// UTF-8.
std::string Shown(const ZipEntry& entry)
{
  return "'" + DecodeWindowsText(entry.name) + "'";
}

std::uint16_t Get16(const unsigned char* at)
{
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

std::uint32_t Get32(const unsigned char* at)
{
  return static_cast<std::uint32_t>(Get16(at)) | static_cast<std::uint32_t>(Get16(at + 2)) << 16;
}

std::uint64_t Get64(const unsigned char* at)
{
  return static_cast<std::uint64_t>(Get32(at)) | static_cast<std::uint64_t>(Get32(at + 4)) << 32;
}

struct FileCloser
{
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class Archive
{
public:
  explicit Archive(const std::string& path) : m_File(OpenRegularFile(path))
  {
    struct stat info;
    if (!m_File || ::fstat(::fileno(m_File.get()), &info) != 0)
      Damaged("the file cannot be opened as a regular file");
    m_Size = static_cast<std::uint64_t>(info.st_size);
  }

  std::uint64_t Size() const { return m_Size; }

  // The bytes at offset, which must lie in the file.
  std::vector<unsigned char> Read(std::uint64_t offset, std::uint64_t count)
  {
    if (offset > m_Size || count > m_Size - offset)
      Damaged("a record lies past the end of the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    if (::fseeko(m_File.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), m_File.get()) != bytes.size())
      Damaged("the file cannot be read");
    return bytes;
  }

private:
  std::unique_ptr<std::FILE, FileCloser> m_File;
  std::uint64_t m_Size = 0;
};

// Where the directory lies and how many entries it holds, as the end
// records say.
struct DirectoryPlace
{
  std::uint64_t entries = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  // Where the record after the directory starts: the directory ends there.
  std::uint64_t end = 0;
};

DirectoryPlace ReadEndRecords(Archive& archive)
{
  // The end record closes the file but for its comment of at most 64 kB;
  // the last signature is taken whose record and comment fit the file.
  const std::uint64_t tailBytes = std::min<std::uint64_t>(archive.Size(), kEndBytes + 0xFFFF);
  if (tailBytes < kEndBytes)
    Damaged("the file is too short for an end record");
  const std::uint64_t tailStart = archive.Size() - tailBytes;
  const std::vector<unsigned char> tail = archive.Read(tailStart, tailBytes);
  std::size_t at = tail.size() - kEndBytes + 1;
  const unsigned char* end = nullptr;
  while (at-- > 0)
    if (Get32(&tail[at]) == kEndSignature && at + kEndBytes + Get16(&tail[at + 20]) <= tail.size())
    {
      end = &tail[at];
      break;
    }
  if (!end)
    Damaged("it has no end record");
  DirectoryPlace place;
  place.end = tailStart + at;
  const std::uint16_t disk = Get16(end + 4);
  const std::uint16_t directoryDisk = Get16(end + 6);
  const std::uint16_t entriesHere = Get16(end + 8);
  place.entries = Get16(end + 10);
  place.size = Get32(end + 12);
  place.offset = Get32(end + 16);

  // A zip64 locator just before the end record points to the zip64 end
  // record, whose numbers hold where the end record's are full.
  if (place.end >= kZip64LocatorBytes)
  {
    const std::vector<unsigned char> locator = archive.Read(place.end - kZip64LocatorBytes, kZip64LocatorBytes);
    if (Get32(locator.data()) == kZip64LocatorSignature)
    {
      const std::uint64_t zip64End = Get64(&locator[8]);
      if (Get32(&locator[4]) != 0 || Get32(&locator[16]) != 1)
        Damaged("it spans several disks");
      if (zip64End > place.end - kZip64LocatorBytes || place.end - kZip64LocatorBytes - zip64End < kZip64EndBytes)
        Damaged("its zip64 end record does not lie before its locator");
      const std::vector<unsigned char> record = archive.Read(zip64End, kZip64EndBytes);
      if (Get32(record.data()) != kZip64EndSignature)
        Damaged("its zip64 locator points to no zip64 end record");
      if (Get32(&record[16]) != 0 || Get32(&record[20]) != 0 || Get64(&record[24]) != Get64(&record[32]))
        Damaged("it spans several disks");
      place.entries = Get64(&record[32]);
      place.size = Get64(&record[40]);
      place.offset = Get64(&record[48]);
      place.end = zip64End;
      return place;
    }
  }
  if (disk != 0 || directoryDisk != 0 || entriesHere != place.entries)
    Damaged("it spans several disks");
  if (place.entries == kUnknown16 || place.size == kUnknown32 || place.offset == kUnknown32)
    Damaged("its end record points to a zip64 end record that is missing");
  return place;
}

// The zip64 extra field's 64-bit numbers take the place of those fields
// of the entry that are full, in the order size, compressed size, offset.
void ReadZip64Numbers(ZipEntry& entry, const unsigned char* data, std::uint16_t length)
{
  std::uint64_t* const numbers[] = {&entry.size, &entry.compressedSize, &entry.localHeaderOffset};
  std::size_t at = 0;
  for (std::uint64_t* number : numbers)
  {
    if (*number != kUnknown32)
      continue;
    if (at + 8 > length)
      Damaged("the zip64 field of part " + Shown(entry) + " lacks a number");
    *number = Get64(data + at);
    at += 8;
  }
}

// The sub-fields of an entry's extra field: an identifier and a length
// each, then that many bytes, together filling the field (a few bytes too
// few for another sub-field may close it, as some writers pad).
void ReadExtraField(ZipEntry& entry, const unsigned char* field, std::uint16_t length)
{
  int count = 0;
  bool zip64 = false;
  std::size_t at = 0;
  for (; at + 4 <= length; ++count)
  {
    if (count == Bounds::kMaxExtraFields)
      Beyond("gives part " + Shown(entry) + " more extra sub-fields than the " +
             std::to_string(Bounds::kMaxExtraFields) + " a workbook's part has");
    const std::uint16_t id = Get16(field + at);
    const std::uint16_t dataLength = Get16(field + at + 2);
    if (at + 4 + dataLength > length)
      Damaged("an extra sub-field of part " + Shown(entry) + " runs past its extra field");
    if (id == kZip64ExtraId && !zip64)
    {
      ReadZip64Numbers(entry, field + at + 4, dataLength);
      zip64 = true;
    }
    at += 4 + dataLength;
  }
  if (!zip64 &&
      (entry.size == kUnknown32 || entry.compressedSize == kUnknown32 || entry.localHeaderOffset == kUnknown32))
    Damaged("part " + Shown(entry) + " lacks the zip64 field its sizes point to");
}

ZipDirectory ReadDirectory(const std::string& path)
{
  Archive archive(path);
  const DirectoryPlace place = ReadEndRecords(archive);
  if (place.entries > Bounds::kMaxEntries)
    Beyond("lists " + More(place.entries, "parts", Bounds::kMaxEntries, "a workbook has"));
  if (place.size > Bounds::kMaxDirectoryBytes)
    Beyond("takes " + More(place.size, "bytes", Bounds::kMaxDirectoryBytes, "a workbook's takes"));
  if (place.offset > place.end || place.end - place.offset != place.size)
    Damaged("it does not end where its end record starts");
  if (place.size < place.entries * kEntryBytes)
    Damaged("it is too short for the parts it lists");
  const std::vector<unsigned char> bytes = archive.Read(place.offset, place.size);

  ZipDirectory directory;
  directory.entries.reserve(static_cast<std::size_t>(place.entries));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < place.entries; ++i)
  {
    if (bytes.size() - at < kEntryBytes || Get32(&bytes[at]) != kEntrySignature)
      Damaged("part " + std::to_string(i + 1) + " of it is missing");
    const unsigned char* record = &bytes[at];
    const std::uint16_t nameLength = Get16(record + 28);
    const std::uint16_t extraLength = Get16(record + 30);
    const std::uint16_t commentLength = Get16(record + 32);
    if (bytes.size() - at - kEntryBytes < std::size_t(nameLength) + extraLength + commentLength)
      Damaged("part " + std::to_string(i + 1) + " of it runs past its end");
    ZipEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(record + kEntryBytes), nameLength);
    if (nameLength > Bounds::kMaxNameBytes)
      Beyond("gives part " + std::to_string(i + 1) + " a name of " +
             More(nameLength, "bytes", Bounds::kMaxNameBytes, "a workbook's part has"));
    if (extraLength > Bounds::kMaxExtraBytes)
      Beyond("gives part " + Shown(entry) + " an extra field of " +
             More(extraLength, "bytes", Bounds::kMaxExtraBytes, "a workbook's part has"));
    if (commentLength > Bounds::kMaxCommentBytes)
      Beyond("gives part " + Shown(entry) + " a comment of " +
             More(commentLength, "bytes", Bounds::kMaxCommentBytes, "a workbook's part has"));
    entry.flags = Get16(record + 8);
    entry.method = Get16(record + 10);
    entry.crc = Get32(record + 16);
    entry.compressedSize = Get32(record + 20);
    entry.size = Get32(record + 24);
    entry.localHeaderOffset = Get32(record + 42);
    ReadExtraField(entry, record + kEntryBytes + nameLength, extraLength);
    // The part's data lies before the directory, after its local header.
    if (entry.localHeaderOffset > place.offset || entry.compressedSize > place.offset - entry.localHeaderOffset ||
        place.offset - entry.localHeaderOffset - entry.compressedSize < kLocalHeaderBytes)
      Damaged("part " + Shown(entry) + " does not lie before the directory");
    // A stored part (not encrypted) is as large packed as unpacked.
    if (entry.method == 0 && !(entry.flags & 1) && entry.compressedSize != entry.size)
      Damaged("the sizes of stored part " + Shown(entry) + " differ");
    at += kEntryBytes + nameLength + extraLength + commentLength;
    directory.entries.push_back(std::move(entry));
  }
  if (at != bytes.size())
    Damaged("it holds more than the parts it lists");
  return directory;
}

} // namespace

ZipDirectory ReadZipDirectory(const std::string& path)
{
  try
  {
    return ReadDirectory(path);
  }
  catch (const Refusal& refusal)
  {
    ZipDirectory refused;
    refused.problem = refusal.problem;
    refused.beyondBounds = refusal.beyondBounds;
    return refused;
  }
}

} // namespace ArdentaLib
