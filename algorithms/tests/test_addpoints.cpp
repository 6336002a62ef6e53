/*
 * Runs "Add point values" on small GeoPackages and checks the grid it returns or the exception it
 * throws. Each test first installs kArea through ScopedStudyArea, because the extent decides which
 * cell a point falls in, and writes its layers into a TempFolder before calling Compute.
 */
#include <gtest/gtest.h>

#include "algorithms/quaskoalgorithm.h"
#include "algorithmtestutil.h"
#include "gridtestutil.h"
#include "modelcore/exceptions.h"

using Rows = std::vector<std::vector<float>>;

namespace
{

// 2 x 3 cells of size 10 with the lower-left corner at (100, 200).
const StudyAreaExtent kArea{2, 3, 100.0, 200.0, 10.0};

std::unique_ptr<QuaskoAlgorithm> AddPointValues(const QuaskoPath& path, const std::string& layer,
                                                const std::string& field)
{
  return AlgorithmWith("Add point values", {{"FilePath", path}}, {{"Layer", layer}, {"Field", field}});
}

} // namespace

TEST(AddPointValues, AddsEachPointToItsCell)
{
  ScopedStudyArea area(kArea);
  TempFolder folder;
  // Rows count down from the upper edge at y = 200 + 2 * 10 = 220. The point (105, 205) is in
  // column (105 - 100) / 10 = 0.5, so 0, and row (220 - 205) / 10 = 1.5, so 1. At y = 200 the row
  // would be 2, one past the last. The value 100 marks features that must be skipped, so that
  // counting one by mistake shows in the sums.
  const auto path = WriteVectorLayer(folder, "wells.gpkg", "wells",
                                     {
                                       {"POINT (105 205)", 3},      // row 1, column 0
                                       {"POINT (109 209)", 4},      // the same cell
                                       {"POINT Z (115 205 7)", -3}, // row 1, column 1
                                       {"POINT (111 201)", 3},      // back to 0
                                       {"POINT (125 220)", 5},      // on the upper edge: row 0
                                       {"POINT (125 200)", 100},    // on the lower edge: outside
                                       {"POINT (99 210)", 100},     // left of the area
                                       {"POINT EMPTY", 100},        // no position
                                       {"LINESTRING (101 201,129 219)", 100},
                                       {"", 100},
                                     },
                                     OFTInteger);
  const std::unique_ptr<quasko::Grid<float>> grid = AddPointValues(path, "wells", "VALUE")->Compute();
  ASSERT_NE(grid, nullptr);
  // Nodata is 0, the same value as a cell without points and as the cell where -3 and 3 cancel
  // out.
  EXPECT_EQ(grid->NoData(), 0.0f);
  EXPECT_EQ(GridRows(*grid), (Rows{{0, 0, 5}, {7, 0, 0}}));
}

TEST(AddPointValues, FieldIsCheckedAtTheFirstPointInside)
{
  ScopedStudyArea area(kArea);
  TempFolder folder;
  const auto outside = WriteVectorLayer(folder, "outside.gpkg", "wells", {{"POINT (50 50)", 1}});
  const auto inside = WriteVectorLayer(folder, "inside.gpkg", "wells", {{"POINT (105 205)", 1.5}});
  const auto named = WriteVectorLayer(folder, "named.gpkg", "wells", {{"POINT (105 205)", 1}}, OFTString);

  // The field does not exist, yet no exception is expected: the only point lies outside the area,
  // so its field is not looked up.
  const std::unique_ptr<quasko::Grid<float>> grid = AddPointValues(outside, "wells", "MISSING")->Compute();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GridRows(*grid), Rows(2, std::vector<float>(3, 0.0f)));

  EXPECT_THROW(AddPointValues(inside, "wells", "MISSING")->Compute(), quasko::InvalidFieldException);
  // The layer's field is "VALUE"; the name must match in case as well.
  EXPECT_THROW(AddPointValues(inside, "wells", "value")->Compute(), quasko::InvalidFieldException);
  // A string field is refused even though a number was written to it.
  EXPECT_THROW(AddPointValues(named, "wells", "VALUE")->Compute(), quasko::InvalidFieldException);
  // A missing layer counts as an input error, not as a field error, just like the missing file
  // below.
  EXPECT_THROW(AddPointValues(inside, "pumps", "VALUE")->Compute(), quasko::IOException);
  EXPECT_THROW(AddPointValues(folder.Path() / "missing.gpkg", "wells", "VALUE")->Compute(), quasko::IOException);
  // With a driver prefix the text no longer names an existing file, and it must be refused
  // although the GeoPackage inside it exists.
  EXPECT_THROW(AddPointValues("GPKG:" + inside.string() + ":wells", "wells", "VALUE")->Compute(), quasko::IOException);
}
