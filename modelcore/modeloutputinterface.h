#pragma once
// Where the results of one run of the emission model go: the interface that
// receivers of results implement (the project's is
// project/modeloutputhandler.h).
//
// The run hands over 26 result grids, one per output operation, together with
// the record's source and substance names. A grid passed to an output
// operation is valid only during the call: the run deletes it as soon as the
// call returns, so a handler that wants the values copies them. Before it
// creates or converts a result, the run asks the matching query whether the
// handler wants it dense (0) or sparse (1); any other answer makes the run
// throw UnknownGridTypeException. Empty results are always sparse.
//
// A result the run has no further use for is handed over through HandOver
// instead, together with the output operation it belongs to: by default the
// output operation is called with it and it is deleted after, as above; a
// handler that keeps results may override HandOver and keep the grid itself
// rather than a copy.

#include "modelcore/grid.h"

#include <memory>
#include <string>

// The 26 outputs by the name in their operations (SetLoss, GetLossGridType,
// ...), in the order the run hands them over; for handlers that treat every
// output alike: #define ONE(Name) ... QUASKO_MODEL_OUTPUTS(ONE)
#define QUASKO_MODEL_OUTPUTS(X)                                                                                        \
  X(Loss)                                                                                                              \
  X(WaterNetwork) X(PrivateDrain) X(SewerSystem) X(Surfaces) X(GrossEmissionWater) X(PdLeakage) X(PdTreated)           \
    X(PdUntreated) X(PdRain) X(SewLeakage) X(SewOverflow) X(Soil) X(Abroad) X(Drain) X(Runoff) X(PdRemoved)            \
      X(PdResidual) X(WwtpRemoved) X(WwtpResidual) X(WwtpTreated) X(WwtpUntreated) X(WwtpTotal) X(SewWasteOutfall)     \
        X(SewRainOutfall) X(NetEmission)

namespace quasko
{

template <class Value>
class ModelOutputHandler
{
public:
  using Names = const std::string&;

  virtual void SetLoss(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetWaterNetwork(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPrivateDrain(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSewerSystem(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSurfaces(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetGrossEmissionWater(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPdLeakage(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPdTreated(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPdUntreated(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPdRain(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSewLeakage(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSewOverflow(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSoil(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetAbroad(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetDrain(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetRunoff(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPdRemoved(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetPdResidual(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetWwtpRemoved(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetWwtpResidual(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetWwtpTreated(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetWwtpUntreated(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetWwtpTotal(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSewWasteOutfall(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetSewRainOutfall(Grid<Value>* grid, Names source, Names substance) = 0;
  virtual void SetNetEmission(Grid<Value>* grid, Names source, Names substance) = 0;

  // The kind wanted per output: 0 dense, 1 sparse. GetPdRainGridType is
  // never asked: the private-drain rain water is handed over in the kind it
  // was computed in.
  virtual int GetLossGridType() = 0;
  virtual int GetWaterNetworkGridType() = 0;
  virtual int GetPrivateDrainGridType() = 0;
  virtual int GetSewerSystemGridType() = 0;
  virtual int GetSurfacesGridType() = 0;
  virtual int GetGrossEmissionWaterGridType() = 0;
  virtual int GetPdLeakageGridType() = 0;
  virtual int GetPdTreatedGridType() = 0;
  virtual int GetPdUntreatedGridType() = 0;
  virtual int GetPdRainGridType() = 0;
  virtual int GetSewLeakageGridType() = 0;
  virtual int GetSoilGridType() = 0;
  virtual int GetAbroadGridType() = 0;
  virtual int GetDrainGridType() = 0;
  virtual int GetRunoffGridType() = 0;
  virtual int GetPdRemovedGridType() = 0;
  virtual int GetPdResidualGridType() = 0;
  virtual int GetWwtpRemovedGridType() = 0;
  virtual int GetWwtpResidualGridType() = 0;
  virtual int GetWwtpTreatedGridType() = 0;
  virtual int GetWwtpUntreatedGridType() = 0;
  virtual int GetWwtpTotalGridType() = 0;
  virtual int GetSewOverflowGridType() = 0;
  virtual int GetSewWasteOutfallGridType() = 0;
  virtual int GetSewRainOutfallGridType() = 0;
  virtual int GetNetEmissionGridType() = 0;

  using Output = void (ModelOutputHandler::*)(Grid<Value>* grid, Names source, Names substance);
  // Hands over a result of the output operation `output`; the handler owns
  // it from here on.
  virtual void HandOver(Output output, std::unique_ptr<Grid<Value>> grid, Names source, Names substance)
  {
    (this->*output)(grid.get(), source, substance);
  }

  virtual ~ModelOutputHandler() = default;
};

} // namespace quasko
