/*
 * Fills the caller's object step by step: land use, weights table and, when asked for, zones and
 * their values. The first failure ends the sequence with false, so the object may then be partly
 * filled.
 */
#include "algorithms/multiresolutioninputs.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/ogrinput.h"
#include "algorithms/quaskoalgorithm.h"
#include "modelcore/grid.h"

using namespace DasymetricParameter;

// Defined here, where the grid header is included, because unique_ptr needs the complete Grid type
// to delete it and the class's own header only declares it.
MultiResolutionInputs::MultiResolutionInputs() = default;
MultiResolutionInputs::~MultiResolutionInputs() = default;

bool ReadMultiResolutionInputs(const QuaskoAlgorithm& algorithm, bool normaliseWeights, bool withZones,
                               MultiResolutionInputs& inputs)
{
  inputs.landUse = ReadShortRaster(algorithm.GetPathParameter(kLandusePath));
  if (!inputs.landUse)
    return false;

  std::vector<int> classIds;
  if (!ReadWeightsTable(algorithm.GetPathParameter(kWeightsPath), algorithm.GetStringParameter(kLanduseIdField),
                        algorithm.GetStringParameter(kLanduseWeightField), classIds, inputs.weights))
    return false;
  if (normaliseWeights)
    NormaliseWeights(inputs.weights);
  inputs.classIds = ToShortClassIds(classIds);
  if (!withZones)
    return true;

  inputs.zones = ReadIntRaster(algorithm.GetPathParameter(kZonePath));
  if (!inputs.zones)
    return false;
  return ReadZoneValueTable(algorithm.GetPathParameter(kVariablePath), algorithm.GetStringParameter(kZoneIdField),
                            algorithm.GetStringParameter(kZoneValueField), inputs.zoneIds, inputs.zoneValues);
}
