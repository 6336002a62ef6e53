#include "framework/services/zipdirectory.h"

#include "framework/base/frameworktexts.h"
#include "platform/regularfile.h"
#include "platform/textencoding.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

// The records follow the format's application note (PKWARE APPNOTE.TXT,
// sections 4.3.7, 4.3.12 to 4.3.16 and 4.5.3): little-endian fields at
// fixed places, each record after its four-byte signature.

namespace ArdentaLib
{
namespace
{

using Bounds = ZipDirectoryBounds;

constexpr std::uint32_t kLocalSignature = 0x04034B50;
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
// Flags: the part is encrypted; its CRC and sizes follow its data instead
// of standing in its local header.
constexpr std::uint16_t kEncrypted = 1;
constexpr std::uint16_t kSizesAfterData = 8;
// Local headers are read in blocks of at least this many bytes: the
// thousands of small parts of a large workbook lie side by side.
constexpr std::uint64_t kLocalBlockBytes = 64 * 1024;

// The framework's texts of the refusals.
constexpr unsigned kDamaged = 35120;
constexpr unsigned kNotRegular = 35121;
constexpr unsigned kPastTheEnd = 35122;
constexpr unsigned kCannotRead = 35123;
constexpr unsigned kTooShortForEnd = 35124;
constexpr unsigned kNoEnd = 35125;
constexpr unsigned kSeveralDisks = 35126;
constexpr unsigned kZip64EndMisplaced = 35127;
constexpr unsigned kZip64LocatorAstray = 35128;
constexpr unsigned kZip64EndMissing = 35129;
constexpr unsigned kZip64NumberMissing = 35130;
constexpr unsigned kSubFieldTooLong = 35131;
constexpr unsigned kZip64FieldMissing = 35132;
constexpr unsigned kEndMisplaced = 35133;
constexpr unsigned kTooShortForParts = 35134;
constexpr unsigned kEntryMissing = 35135;
constexpr unsigned kEntryTooLong = 35136;
constexpr unsigned kNotBeforeDirectory = 35137;
constexpr unsigned kStoredSizesDiffer = 35138;
constexpr unsigned kMoreThanListed = 35139;
constexpr unsigned kLocalHeaderDiffers = 35140;
constexpr unsigned kShareBytes = 35141;
constexpr unsigned kNoLocalHeader = 35142;
constexpr unsigned kTooManyEntries = 35150;
constexpr unsigned kDirectoryTooLarge = 35151;
constexpr unsigned kNameTooLong = 35152;
constexpr unsigned kExtraTooLong = 35153;
constexpr unsigned kCommentTooLong = 35154;
constexpr unsigned kTooManySubFields = 35155;
constexpr unsigned kMethodUnknown = 35156;
constexpr unsigned kPartEncrypted = 35157;

// Thrown where the directory is found wanting; caught once, in
// ReadZipDirectory.
struct Refusal
{
  std::string problem;
  bool beyondBounds;
};

[[noreturn]] void Damaged(unsigned why, const std::vector<std::string>& inserts = {})
{
  throw Refusal{FrameworkMessage(kDamaged, {FrameworkMessage(why, inserts)}), false};
}

[[noreturn]] void Beyond(unsigned what, const std::vector<std::string>& inserts)
{
  throw Refusal{FrameworkMessage(what, inserts), true};
}

// A part that the spreadsheet reader cannot read, in a directory that is
// whole.
[[noreturn]] void Unreadable(unsigned why, const std::vector<std::string>& inserts)
{
  throw Refusal{FrameworkMessage(why, inserts), false};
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
      Damaged(kNotRegular);
    m_Size = static_cast<std::uint64_t>(info.st_size);
  }

  std::uint64_t Size() const { return m_Size; }

