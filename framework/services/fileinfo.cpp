/*
 * Orders the entries of a file list and makes the texts shown for them. Sorting goes through
 * ComesBefore, which turns every order into an ascending comparison that looks at folders first
 * and then at one key. The text functions answer an empty string where an entry has no size or
 * time to show.
 */
#include "framework/services/fileinfo.h"

#include <algorithm>
#include <ctime>

CFileInfo::CFileInfo(const ArdentaLib::FtpEntry& entry, std::string url, std::string typeText)
    : name(entry.name),
      url(std::move(url)),
      size(entry.size),
      isDirectory(entry.isFolder),
      lastWriteTime(entry.modified),
      timeKnown(entry.timeKnown),
      typeText(std::move(typeText))
{
}

namespace ArdentaLib
{

namespace
{
// The type name buffer of the system held 260 characters with its end.
constexpr size_t kMaxTypeText = 259;

// Orders by folders first, then by key.
template <typename Key>
bool FoldersFirstThen(const CFileInfo& a, const CFileInfo& b, const Key& key)
{
  // Since descending orders swap the arguments, folders come first in ascending lists and last in
  // descending ones.
  if (a.isDirectory != b.isDirectory)
    return a.isDirectory;
  return key(a) < key(b);
}

bool Ascending(FileListOrder order, const CFileInfo& a, const CFileInfo& b)
{
  switch (order)
  {
  case FileListOrder::NameUp:
  case FileListOrder::NameDown:
    // The explicit reference return type keeps each comparison from copying the strings. Names
    // compare byte by byte, so "Z" comes before "a".
    return FoldersFirstThen(a, b, [](const CFileInfo& entry) -> const std::string& { return entry.name; });
  case FileListOrder::SizeUp:
  case FileListOrder::SizeDown:
    return FoldersFirstThen(a, b, [](const CFileInfo& entry) { return entry.size; });
  case FileListOrder::TypeUp:
  case FileListOrder::TypeDown:
    return FoldersFirstThen(a, b, [](const CFileInfo& entry) -> const std::string& { return entry.typeText; });
  case FileListOrder::TimeUp:
  case FileListOrder::TimeDown:
    break;
  }
  return FoldersFirstThen(a, b, [](const CFileInfo& entry) { return entry.lastWriteTime; });
}

bool IsDescending(FileListOrder order)
{
  return order == FileListOrder::NameDown || order == FileListOrder::SizeDown || order == FileListOrder::TypeDown ||
         order == FileListOrder::TimeDown;
}
} // namespace

bool ComesBefore(FileListOrder order, const CFileInfo& a, const CFileInfo& b)
{
  // Descending is the ascending order with the two swapped: the negation of
  // an order would put equal entries before each other, which no sort can
  // keep to.
  return IsDescending(order) ? Ascending(order, b, a) : Ascending(order, a, b);
}

void SortFileList(std::vector<CFileInfo>& entries, FileListOrder order)
{
  // Stable, so entries with equal keys keep their earlier order: sorting by NameUp and then TypeUp
  // leaves names in order within each type.
  std::stable_sort(entries.begin(), entries.end(),
                   [order](const CFileInfo& a, const CFileInfo& b) { return ComesBefore(order, a, b); });
}

FileListOrder OrderAfterHeaderClick(FileListOrder current, int column)
{
  // Both tables are indexed by column and must list the keys in the same sequence.
  static constexpr FileListOrder ascending[] = {FileListOrder::NameUp, FileListOrder::SizeUp, FileListOrder::TypeUp,
                                                FileListOrder::TimeUp};
  static constexpr FileListOrder descending[] = {FileListOrder::NameDown, FileListOrder::SizeDown,
                                                 FileListOrder::TypeDown, FileListOrder::TimeDown};
  if (column < 0 || column > 3)
    return current;
  // Only a click on the column already sorted upwards turns it round: SizeUp with column 1 gives
  // SizeDown, another click SizeUp again. A different column starts ascending.
  return current == ascending[column] ? descending[column] : ascending[column];
}

std::string FileTypeText(const std::string& name, bool folder, const std::string& systemTypeName)
{
  std::string text = systemTypeName;
  if (text.empty())
  {
    const size_t point = name.rfind('.');
    const size_t backslash = name.rfind('\\');
    // The point must have something after it and lie behind the last backslash: "report.pdf" gives
    // "PDF File", while "name." and "a.b\readme" give just "File".
    if (point != std::string::npos && point + 1 < name.size() && (backslash == std::string::npos || point > backslash))
    {
      // Only ASCII letters are raised, whatever the locale, so the bytes of UTF-8 characters pass
      // through unchanged.
      for (const char c : name.substr(point + 1))
        text += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      text += ' ';
    }
    text += folder ? "File Folder" : "File";
  }
  if (text.size() > kMaxTypeText)
  {
    // text[end] is the first byte to be dropped. If a two-byte character fills bytes 258 and 259,
    // end steps back to 258 and the character goes as a whole.
    size_t end = kMaxTypeText;
    // Back to the first byte of a UTF-8 character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    text.resize(end);
  }
  return text;
}

std::string FileSizeText(const CFileInfo& entry)
{
  return entry.isDirectory ? std::string() : std::to_string(entry.size);
}

std::string FileTimeText(const CFileInfo& entry)
{
  // A flag of its own, because 0 is itself a valid time.
  if (!entry.timeKnown)
    return std::string();
  const std::time_t time = static_cast<std::time_t>(entry.lastWriteTime);
  std::tm local{};
  char text[128] = "";
  // strftime answers 0 when the text does not fit, and the buffer's content is then undefined, so
  // it is not used.
  if (!::localtime_r(&time, &local) || std::strftime(text, sizeof text, "%x %X", &local) == 0)
    return std::string();
  return text;
}

} // namespace ArdentaLib
