// The emission-loads table: its lines per substance, source and region, the
// user's separators, quoting, the sector levels, and the command around it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "exportproject.h"
#include "project/mapdefinitions.h"
#include "testsupport/recordingscopes.h"

using namespace exporttest;

namespace
{

// The column titles of the English library.
const std::vector<std::string> kTitles = {"Symbol",
                                          "Substance",
                                          "Region",
                                          "Sector",
                                          "Subsector",
                                          "Sub-subsector",
                                          "Source",
                                          "Unit",
                                          "Gross emission to water",
                                          "Net emission",
                                          "Water network",
                                          "Rain water of private drains",
                                          "Untreated from private drains",
                                          "Residual of private drains",
                                          "Residual of treatment plants",
                                          "Untreated from treatment plants",
                                          "Waste water outfall",
                                          "Rain water outfall",
                                          "Sewer overflow",
                                          "Runoff"};

std::string Header(const std::string& separator)
{
  std::string header;
  for (const std::string& title : kTitles)
    header += (header.empty() ? "" : separator) + title;
  return header + "\n";
}
const std::string kHeaderSemicolon = Header(";");
const std::string kHeaderComma = Header(",");

class EmissionLoads : public ExportProject
{
protected:
  // Toilets emit N (gross to water 0.5 and net 0.1 in every cell, runoff in
  // one cell) and P (only a gross emission, so every load column is 0 while
  // the line's total is not); the plant's N overflows in two cells; nothing
  // was computed for Cu.
  void WriteResults()
  {
    WriteDense(m_Toilets, m_N, kGrossEmissionWaterOutput, Cells(6, 0.5f));
    WriteDense(m_Toilets, m_N, kNetEmissionOutput, Cells(6, 0.1f));
    WriteSparse(m_Toilets, m_N, kRunoffOutput, {{{1, 1}, 1.5e-7f}});
    WriteSparse(m_Plant, m_N, kSewOverflowOutput, {{{0, 0}, 2.0f}, {{1, 2}, 4.0f}});
    WriteDense(m_Toilets, m_P, kGrossEmissionOutput, Cells(6, 1.0f));
  }

  // A region map of ids (row-major, -9999 none) named by a table.
  std::unique_ptr<QuaskoRegionMapDefinition> RegionMap(const std::string& name, const std::string& ids,
                                                       const std::string& table)
  {
    const std::string raster = m_Temp.Write(name + ".asc", "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\n"
                                                           "cellsize 10\nNODATA_value -9999\n" +
                                                             ids + "\n");
    return std::make_unique<QuaskoRegionMapDefinition>(name, raster, m_Temp.Write(name + ".csv", table), "ID", "NAME",
                                                       0, 1, 0, "");
  }
  // Regions 1 North (2 cells), 2 "South; east" (2 cells), 3 West (1 cell);
  // the last cell is in none.
  std::unique_ptr<QuaskoRegionMapDefinition> ThreeRegions()
  {
    return RegionMap("three", "1 1 2 2 3 -9999", "ID,NAME\n1,North\n2,South; east\n3,West\n");
  }

