/*
 * Gives a factor's raster path as text and loads the grid it names.
 */
#include "project/emissionfactor.h"

#include "modelcore/asciigrid.h"
#include "modelcore/grid.h"

std::string TaggedValueText(const QuaskoEmissionFactor& factor)
{
  return factor.kind == QuaskoEmissionFactor::kRaster ? factor.path : std::string();
}

std::unique_ptr<quasko::Grid<float>> ReadGridFromValuePath(const QuaskoEmissionFactor& factor)
{
  std::unique_ptr<quasko::Grid<float>> grid;
  // The kind is not tested, so callers should pass a raster factor.
  if (!quasko::ReadAsciiFloatGrid(factor.path, grid, quasko::kDenseGrid))
    return nullptr;
  return grid;
}
