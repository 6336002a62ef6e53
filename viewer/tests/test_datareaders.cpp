/*
 * Feeds small shapefiles and grids to the readers that turn them into polygons or link networks,
 * and compares geometry, attributes and bounds. The shape tests write their files into a temporary
 * folder, with or without an attribute table, and pass the paths to a reader. The grid tests build
 * the grid in memory and compare the traced borders with coordinates worked out by hand or by a
 * plain loop. The last test calls the splitting of a shape into parts directly, with start lists
 * that a file could contain.
 */
#include "viewer/gvdatareadernetwork2fromshppolyline.h"
#include "viewer/gvdatareadernetwork2regionfromgrid.h"
#include "viewer/gvdatareaderpolygonfromshape.h"
#include "viewer/shapefiles.h"

#include "shapefixture.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace
{
// One part of a shape. The lists are parallel, x[i] and y[i] being one vertex, so they need the
// same length.
ShapeFixturePart Line(std::vector<double> x, std::vector<double> y)
{
  return {std::move(x), std::move(y)};
}

// A square ring, closed.
ShapeFixturePart Square(double left, double bottom, double side)
{
  // Runs up the left side first, hence clockwise, and repeats the first corner at the end, which
  // makes five points. The ring used as a hole runs the same way round.
  return Line({left, left, left + side, left + side, left}, {bottom, bottom + side, bottom + side, bottom, bottom});
}
} // namespace

TEST(PolygonShapeReader, ReadsRingsAsStoredWithTheirAttributes)
{
  TempFolder folder;
  const std::string path =
    WriteShapeFixture(folder / "regions", SHPT_POLYGON, {{Square(0, 0, 10), Square(3, 3, 2)}, {Square(20, 0, 5)}},
                      {{"ID", FTInteger, {"7", "8"}},
                       {"AREA", FTDouble, {"1.5", "2.25"}},
                       {"NAME", FTString, {"Wiltz", "Diekirch"}},
                       {"FLAG", FTLogical, {"T", "F"}}});
  GvDataReaderPolygonFromShape reader(path, folder / "regions.dbf");
  GvPolygonData* data = nullptr;
  ASSERT_TRUE(reader.CreateData(data, 0));
  ASSERT_EQ(data, reader.GetData());
  ASSERT_EQ(data->polygons.size(), 2u);
  const GvPolygon& first = *data->polygons[0];
  ASSERT_EQ(first.size(), 2u) << "two parts give one polygon of two rings";
  EXPECT_EQ(first[0].size(), 5u) << "the closing point is kept";
  EXPECT_EQ(first[1].front().x, 3);
  // The point lies in the outer ring (0 to 10) and in the inner one (3 to 5). Counting the hole as
  // outside would give false.
  EXPECT_TRUE(GvPolygonData::ContainsPoint(first, 4, 4)) << "a hole is inside";

  ASSERT_EQ(data->definitions.size(), 4u);
  // Kind 1 stands for the integer and double fields, whose values are read as numbers; kind 0 for
  // the string and logical fields, kept as text.
  const int kinds[] = {1, 1, 0, 0};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(data->definitions[k].kind, kinds[k]) << data->definitions[k].name;
  // The first index is the field and the second the record, so this is the ID of the second shape.
  EXPECT_EQ(data->columns[0][1].number, 8);
  EXPECT_EQ(data->columns[1][1].number, 2.25);
  EXPECT_EQ(data->columns[2][0].text, "Wiltz");
  EXPECT_EQ(data->columns[3][0].text, "T");
  // The bounds cover both shapes: the right edge is 20 + 5 from the second square, the top is 10
  // from the first.
  EXPECT_EQ(data->bounds.right, 25);
  EXPECT_EQ(data->bounds.top, 10);
}

