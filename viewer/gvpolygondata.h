#pragma once
// The polygon set a polygon layer shows: polygons of rings of world points,
// with an attribute table of one column of values per attribute
// definition, one value per polygon.
//
// The reader that creates a set also deletes it; layers only point at it.
// Rings are kept as read: a closed ring repeats its first point at the end.
//
// @warning No wxWidgets here: polygon sets are used and tested without a
// display.

#include "viewer/gvattributevalue.h"

#include <memory>
#include <string>
#include <vector>

// One attribute (column) of a polygon set.
struct GvPropertyDefinition
{
  std::string name;
  // 1 number, 0 text.
  int kind = 0;
  bool flag = false;
  // As the attribute table gives them.
  int width = 0;
  int decimals = 0;
};

struct GvPolygonPoint
{
  double x = 0;
  double y = 0;
};

using GvPolygonRing = std::vector<GvPolygonPoint>;
using GvPolygon = std::vector<GvPolygonRing>;

// Smallest x, largest y, largest x, smallest y.
struct GvPolygonBounds
{
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

class GvPolygonData
{
public:
  // In table order; definitions[k] describes columns[k].
  std::vector<GvPropertyDefinition> definitions;
  // columns[k][i]: the value of polygon i for attribute k.
  std::vector<std::vector<GvAttributeValue>> columns;
  std::vector<std::unique_ptr<GvPolygon>> polygons;
  // All 0 in a new set; ComputeBounds sets them.
  GvPolygonBounds bounds;

  // Appends the polygon and gives every column a default value for it (the
  // number 0 for a number attribute, an empty text otherwise); answers its
  // index.
  int AddPolygon(std::unique_ptr<GvPolygon> polygon);
  // Over every point of every ring; an empty set leaves left and bottom at
  // +infinity, top and right at -infinity.
  void ComputeBounds();

  static GvPolygonBounds ComputePolygonBounds(const GvPolygon& polygon);
  static std::unique_ptr<GvPolygon> Copy(const GvPolygon& polygon);
  // Each ring is tested by itself with the crossing rule, and the polygon
  // holds the point as soon as one ring does: a point in a hole lies inside
  // the polygon.
  static bool ContainsPoint(const GvPolygon& polygon, double x, double y);
};

// The default value of a column of that definition.
GvAttributeValue DefaultAttributeValue(const GvPropertyDefinition& definition);

// Appends the definitions in order, each with a column of default values
// for the polygons already in the set; answers their indices.
std::vector<int> AddPropertyDefinitions(GvPolygonData& data, const std::vector<GvPropertyDefinition>& definitions);
// The index of the first definition of exactly that name (case counts), or
// -1.
int FindPropertyDefinition(const GvPolygonData& data, const std::string& name);
// A copy of definition index, which must exist.
GvPropertyDefinition PropertyDefinitionAt(const GvPolygonData& data, int index);
// Deletes the polygons, last first, then the columns and the definitions.
void DeletePolygonData(GvPolygonData& data);
