#pragma once
// "Add point values": the attribute of every point feature added to the
// study-area cell under the point.

#include "algorithms/quaskoalgorithm.h"

class QuaskoAddPointsAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Add point values";

  // "FilePath" (the vector source), "Layer", "Field".
  QuaskoAddPointsAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 0; }
  bool CanCompute() const override { return true; }
  // The study-area grid (nodata 0) with the points' values added; the
  // failures of quasko::AddPoints are thrown.
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
