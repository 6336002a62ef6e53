#pragma once
// Polygon sets made in the tests: square rings, and a reader that hands out
// a copy of the polygons and attribute columns it was given.

#include "viewer/gvdatareader.h"
#include "viewer/gvpolygondata.h"

#include <memory>
#include <vector>

// A square ring from (x0, y0) to (x1, y1), closed.
inline GvPolygonRing Square(double x0, double y0, double x1, double y1)
{
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Hands out a copy of the set it was given.
class PolygonSetReader : public GvDataReaderPolygon
{
public:
  PolygonSetReader(const std::vector<GvPolygon>& polygons, std::vector<GvPropertyDefinition> definitions,
                   std::vector<std::vector<GvAttributeValue>> columns)
      : m_Polygons(polygons),
        m_Definitions(std::move(definitions)),
        m_Columns(std::move(columns))
  {
  }

  bool ReadData(GvPolygonData& data, int) override
  {
    for (const GvPolygon& polygon : m_Polygons)
      data.AddPolygon(std::make_unique<GvPolygon>(polygon));
    AddPropertyDefinitions(data, m_Definitions);
    for (std::size_t k = 0; k < m_Columns.size(); ++k)
      data.columns[k] = m_Columns[k];
    data.ComputeBounds();
    return true;
  }

private:
  std::vector<GvPolygon> m_Polygons;
  std::vector<GvPropertyDefinition> m_Definitions;
  std::vector<std::vector<GvAttributeValue>> m_Columns;
};
