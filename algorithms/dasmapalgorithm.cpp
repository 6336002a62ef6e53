/*
 * Registers dasymetric mapping by land use and feeds its kernel. Compute reads the land use, then
 * the class weights, then the zones, and stops with null at the first input that fails.
 */
#include "algorithms/dasmapalgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/dasmap.h"
#include "algorithms/ogrinput.h"
#include "modelcore/grid.h"

using namespace DasymetricParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoDasMapAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoDasMapAlgorithm>(); });
}

QuaskoDasMapAlgorithm::QuaskoDasMapAlgorithm()
{
  AddParameters({kLandusePath, kWeightsPath, kZonePath, kVariablePath},
                {kLanduseIdField, kLanduseWeightField, kZoneIdField, kZoneValueField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoDasMapAlgorithm::Compute()
{
  const std::unique_ptr<quasko::Grid<int>> landUse = ReadIntRaster(GetPathParameter(kLandusePath));
  if (!landUse)
    return nullptr;

  std::vector<int> classIds;
  std::vector<float> weights;
  if (!ReadWeightsTable(GetPathParameter(kWeightsPath), GetStringParameter(kLanduseIdField),
                        GetStringParameter(kLanduseWeightField), classIds, weights))
    return nullptr;
  // Only the ratios between weights matter to the mapping, rounding aside, because each class's
  // part is divided by the sum over all classes: weights 2 and 6 share out a zone as 1 and 3 do.
  NormaliseWeights(weights);

  std::unique_ptr<quasko::Grid<int>> zoneRaster;
  std::map<int, float> zoneValues;
  if (!ReadZoneRasterWithValues(*this, zoneRaster, zoneValues))
    return nullptr;
  return quasko::DasMapOfZoneRaster(weights, *landUse, classIds, *zoneRaster, zoneValues);
}
