#pragma once
// "Multi-resolution selection": every study-area cell gets the sum of the
// class weights of the fine land-use cells it covers (nodata -9999).

#include "algorithms/quaskoalgorithm.h"

class QuaskoAggregateMultiResolutionAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Multi-resolution selection";

  // LandusePath, WeightsPath, LanduseIdField and LanduseWeightField.
  QuaskoAggregateMultiResolutionAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  // Null when an input cannot be read (the user has been told).
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
