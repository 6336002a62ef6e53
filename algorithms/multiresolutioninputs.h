#pragma once
// The inputs of the multi-resolution algorithms: a 16-bit land-use raster,
// its class weights, and (except for the selection) a zone raster with the
// zone values as two lists in table order.

#include <memory>
#include <vector>

namespace quasko
{
template <class T>
class Grid;
}
class QuaskoAlgorithm;

struct MultiResolutionInputs
{
  std::unique_ptr<quasko::Grid<short>> landUse;
  std::vector<short> classIds;
  std::vector<float> weights;
  std::unique_ptr<quasko::Grid<int>> zones;
  std::vector<int> zoneIds;
  std::vector<float> zoneValues;

  MultiResolutionInputs();
  ~MultiResolutionInputs();
};

// Reads the algorithm's land-use raster and weights table (class ids cut to
// their lowest 16 bits; weights normalised when asked) and, when withZones
// is set, its zone raster and zone-value table, in that order. False when
// one cannot be read (the user has been told, except for a table without
// layer); what was read before is freed with `inputs`.
bool ReadMultiResolutionInputs(const QuaskoAlgorithm& algorithm, bool normaliseWeights, bool withZones,
                               MultiResolutionInputs& inputs);
