// The gross-emission document: opening and saving its projects with their
// own settings layouts, and computing a source's gross emission, the only
// file it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "computefixture.h"
#include "demoproject.h"
#include "testsupport/filecontent.h"
#include "grossemissionproject.h"
#include "modelcore/gridfile.h"
#include "project/diffusesource.h"
#include "project/dorvikdoc.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"
#include "project/version.h"
#include "project/sector.h"
#include "testsupport/folderlisting.h"
#include "testsupport/recordingscopes.h"

using namespace computetest;

namespace
{

using GrossEmissionOpening = GrossEmissionProject;

using GrossEmissionComputation = ComputeProjectOf<DorvikDoc>;

} // namespace

// ---- opening and saving ------------------------------------------------------------------

TEST_F(GrossEmissionOpening, OpensWithoutGlobalParametersOrModelInputs)
{
  auto doc = Open();
  // Opening is expected to be silent: the project has neither global parameters nor model inputs,
  // and neither absence may raise a message.
  EXPECT_EQ(m_Messages.Count(), 0u);
  // The vectors are compared whole, so an extra, missing or reordered call fails. The combos are
  // filled after the wait cursor has ended.
  EXPECT_EQ(m_Frame.calls,
            (std::vector<std::string>{"BeginWaitCursor", "EndWaitCursor", "FillRegionMapCombo", "FillUnitCombo",
                                      "FillOutputMapCombo", "FillLevelCombo", "FillVersionCombo"}));
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(doc->GetCurrentVersion(), nullptr);
  EXPECT_EQ(doc->GetCurrentVersion()->GetName(), "Base");
  EXPECT_EQ(doc->majorVersion, "TulmorA");
  EXPECT_EQ(doc->minorVersion, 2);
  // Parameters() must still be callable in the unloaded state and give an empty collection.
  EXPECT_FALSE(doc->GetGlobalParameters().IsLoaded());
  EXPECT_TRUE(doc->GetGlobalParameters().Parameters().empty());
  // StudyArea is a global that opening the document sets, not a member of the document.
  EXPECT_EQ(StudyArea.columns, 3);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(GrossEmissionOpening, FilesOfOtherLayoutsOrMissingFilesFailWithTheirMessage)
{
  // An empty text stands for a file that is not written at all. In the second case the file has no
  // MinorVersion line, and the message reports the absent number as 0.
  const struct
  {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
    {"layout3.ini", SettingsText(3, "Base"),
     "No conversion available for this file.\nFile '" + (m_Folder / "layout3.ini") +
       "' has version:\n\n\tMajorVersion=TulmorA\n\tMinorVersion=3\nCurrent file version is:\n\n"
       "\tMajorVersion=TulmorA\n\tMinorVersion=2\n\n"},
    {"nominor.ini", "[Quasko]\nMajorVersion=TulmorA\n",
     "No conversion available for this file.\nFile '" + (m_Folder / "nominor.ini") +
       "' has version:\n\n\tMajorVersion=TulmorA\n\tMinorVersion=0\nCurrent file version is:\n\n"
       "\tMajorVersion=TulmorA\n\tMinorVersion=2\n\n"},
    {"missing.ini", "", "Cannot open the file " + (m_Folder / "missing.ini")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Both branches give a path in the temporary folder, but only Write creates the file, so the
    // last case opens a path where nothing exists.
    const std::string path = c.text.empty() ? m_Folder / c.name : m_Folder.Write(c.name, c.text);
    // Both recorders belong to the fixture and outlive a case, so they are emptied here for the
    // exact counts below to cover this open alone.
    m_Messages.Clear();
    m_Frame.calls.clear();
    // A fresh document for each case, so that the empty version list checked below can't be
    // influenced by an earlier open.
    DorvikDoc doc;
    doc.SetMainFrame(&m_Frame);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    // Last() is read next, so the case stops here unless exactly one message arrived.
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().text, c.message);
    EXPECT_TRUE(doc.GetVersions().empty()) << "the database is not opened";
    // A failed open must still end the wait cursor it began, and it must not fill any combo.
    EXPECT_EQ(m_Frame.calls, (std::vector<std::string>{"BeginWaitCursor", "EndWaitCursor"}));
  }
}

TEST_F(GrossEmissionOpening, SavesLayout2WithOneBlankLineBeforeTheOverlaysAndCommitsPendingEdits)
{
  // A layout-1 project with two region maps, one with a shape file.
  m_Folder.Write("maps/borders.shp", "shape");
  // The input leaves out what layout 2 adds, such as SaveGeneration, the legend and line style
  // keys and the overlays. The saved text below therefore shows the values that take their place.
  m_Folder.Write("project.ini", "[Quasko]\nMajorVersion=TulmorA\nMinorVersion=1\nRows=2\nColumns=3\nXll=0\n"
                                "Yll=0\nCellSize=10\nDatabase=project.db\nCurrentVersion=Base\nEmissionsDir=out\n"
                                "NumberOfRegionMaps=2\nRegionMapName0=P\nRegionMapRaster0=p.asc\n"
                                "RegionMapShape0=maps\\borders.shp\nRegionMapName1=Q\nRegionMapRaster1=q.asc\n");
  DorvikDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(m_Settings)) << m_Messages.Last().text;
  // A form view holding a half-typed name hands it over when asked.
  QuaskoSector* sector = doc.AddSector("Traffic", &doc.GetRootSector());
  // The slot runs inside OnSaveDocument. The rename has to happen before the sectors are written,
  // otherwise the database would keep "Traffic" and the query at the end would fail.
  doc.SignalCommitEdits().connect([sector] { sector->SetName("Road traffic"); });
  // Sets the flag explicitly, so that the check after saving proves that the save cleared it.
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnSaveDocument(m_Settings));
  EXPECT_FALSE(doc.IsModified());

  // The whole file is compared, which fixes key order, blank lines and defaults. Region map P had
  // both a raster and a shape, so it is split: the raster stays region map 0 as "P - raster", and
  // the shape becomes overlay 0 under the plain name P. Q has only a raster and keeps its name.
  // Paths come back relative, with a leading ".\".
  EXPECT_EQ(ReadFileContent(m_Settings), "[Quasko]\n"
                                         "\n; Version\n"
                                         "MajorVersion=TulmorA\n"
                                         "MinorVersion=2\n"
                                         "\n; Extent\n"
                                         "Rows=2\nColumns=3\nXll=0\nYll=0\nCellSize=10\n"
                                         "\n; Database\n"
                                         "Database=.\\project.db\n"
                                         "CurrentVersion=Base\n"
                                         "SaveGeneration=1\n"
                                         "\n; Model output\n"
                                         "EmissionsDir=.\\out\n"
                                         "\n; Areal subdivisions\n"
                                         "NumberOfRegionMaps=2\n"
                                         "RegionMapName0=P - raster\n"
                                         "RegionMapRaster0=.\\p.asc\n"
                                         "RegionMapLegend0=\n"
                                         "RegionMapIdField0=\n"
                                         "RegionMapNameField0=\n"
                                         "RegionMapLineStyle0=0 0 0 1 0\n"
                                         "RegionMapUsedAsOverlay0=0\n"
                                         "RegionMapName1=Q\n"
                                         "RegionMapRaster1=.\\q.asc\n"
                                         "RegionMapLegend1=\n"
                                         "RegionMapIdField1=\n"
                                         "RegionMapNameField1=\n"
                                         "RegionMapLineStyle1=0 0 0 1 0\n"
                                         "RegionMapUsedAsOverlay1=0\n"
                                         "\n; Overlays\n"
                                         "NumberOfOverlayMaps=1\n"
                                         "OverlayMapName0=P\n"
                                         "OverlayMapShape0=.\\maps\\borders.shp\n"
                                         "OverlayMapLineStyle0=0 0 0 1 0\n"
                                         "OverlayMapUsedAsOverlay0=0\n"
                                         "\n"
                                         "LegendsDir=.\\Legends\n"
                                         "PalettesDir=.\\Palettes\n");
  // Reads the table itself rather than the document, so it proves that the committed name reached
  // the database and not just memory.
  EXPECT_EQ(Rows(R"(SELECT "NAME" FROM "SECTOR")"), std::vector<std::string>{"Road traffic"});
}

