/*
 * Rasterises the lines of an OGR layer into the position's grid, one feature at a time, weighted
 * by an attribute or by raw coverage. Raw weights also build up a running total, which Finish
 * divides out, so it must come once, after the last feature. DasLine builds on the raw form: it
 * fills a scratch grid with line shares, then uses them as weights to split each zone's value
 * among the zone's cells.
 */
#include "algorithms/linedistribution.h"

#include "algorithms/ogrinput.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/gridinitializers.h"
#include "modelcore/gridoperations.h"

namespace quasko
{

namespace
{

// Divides every data cell of the grid by `divisor` in place.
void DivideDataCells(Grid<float>& grid, double divisor)
{
  if (auto* dense = dynamic_cast<DenseGrid<float>*>(&grid))
  {
    // Through a modifier, cell by cell: the cells are read from the array
    // the modifier writes, at or after its cursor.
    DenseGridModifier<float> modifier(*dense);
    ForEachDataCell(grid, [&](int row, int column, float value) {
      modifier.Set(GridLocation(row, column), static_cast<float>(value / divisor));
    });
    return;
  }
  // Writing may remove cells that the read is walking: read them all first.
  CellWeightList cells;
  ForEachDataCell(grid, [&](int row, int column, float value) {
    cells.push_back(CellWeight{GridLocation(row, column), value});
  });
  const std::unique_ptr<GridModifier<float>> modifier = grid.CreateModifier();
  for (const CellWeight& cell : cells)
    modifier->Set(cell.location, static_cast<float>(cell.weight / divisor));
}

// The vertices of a line string, as floats.
void ReadVertices(OGRGeometryH line, VertexList& vertices)
{
  const int count = OGR_G_GetPointCount(line);
  // The list may still hold vertices of an earlier feature, and resizing drops the surplus. A line
  // string without points gives an empty list, which AddFeature answers with an exception.
  vertices.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
  {
    vertices[static_cast<std::size_t>(i)] =
      Vertex{static_cast<float>(OGR_G_GetX(line, i)), static_cast<float>(OGR_G_GetY(line, i))};
  }
}

} // namespace

LineDistribution::LineDistribution(const GeoGrid& position, bool withAttribute)
    : m_Position(position),
      m_WithAttribute(withAttribute)
{
}

void LineDistribution::AddFeature(const std::vector<VertexList>& parts, double attribute)
{
  m_Feature.Clear();
  // Runs on over all parts, so that the last part divides by the whole feature's weight: parts
  // weighing 3 and 1 with attribute 8 bring 6 and 2 into the grid.
  float weightSum = 0.0f;
  for (std::size_t i = 0; i < parts.size(); ++i)
  {
    // Normalised once, after the last part, whatever its vertex count.
    RasterizeFeatureLine(m_Position, m_Feature, parts[i], m_WithAttribute && i + 1 == parts.size(), weightSum);
  }
  // A feature wholly off the grid has no cells, and back() below needs at least one.
  if (m_Feature.Empty())
    return;

  Grid<float>& grid = *m_Position.GetGrid();
  const float nodata = grid.NoData();
  // Call it exactly once per cell, as it also feeds the running total. With attribute 10, weight
  // 0.25 turns a nodata cell into 2.5 and a cell holding 1 into 3.5.
  const auto sum = [&](float held, float weight) {
    const double added = m_WithAttribute ? weight * attribute : weight;
    if (!m_WithAttribute)
      m_Total += weight;
    return held == nodata ? static_cast<float>(added) : static_cast<float>(held + added);
  };
  if (auto* dense = dynamic_cast<DenseGrid<float>*>(&grid))
  {
    // Each cell comes once per feature, so the order changes no sum: skip
    // sorting the feature's cells and write the cell array directly. One
    // write through a modifier then tells the grid's iterators, as the
    // cell-by-cell writes would have.
    DenseGridModifier<float> modifier(*dense);
    float* cells = dense->MutableCells();
    for (const CellWeight& cell : m_Feature.UnorderedCells())
    {
      float& held = cells[dense->Index(cell.location)];
      held = sum(held, cell.weight);
    }
    const GridLocation last = m_Feature.UnorderedCells().back().location;
    modifier.Set(last, cells[dense->Index(last)]);
    return;
  }
  const std::unique_ptr<GridModifier<float>> modifier = grid.CreateModifier();
  // Cells() sorts first, so this grid is written in row-major order.
  for (const CellWeight& cell : m_Feature.Cells())
    modifier->Set(cell.location, sum(modifier->Get(cell.location), cell.weight));
}

void LineDistribution::Finish()
{
  // Raw weights 3 and 1 become 0.75 and 0.25. The total counts only what this object added, so the
  // sum of 1 relies on a grid that held no data before. A total of 0 would turn zero weights into
  // NaN.
  if (!m_WithAttribute && m_Total != 0.0)
    DivideDataCells(*m_Position.GetGrid(), m_Total);
}

void DistributeLineFeatures(const QuaskoPath& path, const GeoGrid& position, const std::string& layerName,
                            const std::optional<std::string>& fieldName)
{
  const OgrSource source(path);
  OGRLayerH layer = RequireLayer(source, layerName);
  int field = -1;
  bool integer = false;
  if (fieldName)
  {
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    // Looked up before any feature is added, so an unusable field name leaves the grid untouched.
    field = NumericFieldIndex(definition, *fieldName);
    integer = IsIntegerFieldType(OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, field)));
  }

  LineDistribution distribution(position, fieldName.has_value());
  std::vector<VertexList> parts;
  OGR_L_ResetReading(layer);
  while (const OgrFeature feature = NextFeature(layer))
  {
    // The geometry belongs to the feature and is gone when this pass of the loop ends.
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
    const OGRwkbGeometryType type = FlatGeometryType(geometry);
    if (type == wkbLineString)
    {
      // Drops the further parts a preceding multi-line string may have left.
      parts.resize(1);
      ReadVertices(geometry, parts.front());
    }
    else if (type == wkbMultiLineString)
    {
      parts.resize(static_cast<std::size_t>(OGR_G_GetGeometryCount(geometry)));
      for (std::size_t i = 0; i < parts.size(); ++i)
        ReadVertices(OGR_G_GetGeometryRef(geometry, static_cast<int>(i)), parts[i]);
    }
    else
    {
      continue;
    }
    double attribute = 0.0;
    if (field >= 0)
    {
      // Integers lose precision beyond 24 bits here (16777217 becomes 16777216), while real values
      // stay double.
      attribute = integer ? static_cast<float>(OGR_F_GetFieldAsInteger64(feature.get(), field))
                          : OGR_F_GetFieldAsDouble(feature.get(), field);
    }
    distribution.AddFeature(parts, attribute);
  }
  distribution.Finish();
}

