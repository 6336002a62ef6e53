#pragma once
// "Read raster": the variable's grid is an ArcInfo ASCII grid read as it is,
// with its own size, position and nodata value.

#include "algorithms/quaskoalgorithm.h"

class QuaskoReadRasterAlgorithm : public QuaskoAlgorithm
{
public:
  static constexpr const char* kDisplayName = "Read raster";

  // Parameter "FilePath": the ASCII grid.
  QuaskoReadRasterAlgorithm();

  std::string GetName() const override { return kDisplayName; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  // Null when the raster cannot be read (the reader has told the user).
  std::unique_ptr<quasko::Grid<float>> Compute() override;
};