  // The bytes at offset, which must lie in the file.
  std::vector<unsigned char> Read(std::uint64_t offset, std::uint64_t count)
  {
    if (offset > m_Size || count > m_Size - offset)
      Damaged(kPastTheEnd);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    // Read where asked, without a buffer of the stream's that a read of
    // a few bytes would fill from the file each time.
    for (std::size_t done = 0; done < bytes.size();)
    {
      const ssize_t got = ::pread(::fileno(m_File.get()), bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        Damaged(kCannotRead);
      done += static_cast<std::size_t>(got);
    }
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
    Damaged(kTooShortForEnd);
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
    Damaged(kNoEnd);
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
        Damaged(kSeveralDisks);
      if (zip64End > place.end - kZip64LocatorBytes || place.end - kZip64LocatorBytes - zip64End < kZip64EndBytes)
        Damaged(kZip64EndMisplaced);
      const std::vector<unsigned char> record = archive.Read(zip64End, kZip64EndBytes);
      if (Get32(record.data()) != kZip64EndSignature)
        Damaged(kZip64LocatorAstray);
      if (Get32(&record[16]) != 0 || Get32(&record[20]) != 0 || Get64(&record[24]) != Get64(&record[32]))
        Damaged(kSeveralDisks);
      place.entries = Get64(&record[32]);
      place.size = Get64(&record[40]);
      place.offset = Get64(&record[48]);
      place.end = zip64End;
      return place;
    }
  }
  if (disk != 0 || directoryDisk != 0 || entriesHere != place.entries)
    Damaged(kSeveralDisks);
  if (place.entries == kUnknown16 || place.size == kUnknown32 || place.offset == kUnknown32)
    Damaged(kZip64EndMissing);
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
      Damaged(kZip64NumberMissing, {Shown(entry)});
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
      Beyond(kTooManySubFields, {Shown(entry), std::to_string(Bounds::kMaxExtraFields)});
    const std::uint16_t id = Get16(field + at);
    const std::uint16_t dataLength = Get16(field + at + 2);
    if (at + 4 + dataLength > length)
      Damaged(kSubFieldTooLong, {Shown(entry)});
    if (id == kZip64ExtraId && !zip64)
    {
      ReadZip64Numbers(entry, field + at + 4, dataLength);
      zip64 = true;
    }
    at += 4 + dataLength;
  }
  if (!zip64 &&
      (entry.size == kUnknown32 || entry.compressedSize == kUnknown32 || entry.localHeaderOffset == kUnknown32))
    Damaged(kZip64FieldMissing, {Shown(entry)});
}

// What the spreadsheet reader finds at an entry's local header before it
// reads the part: the header must agree with the entry, as the reader
// refuses a part whose header does not (but for its name, which it does
// not compare: a part under another name there is damage all the same).
// Answers where the part's data ends.
std::uint64_t CheckLocalHeader(const ZipEntry& entry, const unsigned char* header, std::uint64_t directoryOffset)
{
  if (Get32(header) != kLocalSignature)
    Damaged(kNoLocalHeader, {Shown(entry)});
  const std::uint16_t flags = Get16(header + 6);
  const std::uint32_t crc = Get32(header + 14);
  const std::uint32_t compressedSize = Get32(header + 18);
  const std::uint32_t size = Get32(header + 22);
  const std::uint16_t nameLength = Get16(header + 26);
  const std::uint16_t extraLength = Get16(header + 28);
  // Where the sizes follow the data, the header's are left out; a full
  // size stands for a zip64 one in the header's extra field.
  const bool sizesHere = !(flags & kSizesAfterData);
  const auto differs = [sizesHere](std::uint32_t local, std::uint64_t listed) {
    return sizesHere && local != kUnknown32 && local != listed;
  };
  if (Get16(header + 8) != entry.method || (sizesHere && crc != entry.crc) ||
      differs(compressedSize, entry.compressedSize) || differs(size, entry.size) || nameLength != entry.name.size() ||
      entry.name.compare(0, std::string::npos, reinterpret_cast<const char*>(header + kLocalHeaderBytes),
                         nameLength) != 0)
    Damaged(kLocalHeaderDiffers, {Shown(entry)});
  const std::uint64_t dataStart = entry.localHeaderOffset + kLocalHeaderBytes + nameLength + extraLength;
  if (dataStart > directoryOffset || entry.compressedSize > directoryOffset - dataStart)
    Damaged(kNotBeforeDirectory, {Shown(entry)});
  return dataStart + entry.compressedSize;
}

