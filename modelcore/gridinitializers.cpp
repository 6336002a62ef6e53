#include "modelcore/gridinitializers.h"

namespace quasko
{

std::unique_ptr<GridInitializer<float>> NewDenseGridInitializer(int rows, int columns, float nodata)
{
  return std::make_unique<DenseGridInitializer<float>>(rows, columns, nodata);
}

std::unique_ptr<GridInitializer<float>> NewSparseGridInitializer(int rows, int columns, float nodata)
{
  return std::make_unique<SparseGridInitializer<float>>(rows, columns, nodata);
}

// The instances the system uses, compiled once here so that errors in them
// surface when the library builds.
template class DenseGrid<float>;
template class DenseGrid<int>;
template class DenseGrid<short>;
template class SparseGrid<float>;
template class SparseGrid<int>;
template class DenseGridInitializer<float>;
template class DenseGridInitializer<int>;
template class DenseGridInitializer<short>;
template class SparseGridInitializer<float>;
template class SparseGridInitializer<int>;

} // namespace quasko
