// The water-model document's settings files: layout 3 read and written back
// byte for byte, its defaults and broken entries, the study-area numbers,
// the older layouts 1 and 2 with their moved keys and the conversion of
// region shapes into overlay maps, and a file that cannot be written.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "algorithms/studyarea.h"
#include "framework/base/cnumbers.h"
#include "platform/exception.h"
#include "platform/messageservice.h"
#include "project/mapdefinitions.h"
#include "project/projectsettings.h"
#include "project/quaskodoc.h"
#include "scopedlibraryfolders.h"
#include "testsupport/tempfolder.h"

namespace
{

std::string ReadAll(const std::string& path)
{
  // Binary, so that line ends are compared as they stand in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The settings readers change global state: the study area, the project path and the pointers to
// the current map lists. The fixture copies the first two before a test and puts them back
// afterwards, and clears the pointers, so one test cannot influence the next.
class SettingsFiles : public ::testing::Test
{
protected:
  SettingsFiles()
  {
    // The readers check whether a named folder or table exists, so those that a test expects to be
    // kept are created here.
    m_Folder.Write("Legends/.keep", "");
    m_Folder.Write("Palettes/.keep", "");
    m_Folder.Write("maps/regions.dbf", "table");
    m_Folder.Write("maps/borders.shp", "shape");
  }
  // The body runs before the members are destroyed, so the saved copies and m_Doc still exist at
  // this point.
  ~SettingsFiles() override
  {
    StudyArea = m_StudyArea;
    ProjectPath = m_ProjectPath;
    CurrentRegionMaps = nullptr;
    CurrentOverlayMaps = nullptr;
  }

  // Writes a settings file of the folder and answers its path.
  std::string Settings(const std::string& text, const std::string& name = "project.ini")
  {
    return m_Folder.Write(name, text);
  }

  // Declared first, so the copies are taken before m_Doc is built or a file is read.
  const StudyAreaExtent m_StudyArea = StudyArea;
  const std::string m_ProjectPath = ProjectPath;
  TempFolder m_Folder;
  // Gives the legend and palette folders a known starting value, against which a test can see that
  // a missing folder leaves them unchanged.
  ScopedLibraryFolders m_LibraryFolders{m_Folder / "elsewhere", m_Folder / "elsewhere"};
  ArdentaLib::RecordingMessageService m_Messages;
  // Follows the recorder it refers to, and is therefore undone before the recorder goes.
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
  QuaskoDoc m_Doc;
};

// A layout-3 file as the writer lays it out: two region maps, one overlay
// map, study-area numbers that six significant digits would change.
const char kLayout3[] = "[Quasko]\n"
                        "\n; Version\n"
                        "MajorVersion=Quasko\n"
                        "MinorVersion=3\n"
                        "\n; Extent\n"
                        "Rows=400\n"
                        "Columns=300\n"
                        "Xll=1234567\n"
                        "Yll=155000.25\n"
                        "CellSize=0.1\n"
                        "\n; Database\n"
                        "Database=.\\Project.sqlite\n"
                        "CurrentVersion=2010 Base\n"
                        "\n; Model output\n"
                        "EmissionsDir=.\\Results\\Emissions\n"
                        "\n; Areal subdivisions\n"
                        "NumberOfRegionMaps=2\n"
                        "RegionMapName0=Provinces\n"
                        "RegionMapRaster0=.\\maps\\Provinces.asc\n"
                        "RegionMapLegend0=.\\maps\\regions.dbf\n"
                        "RegionMapIdField0=ID\n"
                        "RegionMapNameField0=NAME\n"
                        "RegionMapLineStyle0=255 0 0 2 1\n"
                        "RegionMapUsedAsOverlay0=0\n"
                        "RegionMapName1=Catchments\n"
                        "RegionMapRaster1=.\\maps\\catchments.asc\n"
                        "RegionMapLegend1=\n"
                        "RegionMapIdField1=\n"
                        "RegionMapNameField1=\n"
                        "RegionMapLineStyle1=0 0 0 1 0\n"
                        "RegionMapUsedAsOverlay1=0\n"
                        "\n"
                        "\n; Overlays\n"
                        "NumberOfOverlayMaps=1\n"
                        "OverlayMapName0=Rivers\n"
                        "OverlayMapShape0=.\\maps\\Rivers.shp\n"
                        "OverlayMapLineStyle0=0 0 255 3 2\n"
                        "OverlayMapUsedAsOverlay0=0\n"
                        "\n"
                        "LegendsDir=.\\Legends\n"
                        "PalettesDir=.\\Palettes\n";

} // namespace

// Reads the file, checks the values in memory and then writes them to a second file in the same
// folder. The same folder matters, because paths are stored relative to the settings file and
// would otherwise come out different.
TEST_F(SettingsFiles, Layout3ReadsAndWritesBackByteForByte)
{
  const std::string path = Settings(kLayout3);
  m_Doc.ReadSettingsFileV3(path);

  EXPECT_EQ(StudyArea.rows, 400);
  // Compared exactly: six significant digits would have turned this into 1234570.
  EXPECT_EQ(StudyArea.xll, 1234567.0);
  EXPECT_EQ(StudyArea.cellSize, 0.1);
  EXPECT_EQ(ProjectPath, path);
  // ".\\Project.sqlite" is taken relative to the folder of the settings file, with the backslash
  // turned into a separator.
  EXPECT_EQ(m_Doc.databasePath, m_Folder / "Project.sqlite");
  EXPECT_EQ(m_Doc.currentVersionName, "2010 Base");
  EXPECT_EQ(m_Doc.emissionsFolder, m_Folder / "Results/Emissions");
  EXPECT_FALSE(std::filesystem::exists(m_Doc.emissionsFolder)) << "made by an open that succeeds, not by the reader";
  ASSERT_EQ(m_Doc.GetRegionMaps().Size(), 2u);
  const QuaskoRegionMapDefinition& provinces = *m_Doc.GetRegionMaps().At(0);
  EXPECT_EQ(provinces.tablePath, m_Folder / "maps/regions.dbf");
  // The style "255 0 0 2 1" holds red, green, blue, width and pen style. Red sits in the lowest
  // byte, so pure red is 255, while the blue of the overlay "0 0 255 3 2" is 255 << 16.
  EXPECT_EQ(provinces.lineColour, 255u);
  EXPECT_EQ(provinces.lineWidth, 2);
  EXPECT_EQ(provinces.penStyle, 1);
  EXPECT_EQ(m_Doc.GetOverlayMaps().At(0)->lineColour, 255u << 16);
  // The globals point to the document's own lists, not to copies, so they are valid only as long
  // as the document.
  EXPECT_EQ(CurrentRegionMaps, &m_Doc.GetRegionMaps());
  EXPECT_EQ(CurrentOverlayMaps, &m_Doc.GetOverlayMaps());
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), m_Folder / "Legends");
  EXPECT_EQ(m_Messages.Count(), 0u);

  const std::string copy = m_Folder / "copy.ini";
  ASSERT_TRUE(m_Doc.WriteSettingsFile(copy));
  EXPECT_EQ(ReadAll(copy), kLayout3);
}