// Every entry's local header, read a block at a time in the order of the
// file, checked against its entry; and no two parts may take the same
// bytes of the file (two entries at one header, as a zip bomb lays out
// its parts, among them).
void CheckLocalHeaders(Archive& archive, const std::vector<ZipEntry>& entries, std::uint64_t directoryOffset)
{
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&entries](std::size_t a, std::size_t b) {
    return entries[a].localHeaderOffset < entries[b].localHeaderOffset;
  });
  // The least each part takes, its header as its entry gives it: parts
  // that take the same bytes are told as such, before either header is
  // found not to be its own.
  const auto least = [](const ZipEntry& entry) {
    return entry.localHeaderOffset + kLocalHeaderBytes + entry.name.size() + entry.compressedSize;
  };
  for (std::size_t i = 1; i < order.size(); ++i)
    if (entries[order[i]].localHeaderOffset < least(entries[order[i - 1]]))
      Damaged(kShareBytes, {Shown(entries[order[i - 1]]), Shown(entries[order[i]])});

  std::vector<unsigned char> block;
  std::uint64_t blockStart = 0;
  const ZipEntry* previous = nullptr;
  std::uint64_t previousEnd = 0;
  for (const std::size_t index : order)
  {
    const ZipEntry& entry = entries[index];
    const std::uint64_t offset = entry.localHeaderOffset;
    if (previous && offset < previousEnd)
      Damaged(kShareBytes, {Shown(*previous), Shown(entry)});
    // The entry's offset lies before the directory (checked as the
    // directory was read), its header may not run into it.
    const std::uint64_t headerBytes = kLocalHeaderBytes + entry.name.size();
    if (directoryOffset - offset < headerBytes)
      Damaged(kNotBeforeDirectory, {Shown(entry)});
    if (offset < blockStart || offset + headerBytes > blockStart + block.size())
    {
      blockStart = offset;
      block = archive.Read(offset, std::min(std::max(headerBytes, kLocalBlockBytes), directoryOffset - offset));
    }
    previousEnd = CheckLocalHeader(entry, &block[offset - blockStart], directoryOffset);
    previous = &entry;
  }
}

ZipDirectory ReadDirectory(const std::string& path)
{
  Archive archive(path);
  const DirectoryPlace place = ReadEndRecords(archive);
  if (place.entries > Bounds::kMaxEntries)
    Beyond(kTooManyEntries, {std::to_string(place.entries), std::to_string(Bounds::kMaxEntries)});
  if (place.size > Bounds::kMaxDirectoryBytes)
    Beyond(kDirectoryTooLarge, {std::to_string(place.size), std::to_string(Bounds::kMaxDirectoryBytes)});
  if (place.offset > place.end || place.end - place.offset != place.size)
    Damaged(kEndMisplaced);
  if (place.size < place.entries * kEntryBytes)
    Damaged(kTooShortForParts);
  const std::vector<unsigned char> bytes = archive.Read(place.offset, place.size);

  ZipDirectory directory;
  directory.entries.reserve(static_cast<std::size_t>(place.entries));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < place.entries; ++i)
  {
    if (bytes.size() - at < kEntryBytes || Get32(&bytes[at]) != kEntrySignature)
      Damaged(kEntryMissing, {std::to_string(i + 1)});
    const unsigned char* record = &bytes[at];
    const std::uint16_t nameLength = Get16(record + 28);
    const std::uint16_t extraLength = Get16(record + 30);
    const std::uint16_t commentLength = Get16(record + 32);
    if (bytes.size() - at - kEntryBytes < std::size_t(nameLength) + extraLength + commentLength)
      Damaged(kEntryTooLong, {std::to_string(i + 1)});
    ZipEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(record + kEntryBytes), nameLength);
    if (nameLength > Bounds::kMaxNameBytes)
      Beyond(kNameTooLong, {std::to_string(i + 1), std::to_string(nameLength), std::to_string(Bounds::kMaxNameBytes)});
    if (extraLength > Bounds::kMaxExtraBytes)
      Beyond(kExtraTooLong, {Shown(entry), std::to_string(extraLength), std::to_string(Bounds::kMaxExtraBytes)});
    if (commentLength > Bounds::kMaxCommentBytes)
      Beyond(kCommentTooLong,
             {Shown(entry), std::to_string(commentLength), std::to_string(Bounds::kMaxCommentBytes)});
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
      Damaged(kNotBeforeDirectory, {Shown(entry)});
    // A stored part (not encrypted) is as large packed as unpacked.
    if (entry.method == 0 && !(entry.flags & kEncrypted) && entry.compressedSize != entry.size)
      Damaged(kStoredSizesDiffer, {Shown(entry)});
    // The reader unpacks stored and deflated parts only, and decrypts none.
    if (entry.method != 0 && entry.method != 8)
      Unreadable(kMethodUnknown, {Shown(entry), std::to_string(entry.method)});
    if (entry.flags & kEncrypted)
      Unreadable(kPartEncrypted, {Shown(entry)});
    at += kEntryBytes + nameLength + extraLength + commentLength;
    directory.entries.push_back(std::move(entry));
  }
  if (at != bytes.size())
    Damaged(kMoreThanListed);
  CheckLocalHeaders(archive, directory.entries, place.offset);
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
