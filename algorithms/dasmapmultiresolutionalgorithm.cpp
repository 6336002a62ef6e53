/*
 * Registers the multi-resolution form of dasymetric mapping. Compute has one reader fill a single
 * bundle of inputs, then hands its parts to quasko::DasMapMultiResolution together with the study
 * area's size.
 */
#include "algorithms/dasmapmultiresolutionalgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/multiresolution.h"
#include "algorithms/multiresolutioninputs.h"
#include "algorithms/studyarea.h"
#include "modelcore/grid.h"

using namespace DasymetricParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoDasMapMultiResolutionAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoDasMapMultiResolutionAlgorithm>(); });
}

QuaskoDasMapMultiResolutionAlgorithm::QuaskoDasMapMultiResolutionAlgorithm()
{
  AddParameters({kLandusePath, kWeightsPath, kZonePath, kVariablePath},
                {kLanduseIdField, kLanduseWeightField, kZoneIdField, kZoneValueField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoDasMapMultiResolutionAlgorithm::Compute()
{
  MultiResolutionInputs inputs;
  if (!ReadMultiResolutionInputs(*this, true, true, inputs))
    return nullptr;
  // Dereferencing both rasters relies on the reader having set them whenever it answers true. The
  // row and column counts come from StudyArea, not from either raster.
  return quasko::DasMapMultiResolution(*inputs.landUse, inputs.classIds, *inputs.zones, inputs.zoneIds, inputs.weights,
                                       inputs.zoneValues, StudyArea.rows, StudyArea.columns, -9999.0f);
}
