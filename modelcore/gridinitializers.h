#pragma once
// Initializers chosen by grid kind at run time.

#include <memory>

#include "modelcore/densegrid.h"
#include "modelcore/sparsegrid.h"

namespace quasko
{

// Kind 0 dense, 1 sparse; any other kind throws UnknownGridTypeException.
template <class T>
std::unique_ptr<GridInitializer<T>> NewGridInitializer(int kind, int rows, int columns, T nodata)
{
  if (kind == kDenseGrid)
    return std::make_unique<DenseGridInitializer<T>>(rows, columns, nodata);
  if (kind == kSparseGrid)
  {
    return std::make_unique<SparseGridInitializer<T>>(rows, columns, nodata);
  }
  throw UnknownGridTypeException();
}

// The caller owns the initializer.
std::unique_ptr<GridInitializer<float>> NewDenseGridInitializer(int rows, int columns, float nodata);
std::unique_ptr<GridInitializer<float>> NewSparseGridInitializer(int rows, int columns, float nodata);

} // namespace quasko