// Leaves out the optional keys and names a legends folder that does not exist, then saves over the
// same file to see which defaults are written out. The second part drops a required key, which
// ends the reading instead of taking a default.
TEST_F(SettingsFiles, DefaultsOfOptionalKeys)
{
  // No emissions folder, legends folder or map catalogue.
  const std::string path = Settings("[Quasko]\nRows=2\nColumns=3\nXll=0\nYll=0\nCellSize=25\nDatabase=p.sqlite\n"
                                    "LegendsDir=.\\NoSuchFolder\n");
  m_Doc.ReadSettingsFileV3(path);
  // Without the key the folder is "Emissions" beside the settings file. The save below then writes
  // it explicitly.
  EXPECT_EQ(m_Doc.emissionsFolder, m_Folder / "Emissions");
  EXPECT_FALSE(std::filesystem::exists(m_Folder / "Emissions")) << "made by an open that succeeds";
  EXPECT_EQ(GvMapLegend::GetLegendsDir(), m_Folder / "elsewhere") << "kept, and no folder browser";
  EXPECT_EQ(m_Doc.currentVersionName, "");

  ASSERT_TRUE(m_Doc.WriteSettingsFile(path));
  const std::string written = ReadAll(path);
  EXPECT_NE(written.find("EmissionsDir=.\\Emissions\n"), std::string::npos);
  EXPECT_NE(written.find("CurrentVersion=\n"), std::string::npos);
  // Without map entries: the blank line after the region maps, the overlay
  // section, one more blank line, the folders.
  EXPECT_NE(written.find("NumberOfRegionMaps=0\n\n\n; Overlays\nNumberOfOverlayMaps=0\n\nLegendsDir="),
            std::string::npos);

  // A required key of the top part missing: the reader's text escapes.
  const std::string broken = Settings("[Quasko]\nColumns=3\n", "broken.ini");
  // Caught by hand because both the text and the file name carried by the exception are checked.
  try
  {
    m_Doc.ReadSettingsFileV3(broken);
    FAIL() << "no error for a missing key";
  }
  catch (const ArdentaLib::FormatException& error)
  {
    EXPECT_STREQ(error.what(), "Incomplete, outdated or damaged settings file. No value for key 'Rows'.\n");
    EXPECT_EQ(error.File(), broken);
  }
}