TEST(PolygonShapeReader, RefusesWhatIsNotAPolygonShapeWithItsTable)
{
  TempFolder folder;
  const std::string polygons =
    WriteShapeFixture(folder / "p", SHPT_POLYGON, {{Square(0, 0, 1)}}, {{"ID", FTInteger, {"1"}}});
  const std::string lines =
    WriteShapeFixture(folder / "l", SHPT_ARC, {{Line({0, 1}, {0, 1})}}, {{"ID", FTInteger, {"1"}}});
  const std::string noTable = WriteShapeFixture(folder / "n", SHPT_POLYGON, {{Square(0, 0, 1)}});
  // The shape and index files are copies of the good ones under capital extensions, so the
  // spelling is all that differs from a file that can be read.
  std::filesystem::copy_file(polygons, folder / "upper.SHP");
  std::filesystem::copy_file(folder / "p.shx", folder / "upper.SHX");
  std::filesystem::copy_file(folder / "p.dbf", folder / "upper.dbf");
  // A named pipe as the shape file would block the open for good.
  std::filesystem::copy_file(folder / "p.shx", folder / "pipe.shx");
  std::filesystem::copy_file(folder / "p.dbf", folder / "pipe.dbf");
  // The index and the table beside the pipe are genuine, so the refusal must come from the shape
  // file itself.
  ASSERT_EQ(::mkfifo((folder / "pipe.shp").c_str(), 0600), 0);
  const struct
  {
    std::string path;
    const char* why;
  } cases[] = {{folder / "upper.SHP", "extension in capitals"},
               {lines, "polylines"},
               {noTable, "no table"},
               {folder / "missing.shp", "no file"},
               {folder / "pipe.shp", "a named pipe"}};
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.why);
    GvPolygonData data;
    EXPECT_FALSE(ReadShapePolygons(row.path, data));
    EXPECT_TRUE(data.polygons.empty());
  }
}

TEST(PolylineShapeReader, EveryPartIsALinkBetweenTwoNodesOfItsOwn)
{
  TempFolder folder;
  const std::string path = WriteShapeFixture(
    folder / "rivers", SHPT_ARC,
    {{Line({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0})}, {Line({4, 5}, {0, 0}), Line({9}, {9})}, {Line({5, 6}, {0, 2})}},
    {{"ID", FTInteger, {"1", "2", "3"}},
     {"NAME", FTString, {"Sauer", "Our", "Alzette"}},
     {"FLAG", FTLogical, {"T", "F", "T"}}});
  GvDataReaderNetwork2FromShpPolyline reader(path, folder / "rivers.dbf", "");
  GvNetwork2* network = nullptr;
  ASSERT_TRUE(reader.CreateData(network, 0));
  // The three shapes have four parts. The one at (9, 9) has a single vertex and cannot span a
  // link.
  ASSERT_EQ(network->GetLinks().size(), 3u) << "the part of one vertex gives nothing";
  EXPECT_EQ(network->GetNodes().size(), 6u) << "links that meet at (4, 0) and (5, 0) are not joined";
  const GvNetwork2::GvNetworkLink& first = *network->GetLinks()[0];
  // The first and last of the five vertices become the link's nodes and the three between them its
  // waypoints. A part of two vertices, like the next link, has none.
  EXPECT_EQ(first.GetWaypoints().size(), 3u);
  EXPECT_EQ(first.GetEndNode()->x, 4);
  EXPECT_TRUE(network->GetLinks()[1]->GetWaypoints().empty());

  EXPECT_EQ(network->GetLinkPropertyNames(), (std::vector<std::string>{"ID", "NAME", "FLAG"}));
  const auto& values = network->GetLinks()[2]->GetValues();
  EXPECT_TRUE(values[0].isNumber);
  EXPECT_EQ(values[0].number, 3);
  EXPECT_EQ(values[1].text, "Alzette");
  // The polygon reader keeps "T" for such a field; here the property exists by name but holds
  // neither a number nor a text.
  EXPECT_FALSE(values[2].isNumber);
  EXPECT_EQ(values[2].text, "") << "a logical field leaves its value";
  // The top comes from the vertex (6, 2). The dropped vertex at (9, 9) must not stretch the box.
  EXPECT_EQ(network->GetBoundingBox().top, 2);
}

