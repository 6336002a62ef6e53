#pragma once
// "Multi-resolution dasymetric mapping": dasymetric mapping on a land-use
// and zone raster finer than the study area, summed into a grid of the study
// area (nodata -9999).

#include "algorithms/quaskoalgorithm.h"

class QuaskoDasMapMultiResolutionAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Multi-resolution dasymetric mapping";

  // The eight dasymetric parameters (DasymetricParameter).
  QuaskoDasMapMultiResolutionAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  // Null when an input cannot be read (the user has been told).
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