// ---- computing ----------------------------------------------------------------------------

TEST_F(GrossEmissionComputation, ANumberFactorIsTheTotalSpreadOverTheVariable)
{
  // The variable's data cells sum to 20; a cell holding 0 is a data cell.
  QuaskoDiffuseSource* roofs = Diffuse("Roofs", Variable("Population", {1, 2, -1, 4, 0, 13}), m_Copper, 5.0);
  const std::string folder = Folder(roofs, m_Copper);
  // The folder is made by hand, before any computation, so that the earlier copy can be placed in
  // it.
  std::filesystem::create_directories(folder);
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the computation starts.
  std::ofstream(folder + "1_grossemission.bin.asc") << "earlier copy";

  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(roofs, m_Copper));
  EXPECT_EQ(m_Service.Count(), 0u);
  // Each cell is 5 * value / 20: the value 1 gives 0.25 and 13 gives 3.25. Cell (0, 2) is not
  // listed because its -1 is nodata, while the 0 in (1, 1) yields a written 0.
  ExpectCells(folder + "1_grossemission.bin",
              {{{0, 0}, 0.25f}, {{0, 1}, 0.5f}, {{1, 0}, 1.0f}, {{1, 1}, 0.0f}, {{1, 2}, 3.25f}});
  EXPECT_EQ(quasko::LoadBinaryGrid(folder + "1_grossemission.bin")->Kind(), quasko::kDenseGrid);
  // Without the ASCII flag an earlier copy stays as it was.
  EXPECT_EQ(SortedListing(folder), (std::vector<std::string>{"1_grossemission.bin", "1_grossemission.bin.asc"}));
  EXPECT_EQ(ReadFileContent(folder + "1_grossemission.bin.asc"), "earlier copy");

  m_Doc.writeAsciiCopies = 1;
  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(roofs, m_Copper));
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with "ncols" and the earlier copy was replaced.
  EXPECT_EQ(ReadFileContent(folder + "1_grossemission.bin.asc").rfind("ncols", 0), 0u);
  EXPECT_EQ(SortedListing(folder).size(), 2u);
}

