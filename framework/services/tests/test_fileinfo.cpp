/*
 * Checks how a file listing is sorted and put into words, on entries built in memory without
 * touching the disk. Tables pair each input with its expected result: the orders with the names
 * they give, header clicks with the order that follows, and file names with their type text. The
 * sort is expected to be stable, so the sequence of the sample listing is part of the expected
 * results.
 */
#include "framework/services/fileinfo.h"

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
CFileInfo Entry(const char* name, bool folder, std::uint64_t size, std::int64_t time, const char* type)
{
  CFileInfo entry;
  entry.name = name;
  entry.isDirectory = folder;
  entry.size = size;
  entry.lastWriteTime = time;
  // Set for each entry so that the time counts; a test that wants an unknown time clears it.
  entry.timeKnown = true;
  entry.typeText = type;
  return entry;
}
} // namespace

TEST(FileList, EveryOrderPutsFoldersFirstAscendingAndKeepsTies)
{
  // The sequence matters for ties: c.txt and B.dat share size 30, a.dat and B.dat share time 7 and
  // their type, and the two folders share size 0 and their type.
  const std::vector<CFileInfo> listing{
    Entry("b-dir", true, 0, 200, "File Folder"), Entry("c.txt", false, 30, 5, "TXT File"),
    Entry("A-dir", true, 0, 100, "File Folder"), Entry("a.dat", false, 10, 7, "DAT File"),
    Entry("B.dat", false, 30, 7, "DAT File")};
  struct Case
  {
    FileListOrder order;
    std::vector<std::string> names;
  };
  // Names compare by character code, so "B.dat" comes before "a.dat". Descending orders put
  // folders last, yet ties keep the listing's sequence: SizeDown still gives c.txt before B.dat,
  // both 30.
  const Case cases[] = {
    {FileListOrder::NameUp, {"A-dir", "b-dir", "B.dat", "a.dat", "c.txt"}},
    {FileListOrder::NameDown, {"c.txt", "a.dat", "B.dat", "b-dir", "A-dir"}},
    {FileListOrder::SizeUp, {"b-dir", "A-dir", "a.dat", "c.txt", "B.dat"}},
    {FileListOrder::SizeDown, {"c.txt", "B.dat", "a.dat", "b-dir", "A-dir"}},
    {FileListOrder::TypeUp, {"b-dir", "A-dir", "a.dat", "B.dat", "c.txt"}},
    {FileListOrder::TypeDown, {"c.txt", "a.dat", "B.dat", "b-dir", "A-dir"}},
    {FileListOrder::TimeUp, {"A-dir", "b-dir", "c.txt", "a.dat", "B.dat"}},
    {FileListOrder::TimeDown, {"a.dat", "B.dat", "c.txt", "b-dir", "A-dir"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.order));
    // A fresh copy for each case, because sorting an already sorted list would change how ties
    // fall.
    std::vector<CFileInfo> entries = listing;
    SortFileList(entries, c.order);
    std::vector<std::string> names;
    for (const CFileInfo& entry : entries)
      names.push_back(entry.name);
    EXPECT_EQ(names, c.names);
    for (const CFileInfo& entry : listing)
      EXPECT_FALSE(ComesBefore(c.order, entry, entry)) << "irreflexive, as a sort needs";
  }
}

TEST(FileList, HeaderClicksToggleAColumnOrStartItAscending)
{
  FileListOrder order = FileListOrder::NameUp;
  // The clicks build on each other: column 1 goes up, down and up again, while a change to another
  // column starts ascending. Column 4 has no order, so TimeDown stays.
  const std::pair<int, FileListOrder> clicks[] = {
    {0, FileListOrder::NameDown}, {1, FileListOrder::SizeUp},   {1, FileListOrder::SizeDown},
    {1, FileListOrder::SizeUp},   {2, FileListOrder::TypeUp},   {0, FileListOrder::NameUp},
    {3, FileListOrder::TimeUp},   {3, FileListOrder::TimeDown}, {4, FileListOrder::TimeDown}};
  for (const auto& [column, expected] : clicks)
  {
    order = OrderAfterHeaderClick(order, column);
    EXPECT_EQ(order, expected) << "after column " << column;
  }
}

TEST(FileList, TypeTextsWithoutASystemName)
{
  struct Case
  {
    const char* name;
    bool folder;
    const char* system;
    const char* text;
  };
  // Only what follows the last dot counts, and a backslash in it or nothing after the dot gives
  // plain "File". Capitals are made of ASCII letters alone, so the bytes of the accented letters
  // stay. A system text that is not empty wins.
  const Case cases[] = {
    {"report.csv", false, "", "CSV File"},
    {"archive.tar.Gz", false, "", "GZ File"},
    {"README", false, "", "File"},
    {"x.", false, "", "File"},
    {"data.v2", true, "", "V2 File Folder"},
    {"maps", true, "", "File Folder"},
    {"a.b\\c", false, "", "File"},
    {"\xC3\xA9t\xC3\xA9.\xC3\xA9t", false, "", "\xC3\xA9T File"},
    {"report.csv", false, "CSV document", "CSV document"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileTypeText(c.name, c.folder, c.system), c.text) << c.name;

  std::string longName = "x.";
  for (int i = 0; i < 200; ++i)
    longName += "\xC3\xA9";
  // The full text is 400 bytes of two-byte letters plus " File". Byte 259 would be the first half
  // of the 130th letter, so 129 letters remain, 258 bytes.
  const std::string text = FileTypeText(longName, false, "");
  EXPECT_EQ(text.size(), 258u) << "cut to 259 bytes at most, between characters";
  EXPECT_EQ(text.substr(0, 2), "\xC3\xA9");
}

TEST(FileList, SizeAndTimeTexts)
{
  // Five billion does not fit into 32 bits, so a narrowed size would show here.
  CFileInfo file = Entry("big.bin", false, 5000000000ull, 0, "BIN File");
  EXPECT_EQ(FileSizeText(file), "5000000000");
  EXPECT_EQ(FileSizeText(Entry("maps", true, 4096, 0, "")), "");
  EXPECT_FALSE(FileTimeText(file).empty());
  // The time itself is 0 both before and after; the flag alone decides whether there is a text.
  file.timeKnown = false;
  EXPECT_EQ(FileTimeText(file), "");
}
