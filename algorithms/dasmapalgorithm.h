#pragma once
// "Dasymetric mapping": a zone statistic spread over the zone's cells by land
// use. The result has the land-use raster's size and the zone raster's nodata
// value.

#include "algorithms/quaskoalgorithm.h"

class QuaskoDasMapAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Dasymetric mapping";

  // The eight dasymetric parameters (DasymetricParameter).
  QuaskoDasMapAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  // Null when an input cannot be read (the user has been told).
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