TEST_F(GrossEmissionComputation, AFactorRasterIsTheGrossEmissionOrItsTotalSpreadAsRasterTimesVariable)
{
  // The data cells sum to 15; the -9999 in row 1, column 2 is nodata.
  const QuaskoEmissionFactor raster = FactorRaster("1 2 3\n4 5 -9999\n");
  QuaskoDiffuseSource* alone = Diffuse("Alone", nullptr, m_Copper, 0);
  // Replaces the number 0 given to Diffuse. With no variable to spread over, the raster's cells
  // are expected unchanged.
  alone->SetEmissionFactor(raster, m_Copper);
  QuaskoDiffuseSource* spread = Diffuse("Spread", Variable("Population", {1, 2, -1, 4, 0, 6}), m_Copper, 0);
  spread->SetEmissionFactor(raster, m_Copper);

  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(alone, m_Copper));
  ExpectCells(File(alone, m_Copper, "1_grossemission.bin"),
              {{{0, 0}, 1}, {{0, 1}, 2}, {{0, 2}, 3}, {{1, 0}, 4}, {{1, 1}, 5}});
  // Raster times variable is 1, 4, 16 and 0 where both have data; the
  // raster's total 15 is spread in those proportions.
  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(spread, m_Copper));
  // The products sum to 21, so a cell is 15 * product / 21; for the product 16 that is 240 / 21.
  // Cells (0, 2) and (1, 2) drop out because one of the two grids has nodata there.
  ExpectCells(File(spread, m_Copper, "1_grossemission.bin"),
              {{{0, 0}, 15.0f / 21}, {{0, 1}, 60.0f / 21}, {{1, 0}, 240.0f / 21}, {{1, 1}, 0}});
  // The 3 in raster cell (0, 2) has no variable under it, yet it counts in the total: it is
  // redistributed over the other cells, not lost.
  EXPECT_NEAR(Sum(CellsOf(File(spread, m_Copper, "1_grossemission.bin"))), 15.0, 1e-5);
}

