#pragma once
// "Linear distribution": each zone's value spread over the zone's cells in
// proportion to the length of a line layer's lines in them. The result has
// the study area's size.

#include "algorithms/quaskoalgorithm.h"

class QuaskoDasLineAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Linear distribution";

  // "LinePath", "ZonePath", "VariablePath", "LayerName", "ZoneIdField",
  // "ZoneValueField".
  QuaskoDasLineAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 1; }
  bool CanCompute() const override { return true; }
  // Null when the zone raster or the value table cannot be read (the user
  // has been told); the failures of quasko::DasLine are thrown.
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
