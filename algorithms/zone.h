#pragma once
// The zones of an integer zone raster: per zone id, the cells that carry it
// (in row-major order) and the value of the variable that the zone spreads.

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "modelcore/exceptions.h"
#include "modelcore/gridlocation.h"

namespace quasko
{

template <class T>
class Grid;
template <class T>
class GridInitializer;

template <class T>
class Zone
{
public:
  // `unset` marks a zone without a value: the spreading routines skip a zone
  // whose value equals it. rows and columns are those of the zone raster.
  Zone(T value, T unset, int rows, int columns) : value(value), unset(unset), rows(rows), columns(columns) {}
  virtual ~Zone() = default;

  // Inserts the location at its row-major place; nothing happens when it is
  // already there. Searching from the end, appending in row-major order
  // costs one comparison. IndexOutOfBoundsException outside rows x columns.
  void AddLocation(const GridLocation& location);

  T value;
  T unset;
  std::vector<GridLocation> cells;
  int rows;
  int columns;
};

template <class T>
void Zone<T>::AddLocation(const GridLocation& location)
{
  if (location.Row() < 0 || location.Row() >= rows || location.Column() < 0 || location.Column() >= columns)
    throw IndexOutOfBoundsException();
  auto at = cells.end();
  while (at != cells.begin() && location < *(at - 1))
    --at;
  if (at != cells.begin() && *(at - 1) == location)
    return;
  cells.insert(at, location);
}

// Zone id to zone, in ascending id order; the map owns its zones.
using ZoneMap = std::map<int, std::unique_ptr<Zone<float>>>;

// Zones handed to a kernel, not owned by the list. Kernels expect disjoint
// zones, as BuildZones makes them.
using ZoneList = std::vector<Zone<float>*>;

// Empties `zones`, then adds every data cell of `grid` to the zone of its
// value. A new zone's value and unset marker are the grid's nodata value.
// A null grid leaves the map empty.
void BuildZones(const Grid<int>* grid, ZoneMap& zones);

// The zones of `zoneMap` in ascending id order, each with its value from
// `values`, or 0 when its id has no row; rows without a zone are ignored.
// `zones` and `zoneValues` are replaced and have the same length.
void AssignZoneValues(const ZoneMap& zoneMap, const std::map<int, float>& values, ZoneList& zones,
                      std::vector<float>& zoneValues);

// A zone value divided by a cell count as the stored results expect it: in
// double, the count first converted to float, the quotient stored as float.
float ShareOfZoneValue(float value, std::size_t count);

// The values that the spreading routines give the cells of disjoint zones,
// set zone by zone in any order and then written in one row-major sweep.
// Holds one value and one flag per cell of the grid, whatever the number of
// zones, so that no sorted merge of the zones' cells is needed.
class ZoneCellValues
{
public:
  ZoneCellValues(int rows, int columns);

  // IndexOutOfBoundsException outside rows x columns. A cell set twice keeps
  // the later value.
  void Set(const GridLocation& location, float value);

  // Hands every cell that was set to `initializer` (of the same rows and
  // columns) and finishes it: the other cells have no data.
  std::unique_ptr<Grid<float>> WriteTo(GridInitializer<float>& initializer) const;

private:
  int m_Rows;
  int m_Columns;
  std::vector<float> m_Values;
  std::vector<unsigned char> m_Set;
};

} // namespace quasko