TEST_F(GrossEmissionComputation, NothingIsWrittenWithoutATotalToSpreadOrAGridToSpreadItOver)
{
  // Collects the raster reader's messages, which are counted apart from those reaching m_Service.
  RecordingReporter reporter;
  QuaskoEmissionFactor emptyPath;
  emptyPath.kind = QuaskoEmissionFactor::kRaster;
  // Its parameters are stored for zinc, so a computation for copper finds none.
  QuaskoDiffuseSource* noParameters = Diffuse("No parameters", Variable("Population", {1, 1, 1, 1, 1, 1}), m_Zinc, 1);
  QuaskoDiffuseSource* noVariable = Diffuse("No variable", nullptr, m_Copper, 5);
  QuaskoDiffuseSource* noRaster = Diffuse("No raster", nullptr, m_Copper, 0);
  noRaster->SetEmissionFactor(emptyPath, m_Copper);
  QuaskoDiffuseSource* zeroGrid = Diffuse("Zero grid", Variable("Empty", {0, -1, 0, 0, 0, 0}), m_Copper, 5);
  QuaskoEmissionFactor otherKind;
  otherKind.kind = 2;
  QuaskoDiffuseSource* unknownKind = Diffuse("Other kind", Variable("Area", {1, 1, 1, 1, 1, 1}), m_Copper, 0);
  unknownKind->SetEmissionFactor(otherKind, m_Copper);

  for (QuaskoDiffuseSource* source : {noParameters, noVariable, noRaster, zeroGrid, unknownKind})
  {
    SCOPED_TRACE(source->GetName());
    EXPECT_FALSE(m_Doc.ComputeDiffuseSource(source, m_Copper));
    // Even the folder must not appear, so it may be created only once there is a grid to write.
    EXPECT_FALSE(std::filesystem::exists(Folder(source, m_Copper)));
  }
  // Of the five sources, only the empty raster path and the zero grid produce a message; the other
  // three return false silently.
  EXPECT_EQ(reporter.messages.size(), 1u) << "the raster reader's message for the empty path";
  // A total cannot be spread over a grid summing to 0: no infinities, a
  // message naming the source.
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text, "'Zero grid': the emission of 'Cu' cannot be spread, the grid it is spread over "
                                   "sums to 0");

  // A total of 0 over it is zeros.
  zeroGrid->SetEmissionFactor(QuaskoEmissionFactor(), m_Copper);
  ASSERT_TRUE(m_Doc.ComputeDiffuseSource(zeroGrid, m_Copper));
  // With a total of 0 the zero sum is no obstacle, and the data cells get 0. Cell (0, 1) is nodata
  // in the variable and stays so.
  ExpectCells(File(zeroGrid, m_Copper, "1_grossemission.bin"),
              {{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{1, 2}, 0}, {{0, 2}, 0}});

  // A folder that cannot be made fails the write, with its message.
  m_Service.Clear();
  // The emissions folder now names an ordinary file, so no folder can be created beneath it.
  m_Doc.emissionsFolder = m_Temp.Write("a file", "");
  EXPECT_FALSE(m_Doc.ComputeDiffuseSource(zeroGrid, m_Copper));
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text.rfind("Failed to write file: \n", 0), 0u);
}

TEST_F(GrossEmissionComputation, PointSourcesPlaceTheirDirectDischargesDense)
{
  QuaskoSector* plants = m_Doc.AddSector("Plants", m_Households);
  QuaskoPointSource* source = m_Doc.AddPointSource("Works", plants);
  // The arguments after the source are discharge type, x and y. Row 0 is the upper one, so y = 15
  // falls in row 0 and y = 5 in row 1.
  Sample(source, 0, 5, 15, m_Copper, 1.5); // row 0, column 0
  Sample(source, 0, 9, 11, m_Copper, 2.5); // the same cell
  Sample(source, 1, 15, 5, m_Copper, 7.0); // discharges into a sewer: not here
  Sample(source, 0, 35, 5, m_Copper, 9.0); // outside the study area
  Sample(source, 0, 25, 5, m_Copper, 0.0); // a cell holding 0 is nodata
  Sample(source, 0, 15, 5, m_Zinc, 3.0);   // another substance
  // A sample point without a substance must be passed over without disturbing the others.
  Sample(source, 0, 15, 15, nullptr, 0.0); // no emission at all

  ASSERT_TRUE(m_Doc.ComputePointSource(source, m_Copper));
  const std::string file = File(source, m_Copper, "1_grossemission.bin");
  // The two samples in the cell add up: 1.5 + 2.5 = 4. Any other sample slipping through would
  // show up as an extra cell or a larger value.
  ExpectCells(file, {{{0, 0}, 4.0f}});
  EXPECT_EQ(quasko::LoadBinaryGrid(file)->Kind(), quasko::kDenseGrid);
  // Skipped points, including the one outside the study area, raise no message.
  EXPECT_EQ(m_Service.Count(), 0u);

  // Nothing of the substance: an all-nodata grid is still written.
  QuaskoPointSource* quiet = m_Doc.AddPointSource("Quiet", plants);
  Sample(quiet, 1, 5, 5, m_Copper, 1.0);
  // Unlike a diffuse source with nothing to spread, a point source without a matching discharge
  // succeeds and leaves a file.
  ASSERT_TRUE(m_Doc.ComputePointSource(quiet, m_Copper));
  ExpectCells(File(quiet, m_Copper, "1_grossemission.bin"), {});
}