// Region entry 0 has a short line style and a missing table, entry 1 has no name, entry 2 has
// colours out of range, and the overlay has no shape. Only a missing required key costs the entry;
// the other faults fall back to defaults or are brought into range.
TEST_F(SettingsFiles, BrokenMapEntriesAreSkippedWithTheirMessage)
{
  const std::string path = Settings("[Quasko]\nRows=2\nColumns=3\nXll=0\nYll=0\nCellSize=25\nDatabase=p.sqlite\n"
                                    "NumberOfRegionMaps=3\n"
                                    "RegionMapName0=A\nRegionMapRaster0=a.asc\nRegionMapLineStyle0=255 0 0\n"
                                    "RegionMapLegend0=.\\maps\\missing.dbf\n"
                                    "RegionMapRaster1=b.asc\n"
                                    "RegionMapName2=C\nRegionMapRaster2=c.asc\nRegionMapLineStyle2=511 -1 0 1 0\n"
                                    "RegionMapUsedAsOverlay2=2\n"
                                    "NumberOfOverlayMaps=1\nOverlayMapName0=Rivers\n");
  m_Doc.ReadSettingsFileV3(path);

  ASSERT_EQ(m_Doc.GetRegionMaps().Size(), 2u);
  const QuaskoRegionMapDefinition& a = *m_Doc.GetRegionMaps().At(0);
  // Entry 2 of the file is at place 1 now, since the skipped entry leaves no gap in the list.
  const QuaskoRegionMapDefinition& c = *m_Doc.GetRegionMaps().At(1);
  EXPECT_EQ(a.GetName(), "A");
  EXPECT_EQ(a.tablePath, "") << "a table that does not exist is not kept";
  EXPECT_EQ(a.lineColour, 0u) << "three numbers leave the style alone";
  EXPECT_EQ(a.lineWidth, 1);
  // 511 modulo 256 is 255 and -1 becomes 255 as well, so "511 -1 0" is red and green at full
  // strength.
  EXPECT_EQ(c.lineColour, 255u | 255u << 8) << "each number taken modulo 256";
  EXPECT_FALSE(c.HasOverlayLayer());
  EXPECT_EQ(m_Doc.GetOverlayMaps().Size(), 0u);
  const auto boxes = m_Messages.Boxes();
  // One box for each skipped entry, region maps first. The missing table and the short style are
  // passed over in silence.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Incomplete, outdated or damaged settings file. No value for key 'RegionMapName1'.\n");
  EXPECT_EQ(boxes[1].text, "Incomplete, outdated or damaged settings file. No value for key 'OverlayMapShape0'.\n");

  // The next save numbers what is left from 0.
  ASSERT_TRUE(m_Doc.WriteSettingsFile(path));
  const std::string written = ReadAll(path);
  EXPECT_NE(written.find("NumberOfRegionMaps=2\nRegionMapName0=A\n"), std::string::npos);
  // The path of the missing table was dropped on reading, so saving writes an empty value in its
  // place.
  EXPECT_NE(written.find("RegionMapLegend0=\n"), std::string::npos);
  EXPECT_NE(written.find("RegionMapName1=C\n"), std::string::npos);
}

