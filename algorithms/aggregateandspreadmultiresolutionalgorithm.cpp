/*
 * Hands the rasters and tables named by the parameters to the multi-resolution spreading and
 * returns its grid. The constructor declares the parameters, Compute() reads the inputs they name,
 * and the result takes its size from StudyArea as it stands at that moment.
 */
#include "algorithms/aggregateandspreadmultiresolutionalgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/multiresolution.h"
#include "algorithms/multiresolutioninputs.h"
#include "algorithms/studyarea.h"
#include "modelcore/grid.h"

using namespace DasymetricParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoAggregateAndSpreadMultiResolutionAlgorithm::kDisplayName, [] {
  return std::make_unique<QuaskoAggregateAndSpreadMultiResolutionAlgorithm>();
});
}

QuaskoAggregateAndSpreadMultiResolutionAlgorithm::QuaskoAggregateAndSpreadMultiResolutionAlgorithm()
{
  AddParameters({kLandusePath, kWeightsPath, kZonePath, kVariablePath},
                {kLanduseIdField, kLanduseWeightField, kZoneIdField, kZoneValueField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoAggregateAndSpreadMultiResolutionAlgorithm::Compute()
{
  MultiResolutionInputs inputs;
  // Stopping here matters because landUse and zones are dereferenced below, which needs both to
  // have been read.
  if (!ReadMultiResolutionInputs(*this, false, true, inputs))
    return nullptr;
  return quasko::AggregateAndSpreadMultiResolution(*inputs.landUse, inputs.classIds, *inputs.zones, inputs.zoneIds,
                                                   inputs.weights, inputs.zoneValues, StudyArea.rows, StudyArea.columns,
                                                   -9999.0f);
}
