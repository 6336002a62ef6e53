/*
 * Loads a polygon shape file and its table into a polygon set. The table fields become property
 * definitions first, and the column numbers that come back direct each field's values into the
 * set. Every entity adds a polygon, even one whose shape cannot be read, and takes the record of
 * the same index.
 */
#include "viewer/gvdatareaderpolygonfromshape.h"

#include "viewer/gvlayer.h"
#include "platform/textencoding.h"
#include "viewer/shapefiles.h"

namespace
{
// Only a negative decimal count is replaced, so a numeric field reporting width 0 and decimals 0
// gets width 6 but keeps 0 decimals.
GvPropertyDefinition FieldDefinition(DBFInfo* table, int field)
{
  char name[XBASE_FLDNAME_LEN_READ + 1] = {};
  int width = 0;
  int decimals = 0;
  const DBFFieldType type = DBFGetFieldInfo(table, field, name, &width, &decimals);
  GvPropertyDefinition definition;
  definition.name = ArdentaLib::DecodeWindowsText(name);
  definition.flag = true;
  if (type == FTInteger || type == FTDouble)
  {
    definition.kind = 1;
    definition.width = width < 1 ? 6 : width;
    definition.decimals = decimals < 0 ? 2 : decimals;
  }
  else
  {
    definition.kind = 0;
    definition.width = width < 1 ? 32 : width;
    definition.decimals = decimals < 0 ? 0 : decimals;
  }
  return definition;
}

// Logical fields are read as text, in line with the kind 0 that FieldDefinition gives them.
// Remaining types give an empty text, so their cells are still written.
GvAttributeValue FieldValue(DBFInfo* table, int record, int field)
{
  switch (DBFGetFieldInfo(table, field, nullptr, nullptr, nullptr))
  {
  case FTInteger:
    return GvAttributeValue::Number(DBFReadIntegerAttribute(table, record, field));
  case FTDouble:
    return GvAttributeValue::Number(DBFReadDoubleAttribute(table, record, field));
  case FTString:
  case FTLogical:
    return GvAttributeValue::Text(ReadTableText(table, record, field));
  default:
    return GvAttributeValue::Text("");
  }
}
} // namespace

bool ReadShapePolygons(const std::string& path, GvPolygonData& data)
{
  if (PathExtension(path) != ".shp")
    return false;
  GvShapeFile shapes = OpenShapeFile(path);
  if (!shapes)
    return false;
  int entities = 0;
  int type = 0;
  SHPGetInfo(shapes.get(), &entities, &type, nullptr, nullptr);
  // The Z and M polygon variants have type codes of their own and are refused here too.
  if (type != SHPT_POLYGON)
    return false;
  GvTableFile table = OpenTableFile(ReplaceExtension(path, ".dbf"));
  if (!table)
    return false;

  // Every refusal lies above this point, before the set is touched; from here on the answer is
  // true.
  const int fields = DBFGetFieldCount(table.get());
  const int records = DBFGetRecordCount(table.get());
  std::vector<GvPropertyDefinition> definitions;
  for (int field = 0; field < fields; ++field)
    definitions.push_back(FieldDefinition(table.get(), field));
  const std::vector<int> columns = AddPropertyDefinitions(data, definitions);

  for (int entity = 0; entity < entities; ++entity)
  {
    auto polygon = std::make_unique<GvPolygon>();
    // A null shape leaves the polygon without rings, but it is still added and receives its
    // record's values.
    if (GvShapeObject shape{SHPReadObject(shapes.get(), entity)})
      for (const GvShapePart& part : ShapeParts(*shape))
      {
        GvPolygonRing& ring = polygon->emplace_back();
        for (int vertex = part.first; vertex < part.end; ++vertex)
          ring.push_back({shape->padfX[vertex], shape->padfY[vertex]});
      }
    // The row comes from AddPolygon instead of entity, because the set is not emptied first and
    // may already hold polygons.
    const int index = data.AddPolygon(std::move(polygon));
    // A table shorter than the shape file leaves the further polygons their
    // default values.
    if (entity < records)
      for (int field = 0; field < fields; ++field)
        data.columns[columns[field]][index] = FieldValue(table.get(), entity, field);
  }
  data.ComputeBounds();
  return true;
}

bool GvDataReaderPolygonFromShape::ReadData(GvPolygonData& data, int)
{
  return ReadShapePolygons(m_ShapePath, data);
}