std::unique_ptr<Grid<float>> SpreadZoneValuesOverLines(GridInitializer<float>& initializer, const ZoneList& zones,
                                                       const Grid<float>& lineGrid)
{
  if (initializer.Rows() != lineGrid.Rows() || initializer.Columns() != lineGrid.Columns())
    throw InvalidSizeException();
  const float lineNoData = lineGrid.NoData();
  ZoneCellValues values(lineGrid.Rows(), lineGrid.Columns());
  RowMajorReader<float> reader(lineGrid);
  CellWeightList onLines;
  for (const Zone<float>* zone : zones)
  {
    if (zone == nullptr)
      throw NullPointerException();
    if (zone->rows != lineGrid.Rows() || zone->columns != lineGrid.Columns())
      throw InvalidSizeException();
    if (zone->value == zone->unset || zone->cells.empty())
      continue;
    // List and sum start afresh, since shares are relative to one zone only.
    onLines.clear();
    float lineSum = 0.0f;
    for (const GridLocation& location : zone->cells)
    {
      const float line = reader.Get(location.Row(), location.Column());
      if (line != lineNoData)
      {
        onLines.push_back(CellWeight{location, line});
        lineSum += line;
      }
    }
    // No line touches the zone, so its value is spread evenly rather than lost: 12 over 4 cells
    // gives 3 each.
    if (onLines.empty())
    {
      const float share = ShareOfZoneValue(zone->value, zone->cells.size());
      for (const GridLocation& location : zone->cells)
        values.Set(location, share);
      continue;
    }
    // Line values 0.1 and 0.3 split a zone value of 8 into 2 and 6. Only their ratio counts, so
    // the earlier division by the total does not matter here. Zone cells without a line value get
    // nothing.
    for (const CellWeight& cell : onLines)
      values.Set(cell.location,
                 static_cast<float>(static_cast<double>(cell.weight) * zone->value / static_cast<double>(lineSum)));
  }
  return values.WriteTo(initializer);
}

std::unique_ptr<Grid<float>> DasLine(const GeoGrid& position, const QuaskoPath& linePath, const std::string& layerName,
                                     const ZoneList& zones)
{
  const Grid<float>& grid = *position.GetGrid();
  const std::unique_ptr<Grid<float>> lineGrid = NewEmptyGridLike(grid, grid.Kind());
  // Holds a plain pointer to the scratch grid, which has to outlive it.
  const GeoGrid linePosition(lineGrid.get(), position.Xll(), position.Yll(), position.CellSize());
  DistributeLineFeatures(linePath, linePosition, layerName, std::nullopt);

  const std::unique_ptr<GridInitializer<float>> initializer =
    NewGridInitializer<float>(grid.Kind(), grid.Rows(), grid.Columns(), grid.NoData());
  std::unique_ptr<Grid<float>> result = SpreadZoneValuesOverLines(*initializer, zones, *lineGrid);
  RequireSameExtent(*result, *lineGrid);
  return result;
}

} // namespace quasko