// The first count is too large for an int and the second is the largest one. In both lists the
// entries present are found by their own numbers, 0 and 5 or 0 and 999999999, so the work does not
// grow with the count.
TEST_F(SettingsFiles, AMapCountFarAboveTheEntriesIsToldOnce)
{
  // A damaged count (found by fuzzing) asked for two billion missing entries,
  // each a read of the file and a message; a gap in the numbering is told
  // once too, and the entries after it are still read.
  const std::string path = Settings("[Quasko]\nRows=2\nColumns=3\nXll=0\nYll=0\nCellSize=25\nDatabase=p.sqlite\n"
                                    "NumberOfRegionMaps=16666666666666\n"
                                    "RegionMapName0=A\nRegionMapRaster0=a.asc\n"
                                    "RegionMapName5=F\nRegionMapRaster5=f.asc\n"
                                    "NumberOfOverlayMaps=2147483647\nOverlayMapName0=Rivers\nOverlayMapShape0=r.shp\n"
                                    "OverlayMapName999999999=Far\nOverlayMapShape999999999=far.shp\n");
  m_Doc.ReadSettingsFileV3(path);

  ASSERT_EQ(m_Doc.GetRegionMaps().Size(), 2u);
  EXPECT_EQ(m_Doc.GetRegionMaps().At(1)->GetName(), "F");
  ASSERT_EQ(m_Doc.GetOverlayMaps().Size(), 2u);
  EXPECT_EQ(m_Doc.GetOverlayMaps().At(1)->name, "Far");
  const auto boxes = m_Messages.Boxes();
  // Only the first missing number of each list is named: 1 is told, while 2 to 4 are passed over.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Incomplete, outdated or damaged settings file. No value for key 'RegionMapName1'.\n");
  EXPECT_EQ(boxes[1].text, "Incomplete, outdated or damaged settings file. No value for key 'OverlayMapName1'.\n");
}

// The text has to be short and still give the same double when read. So 0.1 stays "0.1", while 2/3
// needs sixteen digits.
TEST(SettingsNumbers, ReadBackExactlyAndKeepWhatSixDigitsWrite)
{
  const struct
  {
    double value;
    const char* text;
  } cases[] = {
    {1234567.0, "1234567"}, // "%lg": 1.23457e+06, read back as 1234570
    {1234567.25, "1234567.25"},
    {155000.0, "155000"},
    {0.1, "0.1"},
    {25.0, "25"},
    {-12.5, "-12.5"},
    {1e20, "1e+20"},
    {0.000123456789, "0.000123456789"},
    {2.0 / 3.0, "0.6666666666666666"},
  };
  for (const auto& c : cases)
  {
    const std::string text = FormatSettingsNumber(c.value);
    EXPECT_EQ(text, c.text);
    double read = 0;
    std::size_t pos = 0;
    ASSERT_TRUE(ArdentaLib::ScanDouble(text, pos, read));
    // Exact equality is the point here; a tolerance would hide a lost digit.
    EXPECT_EQ(read, c.value) << text;
  }
}

