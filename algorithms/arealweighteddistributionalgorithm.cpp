/*
 * Offers the even spread of zone values as a registered algorithm. Compute reads the zone raster
 * itself and gives up with null if that fails, while the value table is opened only inside
 * quasko::ArealWeightedDistribution.
 */
#include "algorithms/arealweighteddistributionalgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/arealweighteddistribution.h"
#include "modelcore/grid.h"

using namespace DasymetricParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoArealWeightedDistributionAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoArealWeightedDistributionAlgorithm>(); });
}

QuaskoArealWeightedDistributionAlgorithm::QuaskoArealWeightedDistributionAlgorithm()
{
  AddParameters({kZonePath, kVariablePath}, {kZoneIdField, kZoneValueField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoArealWeightedDistributionAlgorithm::Compute()
{
  const std::unique_ptr<quasko::Grid<int>> zones = ReadIntRaster(GetPathParameter(kZonePath));
  if (!zones)
    return nullptr;
  // With 0 as nodata, a cell outside every zone, or in a zone without a table row, holds the same
  // number as a cell whose zone value is 0.
  return quasko::ArealWeightedDistribution(GetPathParameter(kVariablePath), *zones, GetStringParameter(kZoneIdField),
                                           GetStringParameter(kZoneValueField), 0.0f);
}
