#include "framework/maps/basemap.h"

#include "framework/base/archive.h"
#include "framework/base/fileopen.h"
#include "framework/base/textconstants.h"
#include "framework/base/waitcursor.h"
#include "platform/messageservice.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace ArdentaLib;

namespace
{
// A map of float cells classified by its legend; NaN cells have no data.
// Cells of the blocks listed as big stand for a block of m × m cells: they
// all read and write the block's first cell.
class TestMap : public CBaseMap
{
public:
  TestMap(std::vector<std::vector<float>> cells, int bigDiameter = 1) : m_Cells(std::move(cells)), m_Big(bigDiameter)
  {
    // Class k holds the values from k to k + 1 (a categoric legend
    // truncates), painted with the value k.
    MapLegend().CreateLegend({"zero", "one", "two"}, {RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30)});
  }

  int GetCellLegendIndex(int row, int column) const override
  {
    float value = 0;
    return GetCellValue(row, column, value) ? GetMapLegend().GetLegendIndex(value) : -1;
  }
  int GetRows() const override { return static_cast<int>(m_Cells.size()); }
  int GetColumns() const override { return m_Cells.empty() ? 0 : static_cast<int>(m_Cells[0].size()); }
  bool GetCellValue(int row, int column, float& value) const override
  {
    const Origin o = OriginOf(row, column);
    value = m_Cells[o.row][o.column];
    return !std::isnan(value);
  }
  void SetCellValue(int row, int column, float value) override
  {
    const Origin o = OriginOf(row, column);
    m_Cells[o.row][o.column] = value;
    ++m_Writes;
  }
  bool FineCell(int row, int column) const override { return !IsBig(row, column); }
  int BigCellDiameter() const override { return m_Big; }
  void Redim(int rows, int columns) override
  {
    m_Cells.assign(static_cast<std::size_t>(rows), std::vector<float>(static_cast<std::size_t>(columns), 0.f));
  }

  // Which blocks are big, by block row and column.
  std::vector<std::pair<int, int>> m_BigBlocks;
  std::vector<std::vector<float>> m_Cells;
  int m_Writes = 0;

  using CBaseMap::AddAnimationLayers;

private:
  struct Origin
  {
    std::size_t row;
    std::size_t column;
  };
  bool IsBig(int row, int column) const
  {
    for (const auto& [r, c] : m_BigBlocks)
      if (row / m_Big == r && column / m_Big == c)
        return true;
    return false;
  }
  Origin OriginOf(int row, int column) const
  {
    if (IsBig(row, column))
      return {static_cast<std::size_t>(row / m_Big * m_Big), static_cast<std::size_t>(column / m_Big * m_Big)};
    return {static_cast<std::size_t>(row), static_cast<std::size_t>(column)};
  }
  int m_Big;
};

const float kNoData = std::nanf("");

// Records the wait cursor's shows and hides while it lives.
class WaitCursorRecorder
{
public:
  WaitCursorRecorder()
  {
    m_Previous = SetWaitCursorHandler([this](bool show) { m_Events += show ? "+" : "-"; });
  }
  ~WaitCursorRecorder() { SetWaitCursorHandler(m_Previous); }
  std::string m_Events;

private:
  WaitCursorHandler m_Previous;
};

class PropertiesView : public GvMapPropertiesView
{
public:
  explicit PropertiesView(std::vector<std::string>& events) : m_Events(events) {}
  void Attach(CBaseMap& map) { AttachToMap(map, this); }
  void DestroyFrame() override { m_Events.push_back("frame destroyed"); }

private:
  std::vector<std::string>& m_Events;
};
} // namespace

TEST(BaseMap, CellsWithoutClassReadNoDataInWhite)
{
  TestMap map({{1.5f, kNoData}});
  EXPECT_EQ(map.GetCellString(0, 0), "one");
  EXPECT_EQ(map.GetCellColor(0, 0), RGB(0, 20, 0));
  EXPECT_EQ(map.GetCellString(0, 1), NODATA);
  EXPECT_EQ(map.GetCellColor(0, 1), RGB(255, 255, 255));
  EXPECT_TRUE(map.OnMap(0, 1));
  EXPECT_FALSE(map.OnMap(1, 0));
}

