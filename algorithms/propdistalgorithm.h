#pragma once
// "Proportional distribution": each line feature's attribute spread over the
// study-area cells the line crosses, in proportion to how much of the line
// lies in each.

#include "algorithms/quaskoalgorithm.h"

class QuaskoPropDistAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Proportional distribution";

  // "FilePath" (the vector source), "Layer", "Field".
  QuaskoPropDistAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 1; }
  bool CanCompute() const override { return true; }
  // The study-area grid (nodata 0) with the lines' attributes distributed;
  // the failures of quasko::DistributeLineFeatures are thrown.
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