  std::string Table() const { return ReadFile(m_Temp / "loads.csv"); }
};

// The user's locale as the environment names it, for a scope.
class ScopedUserLocale
{
public:
  explicit ScopedUserLocale(const char* locale)
  {
    if (const char* value = std::getenv("LC_ALL"))
      m_Previous = value, m_HadValue = true;
    ::setenv("LC_ALL", locale, 1);
  }
  ~ScopedUserLocale()
  {
    if (m_HadValue)
      ::setenv("LC_ALL", m_Previous.c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }
  ScopedUserLocale(const ScopedUserLocale&) = delete;
  ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

private:
  std::string m_Previous;
  bool m_HadValue = false;
};

} // namespace

TEST_F(EmissionLoads, LinesPerSubstanceSourceAndRegionWithTheUsersSeparators)
{
  WriteResults();
  const auto three = ThreeRegions();
  const auto one = RegionMap("one", "1 1 -9999 -9999 -9999 -9999", "ID,NAME\n1,North\n");
  struct Case
  {
    const char* what;
    QuaskoTableSeparators separators;
    QuaskoRegionMapDefinition* map;
    std::string expected;
  };
  const Case cases[] = {
    {"semicolon and decimal comma, three regions: the region holding ';' is quoted, the numbers are not",
     {";", ","},
     three.get(),
     kHeaderSemicolon +
       "N;\"Nitrogen; total\";North;Households;Households;Sewage;Toilets;kg;1;0,200000002980232;0;0;0;0;0;0;0;0;0;0\n"
       "N;\"Nitrogen; total\";\"South; east\";Households;Households;Sewage;Toilets;kg;1;0,200000002980232;"
       "0;0;0;0;0;0;0;0;0;0\n"
       "N;\"Nitrogen; total\";West;Households;Households;Sewage;Toilets;kg;0,5;0,100000001490116;"
       "0;0;0;0;0;0;0;0;0;1,50000005305628e-07\n"
       "N;\"Nitrogen; total\";North;Industry;Metal, works;Plating;\"Plant \"\"A\"\"\";kg;0;0;0;0;0;0;0;0;0;0;2;0\n"
       "P;\"Phosphorus \"\"total\"\"\";North;Households;Households;Sewage;Toilets;kg;0;0;0;0;0;0;0;0;0;0;0;0\n"
       "P;\"Phosphorus \"\"total\"\"\";\"South; east\";Households;Households;Sewage;Toilets;kg;"
       "0;0;0;0;0;0;0;0;0;0;0;0\n"
       "P;\"Phosphorus \"\"total\"\"\";West;Households;Households;Sewage;Toilets;kg;0;0;0;0;0;0;0;0;0;0;0;0\n"},
    {"comma and decimal point, no region map: whole-area sums",
     {",", "."},
     nullptr,
     kHeaderComma + "N,Nitrogen; total,Whole area,Households,Households,Sewage,Toilets,kg,3,0.600000008940697,"
                    "0,0,0,0,0,0,0,0,0,1.50000005305628e-07\n"
                    "N,Nitrogen; total,Whole area,Industry,\"Metal, works\",Plating,\"Plant \"\"A\"\"\",kg,"
                    "0,0,0,0,0,0,0,0,0,0,6,0\n"
                    "P,\"Phosphorus \"\"total\"\"\",Whole area,Households,Households,Sewage,Toilets,kg,"
                    "0,0,0,0,0,0,0,0,0,0,0,0\n"},
    {"comma for both, one region: every number quoted, that region's sums",
     {",", ","},
     one.get(),
     kHeaderComma + "N,Nitrogen; total,North,Households,Households,Sewage,Toilets,kg,\"1\",\"0,200000002980232\","
                    "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\n"
                    "N,Nitrogen; total,North,Industry,\"Metal, works\",Plating,\"Plant \"\"A\"\"\",kg,"
                    "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"2\",\"0\"\n"
                    "P,\"Phosphorus \"\"total\"\"\",North,Households,Households,Sewage,Toilets,kg,"
                    "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(m_Doc.WriteEmissionLoads(c.map, m_Temp / "loads.csv", c.separators));
    EXPECT_EQ(Table(), c.expected);
  }
  EXPECT_EQ(m_Service.Count(), 0u);
  EXPECT_TRUE(three->GetRegionNames().empty()) << "the export gave its use of the region grid back";

  // Of the titles, only those of the outputs are quoted when they hold the
  // separator (here a blank).
  ASSERT_TRUE(m_Doc.WriteEmissionLoads(nullptr, m_Temp / "loads.csv", {" ", "."}));
  EXPECT_EQ(Table().substr(0, Table().find('\n')),
            "Symbol Substance Region Sector Subsector Sub-subsector Source Unit \"Gross emission to water\" "
            "\"Net emission\" \"Water network\" \"Rain water of private drains\" \"Untreated from private drains\" "
            "\"Residual of private drains\" \"Residual of treatment plants\" \"Untreated from treatment plants\" "
            "\"Waste water outfall\" \"Rain water outfall\" \"Sewer overflow\" Runoff");
}

TEST_F(EmissionLoads, ASourceBelowFourSectorsLosesItsOutermostSector)
{
  // Levels fill from the source upwards; a fourth sector level has no column
  // and its outermost sector is left out.
  QuaskoSector* deep =
    m_Doc.AddSector("Level 4", m_Doc.AddSector("Level 3", m_Doc.AddSector("Level 2", m_Agriculture)));
  const QuaskoNode* source = m_Doc.NewDiffuseSource("Deep", deep);
  WriteDense(source, m_Cu, kNetEmissionOutput, Cells(6, 1.0f));

  ASSERT_TRUE(m_Doc.WriteEmissionLoads(nullptr, m_Temp / "loads.csv", {";", "."}));
  EXPECT_EQ(Table(),
            kHeaderSemicolon + "Cu;Copper;Whole area;Level 2;Level 3;Level 4;Deep;g;0;6;0;0;0;0;0;0;0;0;0;0\n");
}

TEST_F(EmissionLoads, ARegionMapWithoutItsGridGivesTheWholeArea)
{
  WriteResults();
  RecordingReporter reporter;
  QuaskoRegionMapDefinition missing("missing", m_Temp / "none.asc", "", "", "", 0, 1, 0, "");

  ASSERT_TRUE(m_Doc.WriteEmissionLoads(&missing, m_Temp / "loads.csv", {",", "."}));
  EXPECT_EQ(reporter.messages.size(), 1u) << "the raster reader names the file";
  EXPECT_NE(Table().find("N,Nitrogen; total,Whole area,Households,Households,Sewage,Toilets,kg,3,"), std::string::npos);
}

TEST_F(EmissionLoads, FailuresAreShownAndAnswerFalse)
{
  // A file that cannot be created: the file message with its path.
  const std::string noFolder = m_Temp / "no/such/folder/loads.csv";
  EXPECT_FALSE(m_Doc.WriteEmissionLoads(nullptr, noFolder, {",", "."}));
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text, "The file '" + noFolder + "' cannot be found or cannot be read.");

  // Output grids of another extent than the region grid: the model's
  // extent message instead of an exception out of the command.
  WriteDense(m_Toilets, m_N, kNetEmissionOutput, Cells(9, 1.0f), 3, 3);
  const auto three = ThreeRegions();
  EXPECT_FALSE(m_Doc.WriteEmissionLoads(three.get(), m_Temp / "loads.csv", {",", "."}));
  ASSERT_EQ(m_Service.Count(), 2u);
  EXPECT_EQ(m_Service.Last().text, "The extent of some input grid differs from the extent of the study area");
  EXPECT_TRUE(three->GetRegionNames().empty()) << "the grid was given back";

  // A disk that is full: the failed write is reported, not taken as done.
  EXPECT_FALSE(m_Doc.WriteEmissionLoads(nullptr, "/dev/full", {",", "."}));
  EXPECT_EQ(m_Service.Last().text, "Failed to write file: \n/dev/full");
}

TEST_F(EmissionLoads, TheCommandCompletesTheNameAndAsksBeforeReplacing)
{
  WriteResults();
  ScopedUserLocale user("C");
  const std::string written = m_Temp / "project/out/loads.csv";

  // A relative text without an extension: ".csv" appended, taken below the
  // settings file's folder, the missing folder made.
  EXPECT_TRUE(m_Doc.OnExportLoads("out/loads", nullptr));
  EXPECT_EQ(m_Service.Count(), 0u);
  const std::string table = ReadFile(written);
  EXPECT_EQ(table.substr(0, kHeaderComma.size()), kHeaderComma) << "the user's separators: a comma here";

  m_Temp.Write("project/out/loads.csv", "keep me");
  m_Service.QueueAnswer(ArdentaLib::IDNO);
  EXPECT_FALSE(m_Doc.OnExportLoads("out/loads.csv", nullptr));
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text, "The file '" + written + "' already exists. Do you want to replace it?");
  EXPECT_EQ(m_Service.Last().flags, unsigned(ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION));
  EXPECT_EQ(ReadFile(written), "keep me");