TEST(BaseMap, FillAreaGivesTheFourConnectedAreaTheSelectedClass)
{
  // The 0 area around (0, 0) is bounded by 1s; the 0s at the right touch
  // it only diagonally.
  TestMap map({{0, 0, 1, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}});
  map.SetSelectedLegendItem(2);
  WaitCursorRecorder cursor;
  map.FillArea(2, 1);
  EXPECT_EQ(map.m_Cells, (std::vector<std::vector<float>>{{2, 2, 1, 0}, {2, 1, 0, 1}, {2, 2, 1, 0}}));
  EXPECT_EQ(map.m_Writes, 5);
  EXPECT_EQ(cursor.m_Events, "+-");
  EXPECT_TRUE(map.IsModified());

  // A start cell of the selected class changes nothing and leaves no wait
  // cursor behind.
  map.ClearModifiedFlag(CBaseMap::MODIFIED);
  map.FillArea(0, 0);
  EXPECT_EQ(map.m_Writes, 5);
  EXPECT_EQ(cursor.m_Events, "+-+-");
  EXPECT_FALSE(map.IsModified());
}

TEST(BaseMap, FillAreaWithAValueOfTheStartClassEnds)
{
  // The selected class's value classifies back into the start class: each
  // cell of the area is written once and stays in its class.
  TestMap map({{0, 0}, {0, 1}});
  map.MapLegend().NumericMapping()[0.5] = 2;
  ASSERT_EQ(map.MapLegend().GetValue(2), 0.5);
  map.SetSelectedLegendItem(2);
  map.FillArea(0, 0);
  EXPECT_EQ(map.m_Cells, (std::vector<std::vector<float>>{{0.5f, 0.5f}, {0.5f, 1}}));
  EXPECT_EQ(map.m_Writes, 3);
}

