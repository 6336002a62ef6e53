/*
 * Fills a new study-area grid with the point values of the layer and field that the parameters
 * name.
 */
#include "algorithms/addpointsalgorithm.h"

#include "algorithms/addpoints.h"
#include "algorithms/algorithminputs.h"
#include "modelcore/grid.h"
#include "modelcore/gridarithmetic.h"

using namespace VectorParameter;

namespace
{
const AlgorithmRegistration registration(QuaskoAddPointsAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoAddPointsAlgorithm>(); });
}

QuaskoAddPointsAlgorithm::QuaskoAddPointsAlgorithm()
{
  AddParameters({kFilePath}, {kLayer, kField});
}

std::unique_ptr<quasko::Grid<float>> QuaskoAddPointsAlgorithm::Compute()
{
  std::unique_ptr<quasko::Grid<float>> grid = NewStudyAreaGrid();
  // The GeoGrid only places the grid and does not own it, so the sums land in the very grid
  // returned below.
  quasko::AddPoints(GetStringParameter(kLayer), GetPathParameter(kFilePath), StudyAreaGeoGrid(*grid),
                    GetStringParameter(kField));
  return grid;
}
