#pragma once
// The per-run state of the emission model. Each run creates its own and
// destroys it at its end; the model core keeps no global state, so separate
// runs with separate inputs may run on separate threads at once.

#include "modelcore/grid.h"

#include <memory>

namespace quasko
{

struct ModelRunContext
{
  // Every discharged load is added here.
  std::unique_ptr<Grid<float>> netEmission;
  // Every overflow discharge is added here (and to the net emission).
  std::unique_ptr<Grid<float>> sewerOverflow;
  // Nodata values of the inputs that are given.
  int wasteMaskNoData = 0;
  int rainMaskNoData = 0;
  int riverLinkNoData = 0;
  float gullyHolesNoData = 0;
};

} // namespace quasko
