/*
 * Walks the features of one vector layer and accumulates an attribute into the grid that
 * `position` refers to, changing it in place. Each feature passes a geometry test, then the search
 * for its cell; only one that passes both causes the field to be looked up or read.
 */
#include "algorithms/addpoints.h"

#include "algorithms/ogrinput.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"

namespace quasko
{

void AddPoints(const std::string& layerName, const QuaskoPath& path, const GeoGrid& position,
               const std::string& fieldName)
{
  const OgrSource source(path);
  OGRLayerH layer = RequireLayer(source, layerName);

  Grid<float>& grid = *position.GetGrid();
  const float nodata = grid.NoData();
  int field = -1;
  bool integer = false;
  OGR_L_ResetReading(layer);
  while (const OgrFeature feature = NextFeature(layer))
  {
    OGRGeometryH point = OGR_F_GetGeometryRef(feature.get());
    // An empty point has no position: reading it would give (0, 0).
    if (FlatGeometryType(point) != wkbPoint || OGR_G_IsEmpty(point))
      continue;
    GridLocation location;
    try
    {
      location =
        position.ToLocation(static_cast<float>(OGR_G_GetX(point, 0)), static_cast<float>(OGR_G_GetY(point, 0)));
    }
    catch (const IndexOutOfBoundsException&)
    {
      continue;
    }
    // A negative index means not looked up yet. The lookup waits for a point inside the grid, so a
    // layer with none there ends without a field error.
    if (field < 0)
    {
      OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
      field = NumericFieldIndex(definition, fieldName);
      integer = IsIntegerFieldType(OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, field)));
    }
    const double value = integer ? static_cast<double>(OGR_F_GetFieldAsInteger64(feature.get(), field))
                                 : OGR_F_GetFieldAsDouble(feature.get(), field);
    const float held = grid.Get(location);
    // A nodata cell is replaced, not added to: with nodata -9999, values 5 and then 3 give 5, then
    // 8, where plain adding would start from -9994.
    grid.Set(location, held == nodata ? static_cast<float>(value) : static_cast<float>(held + value));
  }
}

} // namespace quasko
