#pragma once
// "Areal weighted distribution": each zone's value spread evenly over the
// zone's cells. The result has the zone raster's size.

#include "algorithms/quaskoalgorithm.h"

class QuaskoArealWeightedDistributionAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Areal weighted distribution";

  // "ZonePath", "VariablePath", "ZoneIdField", "ZoneValueField".
  QuaskoArealWeightedDistributionAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  // Null when the zone raster cannot be read (the reader has told the user);
  // a value table that cannot be opened throws quasko::IOException.
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