TEST(BaseMap, FillAreaCrossesBigCellsAlongTheirSides)
{
  // A 4 × 4 map of class 0 with big cells of 2 × 2: the top-left block is
  // big and the rest fine; the fill reaches every fine cell along the
  // block's sides and the block through any of its cells, once.
  TestMap mixed({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 2);
  mixed.m_BigBlocks = {{0, 0}};
  mixed.SetSelectedLegendItem(1);
  mixed.FillArea(0, 1);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(mixed.GetCellLegendIndex(row, column), 1) << row << "," << column;
  EXPECT_EQ(mixed.m_Writes, 13);

  // All big: each side leads to the one block in line with the cell.
  TestMap big({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}, 2);
  big.m_BigBlocks = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  big.SetSelectedLegendItem(2);
  big.FillArea(1, 1);
  EXPECT_EQ(big.m_Writes, 3);
  EXPECT_EQ(big.GetCellLegendIndex(3, 3), 1) << "the bottom-right block is 1 by its first cell";
  EXPECT_EQ(big.m_Cells[3][3], 0) << "and its other cells are not written";
  EXPECT_EQ(big.GetCellLegendIndex(0, 3), 2);
  EXPECT_EQ(big.GetCellLegendIndex(3, 0), 2);
}

TEST(BaseMap, SerializeWritesExtentAndClassesInMfcForm)
{
  TestMap map({{0, 1, 2}, {2, 1, 0}});
  std::ostringstream out;
  {
    CArchive archive(out);
    map.Serialize(archive, true);
  }
  const std::string expected = std::string("\x02\0\0\0\x03\0\0\0\x03\0\0\0", 12) + // rows, columns, classes
                               std::string("\x03\0", 2) + "\x04zero" + "\x03one" + "\x03two" +
                               std::string("\x03\0", 2) + std::string("\x0a\0\0\0\0\x14\0\0\0\0\x1e\0", 12);
  EXPECT_EQ(out.str(), expected);

  TestMap loaded({});
  std::istringstream in(out.str());
  CArchive archive(in);
  loaded.Serialize(archive);
  EXPECT_EQ(loaded.GetRows(), 2);
  EXPECT_EQ(loaded.GetColumns(), 3);
  EXPECT_TRUE(loaded.GetMapLegend().IsCategoric());
  EXPECT_EQ(loaded.GetLegendItemCount(), 3);
  EXPECT_EQ(loaded.GetLegendItemName(2), "two");
  EXPECT_EQ(loaded.GetLegendItemColor(1), RGB(0, 20, 0));
}

TEST(BaseMap, DamagedArchivesLeaveTheMapAsItWas)
{
  TestMap source({{0, 1}});
  std::ostringstream out;
  {
    CArchive archive(out);
    source.Serialize(archive);
  }
  const std::string whole = out.str();
  // Three classes counted, two listed.
  std::string overCounted = whole;
  overCounted[8] = '\x04';
  std::string negative = whole;
  negative[0] = '\xff';
  negative[3] = '\xff';
  struct Case
  {
    std::string bytes;
    bool invalidArgument;
  };
  const std::vector<Case> cases = {
    {whole.substr(0, whole.size() - 1), false},
    {whole.substr(0, 10), false},
    {negative, false},
    {overCounted, true},
  };
  for (const Case& c : cases)
  {
    TestMap map({{1, 1, 1}});
    std::istringstream in(c.bytes);
    CArchive archive(in);
    if (c.invalidArgument)
      EXPECT_THROW(map.Serialize(archive), std::invalid_argument);
    else
      EXPECT_THROW(map.Serialize(archive), CArchiveException);
    EXPECT_EQ(map.GetLegendItemName(0), "zero");
    EXPECT_EQ(map.GetLegendItemCount(), 3);
    EXPECT_EQ(map.GetColumns(), 3);
  }

  // Without its own Redim a map cannot load.
  struct NoRedim : TestMap
  {
    NoRedim() : TestMap({}) {}
    void Redim(int rows, int columns) override { CBaseMap::Redim(rows, columns); }
  } plain;
  std::istringstream in(whole);
  CArchive archive(in);
  EXPECT_THROW(plain.Serialize(archive), ArdentaLib::LogicException);
}

TEST(Archive, LengthsAndCountsTakeMfcsLongerForms)
{
  std::ostringstream out;
  {
    CArchive archive(out);
    archive << std::string(300, 'x');
    archive.WriteCount(70000);
  }
  const std::string bytes = out.str();
  ASSERT_EQ(bytes.size(), 3u + 300 + 6);
  EXPECT_EQ(bytes.substr(0, 3), std::string("\xff\x2c\x01", 3));
  EXPECT_EQ(bytes.substr(303), std::string("\xff\xff\x70\x11\x01\x00", 6));

  std::istringstream in(bytes);
  CArchive archive(in);
  std::string text;
  archive >> text;
  EXPECT_EQ(text, std::string(300, 'x'));
  EXPECT_EQ(archive.ReadCount(), 70000u);
}

TEST(Archive, StringsFromWindowsHostsReadAsUtf8)
{
  // A Unicode string ("é€", tagged 0xFF 0xFFFE) and a narrow Windows-1252
  // one ("é").
  const std::string bytes = std::string("\xff\xfe\xff\x02\xe9\x00\xac\x20", 8) + std::string("\x01\xe9", 2);
  std::istringstream in(bytes);
  CArchive archive(in);
  std::string unicode;
  std::string narrow;
  archive >> unicode >> narrow;
  EXPECT_EQ(unicode, "\xc3\xa9\xe2\x82\xac");
  EXPECT_EQ(narrow, "\xc3\xa9");
}

TEST(Archive, ACountBeyondTheDataEndsWithoutAllocatingIt)
{
  // A string array claiming 2^32 strings, and a string claiming 2^40 bytes;
  // each is followed by one short string only.
  const std::string hugeCount = std::string("\xff\xff\xff\xff\xff\xff\0\0\0\0\x01\0\0\0", 14) + "\x01x";
  std::istringstream arrayIn(hugeCount);
  CArchive arrayArchive(arrayIn);
  std::vector<std::string> strings;
  EXPECT_THROW(SerializeStringArray(arrayArchive, strings), CArchiveException);

  const std::string hugeLength = std::string("\xff\xff\xff\xff\xff\xff\xff\0\0\0\0\x01\0\0\0", 15) + "x";
  std::istringstream stringIn(hugeLength);
  CArchive stringArchive(stringIn);
  std::string text;
  EXPECT_THROW(stringArchive >> text, CArchiveException);
}

TEST(BaseMap, TypeOfFileByItsFirstSixteenBytes)
{
  TempFolder folder;
  struct Case
  {
    std::string content;
    bool answer;
    CBaseMap::CFileType type;
  };
  const std::vector<Case> cases = {
    {"ncols 10\r\nrows\t5 abc", true, CBaseMap::FILE_TYPE_TEXT},
    {std::string("ncols 10\0rows 5 abc", 19), true, CBaseMap::FILE_TYPE_BINARY},
    {"text\xe9text text text", true, CBaseMap::FILE_TYPE_BINARY},
    {"ten bytes!", false, CBaseMap::FILE_TYPE_UNKNOWN},
  };
  for (const Case& c : cases)
  {
    CBaseMap::CFileType type = CBaseMap::FILE_TYPE_BINARY;
    EXPECT_EQ(CBaseMap::GetTypeOfFile(folder.Write("map.dat", c.content), type), c.answer) << c.content;
    EXPECT_EQ(type, c.type) << c.content;
  }

  // A file that does not open: the user is offered Retry or Cancel.
  RetryWait previous = SetFileOpenRetryWait([](std::chrono::milliseconds) {});
  RecordingMessageService messages;
  ScopedMessageService scope(messages);
  messages.QueueAnswer(IDCANCEL);
  CBaseMap::CFileType type = CBaseMap::FILE_TYPE_TEXT;
  EXPECT_FALSE(CBaseMap::GetTypeOfFile(folder / "missing.dat", type));
  EXPECT_EQ(type, CBaseMap::FILE_TYPE_UNKNOWN);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Last().caption, "Error: Cannot open file");
  EXPECT_EQ(messages.Last().flags & MB_TYPEMASK, MB_RETRYCANCEL);
  SetFileOpenRetryWait(previous);
}

