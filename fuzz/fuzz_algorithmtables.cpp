// The tables of the distribution algorithms, read through OGR: the input's
// first line is the CSV's .csvt (the field types), the rest the CSV with the
// fields ID and VALUE. Read as an id-value table, a weights table and a
// zone-value table, and each handed to the kernels that take it, over small
// fixed land-use and zone grids: areal weighted distribution, dasymetric
// mapping (through the zones' cell lists and over the zone raster, which
// must agree bit for bit) and the three multi-resolution kernels.

#include "fuzzing.h"
#include "quietmessages.h"
#include "quietreports.h"

#include "algorithms/arealweighteddistribution.h"
#include "algorithms/dasmap.h"
#include "algorithms/idlookup.h"
#include "algorithms/multiresolution.h"
#include "algorithms/ogrinput.h"
#include "algorithms/zone.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFine = 4; // the fine grids' rows and columns
constexpr int kCoarse = 2;

template <class T>
const quasko::DenseGrid<T>& FineGrid(T nodata)
{
  // Kept for the process's life.
  auto* grid = new quasko::DenseGrid<T>(kFine, kFine, nodata);
  for (int r = 0; r < kFine; ++r)
    for (int c = 0; c < kFine; ++c)
      if (r != 3 || c != 3) // one cell without data
        grid->Set({r, c}, static_cast<T>(r * 2 + c % 2));
  return *grid;
}

void Kernels(const std::string& path)
{
  static const quasko::DenseGrid<int>& landUse = FineGrid<int>(-1);
  static const quasko::DenseGrid<short>& shortLandUse = FineGrid<short>(-1);
  static const quasko::DenseGrid<int>& zoneGrid = FineGrid<int>(-9999);

  std::vector<int> ids;
  std::vector<double> values;
  if (ReadIdValueTable(path, "ID", "VALUE", ids, values))
  {
    if (ids.size() != values.size())
      __builtin_trap();
    const quasko::IdPositionLookup lookup(ids);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
      const int at = lookup.Find(ids[i]);
      // The last position of an id.
      if (at < static_cast<int>(i) || ids[static_cast<std::size_t>(at)] != ids[i])
        __builtin_trap();
    }
  }

  quasko::ArealWeightedDistribution(path, zoneGrid, "ID", "VALUE", -1.0f);

  std::vector<int> classIds;
  std::vector<float> weights;
  if (!ReadWeightsTable(path, "ID", "VALUE", classIds, weights))
    return;
  NormaliseWeights(weights);
  std::vector<int> zoneIds;
  std::vector<float> zoneValues;
  if (!ReadZoneValueTable(path, "ID", "VALUE", zoneIds, zoneValues))
    return;
  const std::map<int, float> valueOfZone = MakeZoneValueMap(zoneIds, zoneValues);

  quasko::ZoneMap zoneMap;
  quasko::BuildZones(&zoneGrid, zoneMap);
  quasko::ZoneList zones;
  std::vector<float> valuesOfZones;
  quasko::AssignZoneValues(zoneMap, valueOfZone, zones, valuesOfZones);
  const std::vector<short> shortIds = ToShortClassIds(classIds);
  // Through the zones' lists and over the zone raster itself: the same cells
  // bit for bit, or the same failure.
  std::unique_ptr<quasko::Grid<float>> overLists;
  std::unique_ptr<quasko::Grid<float>> overRaster;
  try
  {
    overLists = quasko::DasMap(weights, landUse, classIds, zones, valuesOfZones);
  }
  catch (const quasko::InvalidSizeException&)
  {
    // No class ids.
  }
  try
  {
    overRaster = quasko::DasMapOfZoneRaster(weights, landUse, classIds, zoneGrid, valueOfZone);
  }
  catch (const quasko::InvalidSizeException&)
  {
  }
  if (!overLists != !overRaster)
    __builtin_trap();
  if (overLists)
  {
    const auto& lists = dynamic_cast<const quasko::DenseGrid<float>&>(*overLists);
    const auto& raster = dynamic_cast<const quasko::DenseGrid<float>&>(*overRaster);
    const float nodata[] = {lists.NoData(), raster.NoData()};
    if (std::memcmp(lists.Cells(), raster.Cells(), lists.CellCount() * sizeof(float)) != 0 ||
        std::memcmp(&nodata[0], &nodata[1], sizeof(float)) != 0)
      __builtin_trap();
  }
  try
  {
    quasko::DasMapMultiResolution(shortLandUse, shortIds, zoneGrid, zoneIds, weights, zoneValues, kCoarse, kCoarse,
                                  -1.0f);
  }
  catch (const quasko::InvalidSizeException&)
  {
  }
  try
  {
    quasko::AggregateAndSpreadMultiResolution(shortLandUse, shortIds, zoneGrid, zoneIds, weights, zoneValues,
                                              kCoarse, kCoarse, -1.0f);
  }
  catch (const quasko::InvalidSizeException&)
  {
  }
  try
  {
    quasko::AggregateMultiResolution(shortLandUse, shortIds, weights, kCoarse, kCoarse, -1.0f);
  }
  catch (const quasko::InvalidSizeException&)
  {
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzzing::QuietMessages();
  fuzzing::QuietReports();
  const char* text = reinterpret_cast<const char*>(data);
  const char* newline = static_cast<const char*>(std::memchr(text, '\n', size));
  const std::size_t typesSize = newline ? static_cast<std::size_t>(newline - text) : 0;
  fuzzing::InputFile(data, typesSize, "table.csvt");
  const std::size_t skip = newline ? typesSize + 1 : 0;
  const std::string path = fuzzing::InputFile(data + skip, size - skip, "table.csv");
  try
  {
    Kernels(path);
  }
  catch (const quasko::InvalidFieldException&)
  {
    // A field that is missing or not a number.
  }
  catch (const quasko::IOException&)
  {
    // A table that does not open or has no layer.
  }
  return 0;
}
