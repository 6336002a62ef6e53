// The ASCII export of outputs: the gross and net emission summed per
// substance and main sector, per substance, and per summed group, written
// only where they hold data, below the chosen folder only.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "exportproject.h"
#include "modelcore/asciigrid.h"

using namespace exporttest;

namespace
{

namespace fs = std::filesystem;

const std::string kGross = "3_grossemissionwater.bin.asc";
const std::string kNet = "27_netEmission.bin.asc";

// Every file below the folder, by its path relative to it.
std::set<std::string> FilesBelow(const std::string& folder)
{
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

// The cells of an ASCII grid, row-major.
Cells CellsOf(const std::string& path)
{
  std::unique_ptr<quasko::Grid<float>> grid;
  EXPECT_TRUE(quasko::ReadAsciiFloatGrid(path, grid, quasko::kDenseGrid)) << path;
  Cells cells;
  for (int r = 0; grid && r < grid->Rows(); ++r)
    for (int c = 0; c < grid->Columns(); ++c)
      cells.push_back(grid->Get(quasko::GridLocation(r, c)));
  return cells;
}

class AsciiExport : public ExportProject
{
protected:
  std::string Exported() const { return m_Temp / "export"; }
};

} // namespace

TEST_F(AsciiExport, SumsPerSubstanceSectorAndSummedGroupHoldingData)
{
  // Two N sources of the households, one cell cancelling out to exactly 0;
  // P only in one cell; Cu (a group that is not summed) only at the plant.
  QuaskoDiffuseSource* kitchens = m_Doc.NewDiffuseSource("Kitchens", m_Toilets->GetParent());
  WriteDense(m_Toilets, m_N, kGrossEmissionWaterOutput, {1, 2, kNoData, 4, 0.5f, -1});
  WriteDense(kitchens, m_N, kGrossEmissionWaterOutput, {1, kNoData, kNoData, kNoData, kNoData, 1});
  WriteDense(m_Toilets, m_N, kNetEmissionOutput, Cells(6, 0.25f));
  WriteSparse(m_Toilets, m_P, kGrossEmissionWaterOutput, {{{0, 0}, 10.0f}});
  WriteSparse(m_Plant, m_Cu, kNetEmissionOutput, {{{1, 2}, 3.0f}});

  ASSERT_TRUE(m_Doc.OnExportFolder(Exported()));
  EXPECT_EQ(m_Service.Count(), 0u);
  EXPECT_EQ(FilesBelow(Exported()),
            (std::set<std::string>{"N/Households/" + kGross, "N/Households/" + kNet, "N/" + kGross, "N/" + kNet,
                                   "P/Households/" + kGross, "P/" + kGross, "Nutrients/" + kGross, "Nutrients/" + kNet,
                                   "Nutrients/Households/" + kGross, "Nutrients/Households/" + kNet,
                                   "Cu/Industry/" + kNet, "Cu/" + kNet}))
    << "no folder for sectors without results, none for the group that is not summed";

  // Nodata is 0: the cell without results and the one summing to 0 read the same.
  EXPECT_EQ(ReadFile(Exported() + "/N/Households/" + kGross),
            "ncols\t3\nnrows\t2\nxllcorner\t0.000000\nyllcorner\t0.000000\ncellsize\t10.000000\n"
            "NODATA_value\t0.000000\n2.000000 2.000000 0.000000\n4.000000 0.500000 0.000000\n");
  EXPECT_EQ(CellsOf(Exported() + "/Nutrients/" + kGross), (Cells{12, 2, 0, 4, 0.5f, 0})) << "N + P cell by cell";
  EXPECT_EQ(CellsOf(Exported() + "/Nutrients/Households/" + kNet), Cells(6, 0.25f));
  EXPECT_EQ(CellsOf(Exported() + "/Cu/" + kNet), (Cells{0, 0, 0, 0, 0, 3}));
  EXPECT_FALSE(m_Doc.OnUpdateExportFolder()) << "the command stays disabled";
}

TEST_F(AsciiExport, WithoutResultsOnlyTheChosenFolderIsMade)
{
  ASSERT_TRUE(m_Doc.OnExportFolder(Exported() + "/new/level"));
  EXPECT_TRUE(fs::is_directory(Exported() + "/new/level"));
  EXPECT_TRUE(fs::is_empty(Exported() + "/new/level"));
}

TEST_F(AsciiExport, NamesBecomeSafeComponentsBelowTheChosenFolder)
{
  m_N->SetSymbol("..");
  m_Households->SetName("../..");
  m_Nutrients->SetName("/tmp");
  WriteDense(m_Toilets, m_N, kNetEmissionOutput, Cells(6, 1.0f));

  ASSERT_TRUE(m_Doc.OnExportFolder(Exported()));
  EXPECT_EQ(FilesBelow(Exported()), (std::set<std::string>{"%2E%2E/..%2F../" + kNet, "%2E%2E/" + kNet, "%2Ftmp/" + kNet,
                                                           "%2Ftmp/..%2F../" + kNet}));
  EXPECT_EQ(FilesBelow(m_Temp.Path().string()).size(), 5u) << "the result itself and the four exported grids";
}

TEST_F(AsciiExport, AnOutputOfAnotherExtentEndsTheExportWithTheExtentMessage)
{
  WriteDense(m_Toilets, m_N, kGrossEmissionWaterOutput, Cells(9, 1.0f), 3, 3);

  EXPECT_FALSE(m_Doc.OnExportFolder(Exported()));
  ASSERT_EQ(m_Service.Count(), 1u);
  EXPECT_EQ(m_Service.Last().text, "The extent of some input grid differs from the extent of the study area");
  EXPECT_TRUE(fs::is_empty(Exported()));
}
