/*
 * Keeps polygons and their attribute table in step: each definition has a column, and each column
 * holds one value per polygon, in polygon order. Adding a polygon lengthens the columns, and
 * adding a definition creates a column already filled for the existing polygons. Adding does not
 * touch the stored bounds, so ComputeBounds has to run afterwards.
 */
#include "viewer/gvpolygondata.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();

void Widen(GvPolygonBounds& bounds, const GvPolygon& polygon)
{
  for (const GvPolygonRing& ring : polygon)
    for (const GvPolygonPoint& point : ring)
    {
      bounds.left = std::min(bounds.left, point.x);
      bounds.top = std::max(bounds.top, point.y);
      bounds.right = std::max(bounds.right, point.x);
      bounds.bottom = std::min(bounds.bottom, point.y);
    }
}

// Counts the edges crossed by a ray running right from the point; an odd count is inside. For the
// square (0,0), (0,10), (10,10), (10,0) and the point (5,5), only the edge at x = 10 counts.
bool RingContainsPoint(const GvPolygonRing& ring, double x, double y)
{
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
  {
    const GvPolygonPoint& pi = ring[i];
    const GvPolygonPoint& pj = ring[j];
    // The half-open y test counts a vertex shared by two edges once and skips horizontal edges, so
    // the division never has a zero divisor.
    if (((y >= pi.y && y < pj.y) || (y >= pj.y && y < pi.y)) && x < pi.x + (y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y))
      inside = !inside;
  }
  return inside;
}
} // namespace

GvAttributeValue DefaultAttributeValue(const GvPropertyDefinition& definition)
{
  return definition.kind == 1 ? GvAttributeValue::Number(0) : GvAttributeValue{};
}

int GvPolygonData::AddPolygon(std::unique_ptr<GvPolygon> polygon)
{
  polygons.push_back(std::move(polygon));
  for (std::size_t k = 0; k < columns.size() && k < definitions.size(); ++k)
    columns[k].push_back(DefaultAttributeValue(definitions[k]));
  return static_cast<int>(polygons.size()) - 1;
}

void GvPolygonData::ComputeBounds()
{
  // Inverted infinities let the first point set all four sides; without points they remain.
  bounds = GvPolygonBounds{kInfinity, -kInfinity, -kInfinity, kInfinity};
  for (const auto& polygon : polygons)
    Widen(bounds, *polygon);
}

GvPolygonBounds GvPolygonData::ComputePolygonBounds(const GvPolygon& polygon)
{
  GvPolygonBounds result{kInfinity, -kInfinity, -kInfinity, kInfinity};
  Widen(result, polygon);
  return result;
}

std::unique_ptr<GvPolygon> GvPolygonData::Copy(const GvPolygon& polygon)
{
  return std::make_unique<GvPolygon>(polygon);
}

bool GvPolygonData::ContainsPoint(const GvPolygon& polygon, double x, double y)
{
  // One ring containing the point is enough.
  return std::any_of(polygon.begin(), polygon.end(),
                     [x, y](const GvPolygonRing& ring) { return !ring.empty() && RingContainsPoint(ring, x, y); });
}

std::vector<int> AddPropertyDefinitions(GvPolygonData& data, const std::vector<GvPropertyDefinition>& definitions)
{
  std::vector<int> indices;
  for (const GvPropertyDefinition& definition : definitions)
  {
    indices.push_back(static_cast<int>(data.definitions.size()));
    data.definitions.push_back(definition);
    data.columns.emplace_back(data.polygons.size(), DefaultAttributeValue(definition));
  }
  return indices;
}

int FindPropertyDefinition(const GvPolygonData& data, const std::string& name)
{
  // Names are case-sensitive, and the first of duplicates wins.
  for (std::size_t k = 0; k < data.definitions.size(); ++k)
    if (data.definitions[k].name == name)
      return static_cast<int>(k);
  return -1;
}

GvPropertyDefinition PropertyDefinitionAt(const GvPolygonData& data, int index)
{
  // Throws std::out_of_range for a bad index, including the -1 of a failed search.
  return data.definitions.at(index);
}

void DeletePolygonData(GvPolygonData& data)
{
  while (!data.polygons.empty())
    data.polygons.pop_back();
  data.columns.clear();
  data.definitions.clear();
}
