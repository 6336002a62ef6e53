#pragma once
// The record that carries everything one run of the emission model needs for
// one source and one substance.
//
// The record owns nothing: every grid, network and map it points to belongs
// to whoever filled it (the project document), and its destructor frees
// nothing. A freshly built record has every pointer null, every fraction 0
// and the rain sensitivity 1.

#include "modelcore/grid.h"
#include "modelcore/gridlocation.h"
#include "modelcore/sewernetwork.h"

#include <map>
#include <string>

namespace quasko
{

template <class Id, class Value>
class ModelInput
{
public:
  virtual ~ModelInput() = default;

  // Passed unchanged as the second and third arguments of every output
  // operation of a run.
  std::string sourceName;
  std::string substanceName;

  // Required. Its rows, columns and nodata are those of every grid the run
  // creates.
  const Grid<Value>* grossEmission = nullptr;

  // Cells served by the waste-water (combined) sewer; data cells hold the id
  // of the receiving node of wasteNetwork, which is required with the mask
  // and accepts treatment plants.
  const Grid<Id>* wasteMask = nullptr;
  SewerNetwork<Id, Value>* wasteNetwork = nullptr;
  // Per cell, the part (0 to 1) of the waste water connected to a sewer.
  const Grid<Value>* wasteConnectedFraction = nullptr;

  // Cells served by the separate rain-water sewer; rainNetwork is required
  // with the mask and must not accept treatment plants.
  const Grid<Id>* rainMask = nullptr;
  SewerNetwork<Id, Value>* rainNetwork = nullptr;
  const Grid<Value>* rainConnectedFraction = nullptr;

  // Multiplies the overflow fraction of every overflow node (0 to 1).
  Value rainSensitivity = 1;

  // The four shares of the gross emission; what they leave is the loss.
  Value waterShare = 0;
  Value drainShare = 0;
  Value surfaceShare = 0;
  // Part of the drain share that is rain water; the rest is waste water.
  Value rainProportion = 0;

  Value sewerSystemLoss = 0;
  Value privateDrainLoss = 0;
  // Part of the unconnected waste water, after leakage, that is treated
  // individually (0 to 1 - rainProportion), and the part of it removed.
  Value iwwtShare = 0;
  Value iwwtEfficiency = 0;
  // Part of the sewer loads that overflows when neither network has
  // overflow nodes (0 to 1).
  Value overflowFraction = 0;

  // Per cell, the part (0 to 1) of the surface load that runs off.
  const Grid<Value>* runoffCoefficients = nullptr;
  // Cells with gully holes; inside a sewer mask the value (0 to 1) is the
  // part of the surface load that enters the sewer there.
  const Grid<Value>* gullyHoles = nullptr;
  // Per cell, the id of the river that receives the cell's runoff; nodata
  // where the runoff leaves the study area. Requires riverIdCells: the river
  // cell of each id.
  const Grid<Id>* riverLinks = nullptr;
  const std::map<Id, GridLocation>* riverIdCells = nullptr;
};

} // namespace quasko
