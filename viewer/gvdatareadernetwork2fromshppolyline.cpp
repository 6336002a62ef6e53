/*
 * Turns each polyline part into its own network link and copies table fields onto it. ReadData
 * opens the shape file before clearing the network, declares the link properties before the first
 * link exists, then passes each link to ReadDbfRecordProperties. Shapes and table records are
 * matched by index alone.
 */
#include "viewer/gvdatareadernetwork2fromshppolyline.h"

#include "platform/textencoding.h"
#include "viewer/shapefiles.h"

void ReadDbfRecordProperties(GvNetwork2::GvNetworkElement& element, DBFInfo* table, int record, int fieldCount)
{
  const int values = static_cast<int>(element.GetValues().size());
  for (int field = 0; field < fieldCount && field < values; ++field)
    switch (DBFGetFieldInfo(table, field, nullptr, nullptr, nullptr))
    {
    case FTInteger:
      element.SetValue(field, GvAttributeValue::Number(DBFReadIntegerAttribute(table, record, field)));
      break;
    case FTDouble:
      element.SetValue(field, GvAttributeValue::Number(DBFReadDoubleAttribute(table, record, field)));
      break;
    case FTString:
      element.SetValue(field, GvAttributeValue::Text(ReadTableText(table, record, field)));
      break;
    default:
      break;
    }
}

bool GvDataReaderNetwork2FromShpPolyline::ReadData(GvNetwork2& network, int)
{
  GvShapeFile shapes = OpenShapeFile(m_ShapePath);
  if (!shapes)
    return false;
  network.Clear();
  GvTableFile table = m_TablePath.empty() ? nullptr : OpenTableFile(m_TablePath);
  // A null table gives zero fields and zero records, so the property loop is skipped and the links
  // are still built.
  const int fields = table ? DBFGetFieldCount(table.get()) : 0;
  const int records = table ? DBFGetRecordCount(table.get()) : 0;
  for (int field = 0; field < fields; ++field)
  {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(table.get(), field, name, nullptr, nullptr);
    network.AddLinkProperty(ArdentaLib::DecodeWindowsText(name));
  }

  int entities = 0;
  SHPGetInfo(shapes.get(), &entities, nullptr, nullptr, nullptr);
  for (int entity = 0; entity < entities; ++entity)
  {
    GvShapeObject shape{SHPReadObject(shapes.get(), entity)};
    // An unreadable entity is skipped without shifting the others: entity 5 still takes record 5.
    if (!shape)
      continue;
    for (const GvShapePart& part : ShapeParts(*shape))
    {
      // part.end lies one past the last vertex. A part with first 4 and end 7 has last 6: nodes at
      // vertices 4 and 6, and one waypoint at 5.
      const int first = part.first;
      const int last = part.end - 1;
      if (last - first < 1)
        continue;
      auto* begin = new GvNetwork2::GvNetworkNode(shape->padfX[first], shape->padfY[first], &network);
      auto* end = new GvNetwork2::GvNetworkNode(shape->padfX[last], shape->padfY[last], &network);
      auto* link = new GvNetwork2::GvNetworkLink(begin, end, &network);
      if (last - first > 1)
      {
        std::vector<GvNetworkPoint> waypoints;
        waypoints.reserve(last - first - 1);
        for (int vertex = first + 1; vertex < last; ++vertex)
          waypoints.push_back({shape->padfX[vertex], shape->padfY[vertex]});
        link->SetWaypoints(waypoints);
      }
      // Links of entities beyond the last record keep the values they were created with.
      if (table && entity < records)
        ReadDbfRecordProperties(*link, table.get(), entity, fields);
    }
  }
  return true;
}