  m_Service.QueueAnswer(ArdentaLib::IDYES);
  EXPECT_TRUE(m_Doc.OnExportLoads(written, nullptr));
  EXPECT_EQ(ReadFile(written), table);

  EXPECT_EQ(m_Doc.DefaultEmissionLoadsFileText(), m_Temp / "emissions/Base/emissionloads.csv");
  EXPECT_FALSE(m_Doc.OnUpdateExportLoads()) << "the command stays disabled";
}

TEST(RegionMapDefinition, GridIsSharedByItsUsersAndRegionsAreNamed)
{
  TempFolder temp;
  RecordingReporter reporter;
  ArdentaLib::RecordingMessageService boxes;
  ArdentaLib::ScopedMessageService scope(boxes);
  const std::string raster =
    temp.Write("r.asc", "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -1\n12 -1 5\n");
  QuaskoRegionMapDefinition map("r", raster, temp.Write("r.csv", "ID,NAME\n5,Five\n12,Twelve\n5,Again\n"), "ID", "NAME",
                                0, 1, 0, "");

  const quasko::Grid<int>* grid = map.AcquireGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(map.AcquireGrid(), grid);
  EXPECT_EQ(map.GetRegionNames(), (std::map<int, std::string>{{5, "Five"}, {12, "Twelve"}}))
    << "a repeated id keeps its first name";
  map.ReleaseGrid(grid);
  EXPECT_EQ(map.GetRegionNames().size(), 2u) << "one user is left";
  map.ReleaseGrid(grid);
  EXPECT_TRUE(map.GetRegionNames().empty());
  map.ReleaseGrid(grid); // no user left: nothing happens
  EXPECT_EQ(map.GetGridUsers(), 0);

  // Without a table, or with a field the table lacks, regions are named by
  // their ids; a table that cannot be opened is reported.
  const std::string missingTable = temp / "gone.csv";
  for (const auto& table :
       {std::pair<std::string, std::string>{"", "NAME"}, {map.tablePath, "LABEL"}, {missingTable, "NAME"}})
  {
    map.tablePath = table.first;
    map.nameField = table.second;
    const quasko::Grid<int>* named = map.AcquireGrid();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(map.GetRegionNames(), (std::map<int, std::string>{{5, "5"}, {12, "12"}})) << table.first;
    map.ReleaseGrid(named);
  }
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Cannot open the file " + missingTable);

  // A raster that cannot be read: no grid and no user.
  map.rasterPath = temp / "gone.asc";
  EXPECT_EQ(map.AcquireGrid(), nullptr);
  EXPECT_EQ(reporter.messages.size(), 1u);
}
