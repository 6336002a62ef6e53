#include "algorithms/arealweighteddistribution.h"

#include <map>

#include "algorithms/ogrinput.h"
#include "algorithms/zone.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridaccess.h"

namespace quasko
{

namespace
{

// Zone id to value from the first layer of the table.
std::map<int, float> ReadZoneValues(const QuaskoPath& tablePath, const std::string& idField,
                                    const std::string& valueField)
{
  const OgrSource source(tablePath);
  OGRLayerH layer = RequireFirstLayer(source);

  std::map<int, float> values;
  int idIndex = -1;
  int valueIndex = -1;
  OGR_L_ResetReading(layer);
  while (const OgrFeature feature = NextFeature(layer))
  {
    // The fields are looked up on the first row, so an empty table passes
    // whatever it names.
    if (idIndex < 0)
    {
      // One field cannot be both: its value would be the zone id.
      if (idField == valueField)
        throw InvalidFieldException();
      OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
      idIndex = NumericFieldIndex(definition, idField);
      valueIndex = NumericFieldIndex(definition, valueField);
    }
    values[OGR_F_GetFieldAsInteger(feature.get(), idIndex)] =
      static_cast<float>(OGR_F_GetFieldAsDouble(feature.get(), valueIndex));
  }
  return values;
}

} // namespace

std::unique_ptr<Grid<float>> ArealWeightedDistribution(const QuaskoPath& tablePath, const Grid<int>& zones,
                                                       const std::string& idField, const std::string& valueField,
                                                       float nodata)
{
  const std::map<int, float> values = ReadZoneValues(tablePath, idField, valueField);

  // Cells per zone id; neighbouring cells mostly share their zone.
  std::map<int, std::size_t> counts;
  std::size_t* count = nullptr;
  int countedId = 0;
  ForEachDataCell(zones, [&](int, int, int id) {
    if (count == nullptr || id != countedId)
    {
      count = &counts[id];
      countedId = id;
    }
    ++*count;
  });

  // What each cell of a zone receives; zones without a value are absent.
  std::map<int, float> shares;
  for (const auto& [id, cells] : counts)
  {
    const auto value = values.find(id);
    if (value != values.end())
      shares.emplace(id, ShareOfZoneValue(value->second, cells));
  }

  auto result = std::make_unique<DenseGrid<float>>(zones.Rows(), zones.Columns(), nodata);
  float* cells = result->MutableCells();
  const float* share = nullptr;
  int sharedId = 0;
  bool looked = false;
  ForEachDataCell(zones, [&](int row, int column, int id) {
    if (!looked || id != sharedId)
    {
      const auto found = shares.find(id);
      share = found == shares.end() ? nullptr : &found->second;
      sharedId = id;
      looked = true;
    }
    if (share != nullptr)
      cells[result->Index(GridLocation(row, column))] = *share;
  });
  return result;
}

} // namespace quasko
