/*
 * Registers the line distribution and runs it: Compute creates a new study-area grid, has the
 * kernel distribute the features over it and returns that grid.
 */
#include "algorithms/propdistalgorithm.h"

#include "algorithms/algorithminputs.h"
#include "algorithms/linedistribution.h"
#include "modelcore/grid.h"
#include "modelcore/gridarithmetic.h"

using namespace VectorParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoPropDistAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoPropDistAlgorithm>(); });
}

QuaskoPropDistAlgorithm::QuaskoPropDistAlgorithm()
{
  // Compute asks for these same names; one missing here would make it throw std::out_of_range.
  AddParameters({kFilePath}, {kLayer, kField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoPropDistAlgorithm::Compute()
{
  // Owned from the start, so the grid is freed if the kernel throws.
  std::unique_ptr<quasko::Grid<float>> grid = NewStudyAreaGrid();
  quasko::DistributeLineFeatures(GetPathParameter(kFilePath), StudyAreaGeoGrid(*grid), GetStringParameter(kLayer),
                                 GetStringParameter(kField));
  return grid;
}
