#pragma once
// The entries of a remote folder as a file list shows them, their column
// texts and their orders.

#include "framework/services/ftplisting.h"

#include <cstdint>
#include <string>
#include <vector>

struct CFileInfo
{
  CFileInfo() = default;
  // entry's name, size, kind and time, with the entry's URL and type text.
  CFileInfo(const ArdentaLib::FtpEntry& entry, std::string url, std::string typeText);

  std::string name;
  std::string url;
  std::uint64_t size = 0;
  bool isDirectory = false;
  // Last-write time in seconds since 1970 UTC, when known.
  std::int64_t lastWriteTime = 0;
  bool timeKnown = false;
  std::string typeText;
};

namespace ArdentaLib
{

// The orders of a file list. Each ascending order puts folders before files;
// each descending one is its ascending order reversed, so folders come last.
enum class FileListOrder
{
  NameUp, // by name, case-sensitive
  NameDown,
  SizeUp,   // by size
  SizeDown, // files first, larger first
  TypeUp,   // by type text
  TypeDown,
  TimeUp, // by last-write time
  TimeDown,
};

// Whether a comes before b in order (a strict weak order).
bool ComesBefore(FileListOrder order, const CFileInfo& a, const CFileInfo& b);

// Sorts the entries in order, keeping entries that order alike as they were.
void SortFileList(std::vector<CFileInfo>& entries, FileListOrder order);

// The order after a click on the header of column (0 name, 1 size, 2 type,
// 3 modified): that column's descending order when its ascending order is
// the current one, else its ascending order. Another column keeps current.
FileListOrder OrderAfterHeaderClick(FileListOrder current, int column);

// The type text of an entry: the system's type name when it has one;
// otherwise the name's extension (after its last '.', when that comes after
// the last '\\') in upper case and a blank, then "File Folder" for a folder
// or "File" for a file. At most 259 bytes, cut between characters.
std::string FileTypeText(const std::string& name, bool folder, const std::string& systemTypeName);

// The size column: the size in digits; empty for a folder.
std::string FileSizeText(const CFileInfo& entry);
// The modified column: the last-write time in local time, formatted "%x %X";
// empty when unknown.
std::string FileTimeText(const CFileInfo& entry);

} // namespace ArdentaLib
