/*
 * Registers the algorithm under its display name and computes its grid by passing the file named
 * by "FilePath" to the ASCII grid reader, without consulting the study area.
 */
#include "algorithms/readrasteralgorithm.h"

#include "modelcore/asciigrid.h"

namespace
{
const AlgorithmRegistration registration(QuaskoReadRasterAlgorithm::kDisplayName,
                                         [] { return std::make_unique<QuaskoReadRasterAlgorithm>(); });
}

QuaskoReadRasterAlgorithm::QuaskoReadRasterAlgorithm()
{
  AddPathParameter("FilePath");
}

std::unique_ptr<quasko::Grid<float>> QuaskoReadRasterAlgorithm::Compute()
{
  std::unique_ptr<quasko::Grid<float>> grid;
  if (!quasko::ReadAsciiFloatGrid(GetPathParameter("FilePath").string(), grid, quasko::kDenseGrid))
    return nullptr;
  return grid;
}