TEST(PolylineShapeReader, FieldsEqualButForCaseShareOnePropertyAndWriteNothingBeyond)
{
  TempFolder folder;
  const std::string path = WriteShapeFixture(folder / "flows", SHPT_ARC, {{Line({0, 1}, {0, 0})}},
                                             {{"Flow", FTInteger, {"4"}}, {"FLOW", FTInteger, {"5"}}});
  GvDataReaderNetwork2FromShpPolyline reader(path, folder / "flows.dbf");
  GvNetwork2* network = nullptr;
  ASSERT_TRUE(reader.CreateData(network, 0));
  EXPECT_EQ(network->GetLinkPropertyNames(), std::vector<std::string>{"FLOW"});
  // Two fields map to one property, so there must be one value and not two. It is the 4 of the
  // first field; the 5 of the second is not stored.
  ASSERT_EQ(network->GetLinks().front()->GetValues().size(), 1u);
  EXPECT_EQ(network->GetLinks().front()->GetValues()[0].number, 4);
}

TEST(PolylineShapeReader, WithoutTableLinksHaveNoPropertiesAndWithoutFileNothingChanges)
{
  TempFolder folder;
  const std::string path = WriteShapeFixture(folder / "lines", SHPT_ARC, {{Line({0, 1}, {0, 0})}});
  GvNetwork2 network;
  // The node enters itself in the network passed to it, so the pointer is not kept.
  new GvNetwork2::GvNetworkNode(7, 7, &network);
  EXPECT_FALSE(GvDataReaderNetwork2FromShpPolyline(folder / "missing.shp", "").ReadData(network, 0));
  EXPECT_EQ(network.GetNodes().size(), 1u);
  // A missing table is no failure: the links are read without properties, whereas a missing shape
  // file above returns false and leaves the old node in place.
  EXPECT_TRUE(GvDataReaderNetwork2FromShpPolyline(path, folder / "missing.dbf").ReadData(network, 0));
  EXPECT_EQ(network.GetNodes().size(), 2u) << "the network is emptied first";
  EXPECT_EQ(network.GetLinkPropertyCount(), 0);
}

TEST(RegionGridReader, TracesTheEdgesBetweenDifferentCells)
{
  auto grid = std::make_shared<GvGrid<int>>();
  grid->ResizeRows(2, 2, 1);
  grid->m_Rows[1][1] = 2;
  grid->m_Xll = 100;
  grid->m_Yll = 200;
  grid->m_CellSize = 10;
  // The upper edge follows from the row count: 200 + 2 * 10 = 220. Row 0 is the top row, so the
  // border between the rows lies at y = 210.
  grid->m_WorldRows = 2;
  GvDataReaderNetwork2RegionFromGrid reader(grid);
  grid.reset(); // the reader keeps it
  GvNetwork2* network = nullptr;
  ASSERT_TRUE(reader.CreateData(network, 0));
  ASSERT_EQ(network->GetLinks().size(), 2u);
  const auto ends = [](const GvNetwork2::GvNetworkLink* link) {
    return std::vector<double>{link->GetBeginNode()->x, link->GetBeginNode()->y, link->GetEndNode()->x,
                               link->GetEndNode()->y};
  };
  EXPECT_EQ(ends(network->GetLinks()[0]), (std::vector<double>{110, 210, 120, 210})) << "between the right-hand cells";
  // Comes second because the cells are visited row by row: the upper right cell finds its border
  // with the cell below before the lower left cell meets its right-hand neighbour.
  EXPECT_EQ(ends(network->GetLinks()[1]), (std::vector<double>{110, 210, 110, 200})) << "between the bottom cells";
  // Both links touch (110, 210), yet each brings its own two nodes.
  EXPECT_EQ(network->GetNodes().size(), 4u);

  GvNetwork2* again = nullptr;
  ASSERT_TRUE(reader.CreateData(again, 0));
  EXPECT_EQ(again->GetLinks().size(), 2u) << "a second read makes a new network from the same grid";
}