TEST_F(SettingsFiles, Layout2MovesItsModelInputKeysAndKeepsThePlantTables)
{
  const std::string path = Settings("[Quasko]\nMajorVersion=Quasko\nMinorVersion=2\n"
                                    "Rows=2\nColumns=3\nXll=0\nYll=0\nCellSize=25\n"
                                    "RunoffPits=.\\maps\\pits.asc\nWasteWaterSewerNet=sewer.txt\n"
                                    "WWTPUntreated=.\\tables\\untreated.txt\n"
                                    "Database=p.sqlite\n");
  // Set by hand, because the test calls the layout 2 reader directly.
  m_Doc.minorVersion = 2;
  m_Doc.ReadSettingsFileV2(path);

  // The value of the old key RunoffPits ends up in the global parameter kGullyHolesInput, with its
  // path already resolved.
  const QuaskoParameter* pits = m_Doc.FindGlobalParameter(kGullyHolesInput);
  EXPECT_EQ(QuaskoParameter::GetPath(*pits), m_Folder / "maps/pits.asc");
  // Taking over a value from the file must not count as a change by the user.
  EXPECT_FALSE(pits->IsChanged());
  EXPECT_EQ(QuaskoParameter::GetPath(*m_Doc.FindGlobalParameter(kSewerNetworkWasteInput)), m_Folder / "sewer.txt");
  EXPECT_EQ(QuaskoParameter::GetPath(*m_Doc.FindParameter(kWwtpUntreatedOldInput)), m_Folder / "tables/untreated.txt");
  EXPECT_TRUE(QuaskoParameter::GetPath(*m_Doc.FindParameter(kWwtpEfficiencyOldInput)).empty());
  // One of the old tables is enough; the efficiency table is empty here.
  EXPECT_TRUE(m_Doc.UsesOldWwtpTables());

  // Saved as layout 3: the moved keys go to the database, except the plant
  // tables, which stay under their old keys.
  ASSERT_TRUE(m_Doc.WriteSettingsFile(path));
  const std::string written = ReadAll(path);
  // The writer puts out layout 3 even though the document was read as layout 2.
  EXPECT_NE(written.find("MinorVersion=3\n"), std::string::npos);
  EXPECT_EQ(written.find("RunoffPits"), std::string::npos);
  EXPECT_EQ(written.find("WasteWaterSewerNet"), std::string::npos);
  EXPECT_NE(written.find("EmissionsDir=.\\Emissions\nWWTPUntreated=.\\tables\\untreated.txt\n\n; Areal"),
            std::string::npos);
  // An old plant key without a value is left out instead of being written empty.
  EXPECT_EQ(written.find("WWTPEfficiency"), std::string::npos);

  // Opened again in layout 3: the old tables are still named, and used while
  // the current plant inputs are empty.
  QuaskoDoc reopened;
  reopened.minorVersion = 3;
  reopened.ReadSettingsFileV3(path);
  EXPECT_EQ(QuaskoParameter::GetPath(*reopened.FindParameter(kWwtpUntreatedOldInput)),
            m_Folder / "tables/untreated.txt");
  EXPECT_TRUE(QuaskoParameter::GetPath(*reopened.FindGlobalParameter(kGullyHolesInput)).empty())
    << "layout 3 takes its model inputs from the database";
  EXPECT_TRUE(reopened.UsesOldWwtpTables());
  // Naming a current plant input switches the old tables off, although their paths are still set.
  reopened.SetParameterText(kWwtpDataInput, "data.dbf", true);
  EXPECT_FALSE(reopened.UsesOldWwtpTables());
}