TEST(GrossEmissionRun, TheDemoProjectsSourcesWriteTheirGrossEmissionOnly)
{
  // The demo project's data opened as a gross-emission project.
  TempFolder folder;
  const std::string settings = CopyDemoProject(folder);
  ASSERT_FALSE(settings.empty());
  std::string text = ReadFileContent(settings);
  // The counts 19 and 14 are the lengths of the searched strings and must change with them. If a
  // string is not found, replace throws and the test fails instead of opening an unconverted
  // project.
  text.replace(text.find("MajorVersion=Quasko"), 19, "MajorVersion=TulmorA");
  text.replace(text.find("MinorVersion=3"), 14, "MinorVersion=2");
  // Binary mode keeps the line ends as they are, and the temporary stream closes before the
  // document opens the file.
  std::ofstream(settings, std::ios::binary) << text;
  const ScopedStudyArea area(StudyArea);
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  // Declared after the folder and the message scope, so it is destroyed before them, while its
  // files and the message service still exist.
  DorvikDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(settings)) << messages.Last().text;

  SilentProgress progress;
  // A run count of 0 would leave the loops below with nothing to prove.
  ASSERT_GT(RunEverySubstance(doc, progress), 0);
  EXPECT_TRUE(progress.finished);
  const std::vector<QuaskoSubstance*> substances = AllSubstances(doc);
  EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;

  // A number factor is the source's total; a point source's gross emission
  // is what its sample points discharge straight into the water.
  int totals = 0;
  for (QuaskoDiffuseSource* source : DiffuseSourcesBelow(doc.GetRootSector()))
    for (QuaskoSubstance* substance : substances)
    {
      SCOPED_TRACE(source->GetName() + " " + substance->GetSymbol());
      QuaskoEmissionParameters parameters;
      std::string out;
      doc.MakeNodeDataPath(nullptr, out, source, substance);
      if (!source->GetEmissionParameters(substance, parameters))
      {
        // A source without parameters for the substance must not even get a folder.
        EXPECT_FALSE(std::filesystem::exists(out));
        continue;
      }
      // The exact listing shows that no other result is left beside the gross emission. File names
      // are appended to out directly, so it must already end in a separator.
      ASSERT_EQ(SortedListing(out), std::vector<std::string>{"1_grossemission.bin"});
      const QuaskoEmissionFactor factor = parameters.GetFactors();
      if (factor.kind == QuaskoEmissionFactor::kNumber)
      {
        // The tolerance is relative because the cells are stored as floats: a total of 200 may be
        // off by 0.02.
        EXPECT_NEAR(Sum(CellsOf(out + "1_grossemission.bin")), factor.number, 1e-4 * factor.number);
        ++totals;
      }
    }
  // Raster factors are not compared above, so this makes sure that at least three number factors
  // really were.
  EXPECT_GE(totals, 3);
  for (QuaskoPointSource* source : PointSourcesBelow(doc.GetRootSector()))
    for (QuaskoSubstance* substance : substances)
    {
      SCOPED_TRACE(source->GetName() + " " + substance->GetSymbol());
      double direct = 0.0;
      for (const QuaskoSamplePoint* point : source->GetSamplePoints())
      {
        QuaskoPointEmission emission;
        // Recomputes the expected sum from the sample points, using the same two conditions as the
        // computation: discharge type 0 and an emission of this substance.
        if (point->GetDischargeType() == 0 && point->GetPointEmission(substance, emission))
          direct += emission.GetMeasurement();
      }
      std::string out;
      doc.MakeNodeDataPath(nullptr, out, source, substance);
      // Without a direct discharge both the expected value and the tolerance are 0, so the file
      // must exist and sum to exactly 0.
      EXPECT_NEAR(Sum(CellsOf(out + "1_grossemission.bin")), direct, 1e-4 * direct);
    }
}