TEST(BaseMap, CopiesKeepThePropertiesViewAssignmentsDoNot)
{
  std::vector<std::string> events;
  PropertiesView view(events);
  {
    TestMap map({{0, 0}});
    map.SetDisplayName("Land use");
    view.Attach(map);
    TestMap copy(map);
    EXPECT_EQ(copy.GetMapPropertiesViewPtr(), &view);
    EXPECT_EQ(copy.GetDisplayName(), "Land use");
    TestMap assigned({{1, 1}});
    assigned = map;
    EXPECT_EQ(assigned.GetMapPropertiesViewPtr(), nullptr);
    EXPECT_EQ(assigned.GetDisplayName(), "Land use");
    copy.SignalDestroyed.connect([&] { events.push_back("destroyed"); });
    events.clear();
  }
  // The copy shares the source's signal, so both emit the one slot; each
  // first has its view destroy its frame.
  EXPECT_EQ(events, (std::vector<std::string>{"frame destroyed", "destroyed", "frame destroyed", "destroyed"}));
}

TEST(BaseMap, AnimationEntriesExistForTheMapAndForLayersMadeRoomFor)
{
  TestMap map({{0, 0}});
  map.SetAnimating(true, -1);
  map.SetAnimatedAt(12.5, -1);
  EXPECT_TRUE(map.GetAnimating(-1));
  EXPECT_EQ(map.GetAnimatedAt(-1), 12.5);
  EXPECT_THROW(map.SetAnimating(true, 0), std::out_of_range);
  EXPECT_THROW(map.GetAnimatedAt(-2), std::out_of_range);
  map.AddAnimationLayers(2);
  map.SetAnimating(true, 1);
  EXPECT_TRUE(map.GetAnimating(1));
  EXPECT_FALSE(map.GetAnimating(0));
  EXPECT_EQ(map.GetAnimatedAt(1), 0);
}
