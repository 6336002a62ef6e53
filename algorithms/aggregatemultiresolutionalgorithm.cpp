/*
 * Runs the weight summing on the land-use raster and its weights table alone: no zone parameters
 * are declared and no zone inputs are used. The result has the size that StudyArea holds when
 * Compute() runs.
 */
#include "algorithms/aggregatemultiresolutionalgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/multiresolution.h"
#include "algorithms/multiresolutioninputs.h"
#include "algorithms/studyarea.h"
#include "modelcore/grid.h"

using namespace DasymetricParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoAggregateMultiResolutionAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoAggregateMultiResolutionAlgorithm>(); });
}

QuaskoAggregateMultiResolutionAlgorithm::QuaskoAggregateMultiResolutionAlgorithm()
{
  AddParameters({kLandusePath, kWeightsPath}, {kLanduseIdField, kLanduseWeightField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoAggregateMultiResolutionAlgorithm::Compute()
{
  MultiResolutionInputs inputs;
  // A failed read ends the run before landUse is dereferenced, so the caller gets a null grid, not
  // one full of nodata.
  if (!ReadMultiResolutionInputs(*this, false, false, inputs))
    return nullptr;
  return quasko::AggregateMultiResolution(*inputs.landUse, inputs.classIds, inputs.weights, StudyArea.rows,
                                          StudyArea.columns, -9999.0f);
}