// In layout 1 a region map could carry a shape of its own. Reading keeps it on the region map, and
// the separate conversion then moves it to a new overlay map. Map P has a shape that exists, Q one
// that does not, so only P is split.
TEST_F(SettingsFiles, Layout1RegionShapesBecomeOverlayMaps)
{
  const std::string path = Settings("[Quasko]\nRows=2\nColumns=3\nXll=0\nYll=0\nCellSize=25\nDatabase=p.sqlite\n"
                                    "NumberOfRegionMaps=2\n"
                                    "RegionMapName0=P\nRegionMapRaster0=p.asc\nRegionMapLineStyle0=0 128 0 3 2\n"
                                    "RegionMapShape0=.\\maps\\borders.shp\n"
                                    "RegionMapName1=Q\nRegionMapRaster1=q.asc\nRegionMapShape1=.\\maps\\none.shp\n"
                                    "NumberOfOverlayMaps=1\nOverlayMapName0=Ignored\nOverlayMapShape0=x.shp\n");
  m_Doc.ReadSettingsFileV1(path);
  EXPECT_EQ(m_Doc.GetOverlayMaps().Size(), 0u) << "layout 1 has no overlay maps";
  // The layout 1 reader leaves this pointer null. The conversion sets it, as the last check shows.
  EXPECT_EQ(CurrentOverlayMaps, nullptr);
  EXPECT_EQ(m_Doc.GetRegionMaps().At(0)->GetShape(), m_Folder / "maps/borders.shp");
  EXPECT_EQ(m_Doc.GetRegionMaps().At(1)->GetShape(), "") << "a shape that does not exist is not kept";

  m_Doc.ConvertRegionShapesToOverlayMaps();
  const QuaskoRegionMapDefinition& p = *m_Doc.GetRegionMaps().At(0);
  // The overlay takes over the plain name P, and the region map is marked as the raster half. Q
  // has no shape to give away and keeps its name.
  EXPECT_EQ(p.GetName(), "P - raster");
  EXPECT_EQ(p.GetShape(), "");
  EXPECT_EQ(m_Doc.GetRegionMaps().At(1)->GetName(), "Q");
  ASSERT_EQ(m_Doc.GetOverlayMaps().Size(), 1u);
  const QuaskoOverlayMapDefinition& overlay = *m_Doc.GetOverlayMaps().At(0);
  EXPECT_EQ(overlay.name, "P");
  EXPECT_EQ(overlay.shapePath, m_Folder / "maps/borders.shp");
  // The style "0 128 0 3 2" goes along with the shape: green is the second byte, so the colour is
  // 128 << 8, with width 3 and pen style 2.
  EXPECT_EQ(overlay.lineColour, 128u << 8);
  EXPECT_EQ(overlay.lineWidth, 3);
  EXPECT_EQ(overlay.penStyle, 2);
  EXPECT_EQ(CurrentOverlayMaps, &m_Doc.GetOverlayMaps());
}

TEST_F(SettingsFiles, AFileThatCannotBeWrittenIsReported)
{
  // The folder "missing" is never created, so the file cannot be opened for writing. The writer
  // answers false and shows one box that names the path.
  const std::string path = m_Folder / "missing/project.ini";
  EXPECT_FALSE(m_Doc.WriteSettingsFile(path));
  ASSERT_EQ(m_Messages.Count(), 1u);
  EXPECT_NE(m_Messages.Last().text.find(path), std::string::npos);
  EXPECT_EQ(m_Messages.Last().caption, "Error: Cannot create file");
}

// Uses a document of its own in an inner block, so that it is destroyed while the test goes on.
// Its destruction has to reset both globals, or they would point into freed lists.
TEST_F(SettingsFiles, MapListsAreForgottenWithTheirDocument)
{
  const std::string path = Settings(kLayout3);
  {
    QuaskoDoc doc;
    doc.ReadSettingsFileV3(path);
    EXPECT_EQ(CurrentRegionMaps, &doc.GetRegionMaps());
  }
  EXPECT_EQ(CurrentRegionMaps, nullptr);
  EXPECT_EQ(CurrentOverlayMaps, nullptr);
}
