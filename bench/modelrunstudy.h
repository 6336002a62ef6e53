#pragma once
// The study of the model-run benchmarks: a 2000 x 2000 study area with a dense
// gross emission, both sewer masks and both networks (3000 and 1000 nodes) in
// a record ready to run.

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
  Study()
      : gross(kSize, kSize, -9999.0f),
        wasteMask(kSize, kSize, 0),
        rainMask(kSize, kSize, 0),
        wasteNetwork(BuildBraidedNetwork(true, kSize / kBlockRows, 1200 / kBlockColumns, 3, BlockCorner)),
        rainNetwork(BuildBraidedNetwork(false, kSize / kBlockRows, 400 / kBlockColumns, 3, BlockCorner))
  {
    float* cells = gross.MutableCells();
    int* waste = wasteMask.MutableCells();
    int* rain = rainMask.MutableCells();
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c)
      {
        const std::size_t i = static_cast<std::size_t>(r) * kSize + c;
        cells[i] = 1.0f + static_cast<float>((r * 7 + c * 13) % 100);
        if (c < 1200)
          waste[i] = (r / kBlockRows) * (1200 / kBlockColumns) + c / kBlockColumns + 1;
        else if (c < 1600)
          rain[i] = (r / kBlockRows) * (400 / kBlockColumns) + (c - 1200) / kBlockColumns + 1;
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

  quasko::DenseGrid<float> gross;
  quasko::DenseGrid<int> wasteMask;
  quasko::DenseGrid<int> rainMask;
  std::unique_ptr<quasko::SewerNetwork<int, float>> wasteNetwork;
  std::unique_ptr<quasko::SewerNetwork<int, float>> rainNetwork;
  quasko::ModelInput<int, float> record;
};

} // namespace bench