TEST(RegionGridReader, FindsEveryEdgeInCellOrderOnWideAndUnevenRows)
{
  // Rows wider than the blocks the reader skips at once, with odd cells at
  // the ends of blocks, a row longer than the first (its extra cells have no
  // borders) and a last row shorter than the one above it.
  auto grid = std::make_shared<GvGrid<int>>();
  grid->m_Rows = {std::vector<int>(40, 1), std::vector<int>(40, 1), std::vector<int>(45, 1), std::vector<int>(23, 1)};
  const std::pair<int, int> odd[] = {{0, 0}, {0, 15}, {0, 39}, {1, 16}, {1, 17}, {2, 31}, {2, 42}, {3, 22}};
  for (const auto& [row, column] : odd)
    grid->m_Rows[row][column] = 2;
  // A third value next to the 2 in column 31, so the border between two odd cells is tested and
  // not just the one against the ones around them.
  grid->m_Rows[2][32] = 3;
  grid->m_CellSize = 1;
  grid->m_WorldRows = 4;

  // Each cell against its right-hand neighbour, then against the cell under
  // it, as the reader promises.
  std::vector<std::vector<double>> expected;
  const std::vector<std::vector<int>>& rows = grid->m_Rows;
  // The first row sets the width for the whole grid. Row 2 has 45 cells but counts as 40, so its
  // odd cell at column 42 adds no border.
  const std::size_t columns = rows[0].size();
  for (std::size_t r = 0; r < rows.size(); ++r)
  {
    const std::size_t width = std::min(columns, rows[r].size());
    const double y = 4.0 - static_cast<double>(r);
    for (std::size_t c = 0; c < width; ++c)
    {
      const double x = static_cast<double>(c);
      // The cell at 0,0 differs from its neighbour, which gives the vertical link from (1, 4) to
      // (1, 3), followed by the horizontal one from (0, 3) to (1, 3).
      if (c + 1 < width && rows[r][c] != rows[r][c + 1])
        expected.push_back({x + 1, y, x + 1, y - 1});
      // The last row has 23 cells, so the cells above it from column 23 on have nothing below to
      // compare with and yield no lower border.
      if (r + 1 < rows.size() && c < rows[r + 1].size() && rows[r][c] != rows[r + 1][c])
        expected.push_back({x, y - 1, x + 1, y - 1});
    }
  }

  GvDataReaderNetwork2RegionFromGrid reader(grid);
  GvNetwork2* network = nullptr;
  ASSERT_TRUE(reader.CreateData(network, 0));
  std::vector<std::vector<double>> traced;
  for (const GvNetwork2::GvNetworkLink* link : network->GetLinks())
    traced.push_back({link->GetBeginNode()->x, link->GetBeginNode()->y, link->GetEndNode()->x, link->GetEndNode()->y});
  EXPECT_EQ(traced, expected);
  EXPECT_EQ(network->GetNodes().size(), 2 * expected.size());
}

TEST(ShapeParts, PartStartsFromTheFileMustRiseAndStayBelowTheVertexCount)
{
  // A part runs from its start up to, but not including, the next start or the vertex count. With
  // starts 0, -2, 2 and 5 vertices, 0 to -2 and -2 to 2 are dropped and 2 to 5 stays. With 0, 3, 1
  // the final stretch from 1 to 5 is dropped too, although it fits the vertices, because its start
  // fell back.
  const struct
  {
    std::vector<int> starts;
    int vertices;
    std::vector<std::pair<int, int>> parts;
    const char* why;
  } cases[] = {
    {{0, 3}, 5, {{0, 3}, {3, 5}}, "two good parts"},
    {{}, 4, {{0, 4}}, "no parts: one over all vertices"},
    {{0, 9}, 5, {}, "a start past the vertices spoils both parts it bounds"},
    {{0, -2, 2}, 5, {{2, 5}}, "a negative start"},
    {{0, 3, 1}, 5, {{0, 3}}, "a start that falls back"},
    {{0, 3, 3}, 5, {{0, 3}, {3, 5}}, "an empty part"},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.why);
    SHPObject shape{};
    // The shape merely points into this copy, so it has to live until the parts have been read.
    std::vector<int> starts = row.starts;
    shape.nParts = static_cast<int>(starts.size());
    shape.panPartStart = starts.empty() ? nullptr : starts.data();
    shape.nVertices = row.vertices;
    std::vector<std::pair<int, int>> parts;
    for (const GvShapePart& part : ShapeParts(shape))
      parts.emplace_back(part.first, part.end);
    EXPECT_EQ(parts, row.parts);
  }
}
