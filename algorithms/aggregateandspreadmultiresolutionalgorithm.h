#pragma once
// "Multi-resolution fixed-weight dasymetric mapping": each zone's value shared
// out over its fine cells in proportion to their class weights, summed into a
// grid of the study area (nodata -9999).

#include "algorithms/quaskoalgorithm.h"

class QuaskoAggregateAndSpreadMultiResolutionAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Multi-resolution fixed-weight dasymetric mapping";

  // The eight dasymetric parameters (DasymetricParameter).
  QuaskoAggregateAndSpreadMultiResolutionAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  // Null when an input cannot be read (the user has been told).
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
