#pragma once
// The study of the model-run benchmarks: a square study area (2000 x 2000
// cells unless told otherwise) with a dense gross emission, both sewer masks
// and both networks (3000 and 1000 nodes at 2000 x 2000, growing with the
// side) in a record ready to run. The waste-water mask covers the first 60 %
// of the columns, the rain-water mask the next 20 %.

#include "braidednetwork.h"
#include "modelcore/densegrid.h"
#include "modelcore/modelinput.h"

#include <memory>

namespace bench
{

constexpr int kSize = 2000;
constexpr int kBlockRows = 40;
constexpr int kBlockColumns = 20;

inline quasko::GridLocation BlockCorner(int layer, int k, int)
{
  return quasko::GridLocation(layer * kBlockRows, k * kBlockColumns);
}

struct Study
{
  explicit Study(int size = kSize)
      : side(size),
        wasteColumns(size / 10 * 6),
        rainColumns(size / 10 * 2),
        gross(size, size, -9999.0f),
        wasteMask(size, size, 0),
        rainMask(size, size, 0),
        wasteNetwork(BuildBraidedNetwork(true, size / kBlockRows, wasteColumns / kBlockColumns, 3, BlockCorner)),
        rainNetwork(BuildBraidedNetwork(false, size / kBlockRows, rainColumns / kBlockColumns, 3, BlockCorner))
  {
    float* cells = gross.MutableCells();
    int* waste = wasteMask.MutableCells();
    int* rain = rainMask.MutableCells();
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c)
      {
        const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(size) + c;
        cells[i] = 1.0f + static_cast<float>((r * 7 + c * 13) % 100);
        if (c < wasteColumns)
          waste[i] = (r / kBlockRows) * (wasteColumns / kBlockColumns) + c / kBlockColumns + 1;
        else if (c < wasteColumns + rainColumns)
          rain[i] = (r / kBlockRows) * (rainColumns / kBlockColumns) + (c - wasteColumns) / kBlockColumns + 1;
      }
    record.sourceName = "Households";
    record.substanceName = "Cu";
    record.grossEmission = &gross;
    record.wasteMask = &wasteMask;
    record.wasteNetwork = wasteNetwork.get();
    record.rainMask = &rainMask;
    record.rainNetwork = rainNetwork.get();
    record.rainSensitivity = 0.8f;
    record.waterShare = 0.1f;
    record.surfaceShare = 0.3f;
    record.drainShare = 0.5f;
    record.rainProportion = 0.4f;
    record.sewerSystemLoss = 0.05f;
    record.privateDrainLoss = 0.1f;
    record.iwwtShare = 0.3f;
    record.iwwtEfficiency = 0.7f;
  }

  int side;
  int wasteColumns;
  int rainColumns;
  quasko::DenseGrid<float> gross;
  quasko::DenseGrid<int> wasteMask;
  quasko::DenseGrid<int> rainMask;
  std::unique_ptr<quasko::SewerNetwork<int, float>> wasteNetwork;
  std::unique_ptr<quasko::SewerNetwork<int, float>> rainNetwork;
  quasko::ModelInput<int, float> record;
};

} // namespace bench
