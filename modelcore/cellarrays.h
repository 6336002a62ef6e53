#pragma once
// Whole-array passes over dense float cells, four cells at a time. The model
// run spends its time in such passes (splitting and adding study-area grids),
// so they are written with explicit vector operations: the compiler will not
// vectorize the selects between data and nodata cells by itself without
// being allowed to compute on nodata cells, which could raise floating-point
// flags (a nodata of -FLT_MAX overflows when scaled up or added to).
//
// Results are exactly those of the cell-by-cell forms given with each
// function; no floating-point flag is raised for a cell without data.

#include <cstddef>

namespace quasko
{

// target[i] = source[i] == nodata ? nodata : float(double(source[i]) * factor).
// The product of two floats is exact in double precision, so the single float
// multiplication used here gives the same float.
void ScaleCells(const float* source, float* target, std::size_t count, float nodata, float factor);

// Where source[i] != sourceNoData: target[i] = target[i] == targetNoData ?
// source[i] : target[i] + source[i]. Other cells are left as they are, and
// runs of cells without data in the source are only read. Answers the number
// of data cells of the source. source and target must not overlap.
std::size_t AddCells(const float* source, float sourceNoData, float* target, float targetNoData, std::size_t count);

// AddCells without the count, for sums of many large files that need none:
// every cell goes through the same few vector operations, without a branch
// per block, which halves the time of an add over the AVX2 form of
// AddCells. Cells without data in the source are written back unchanged.
void AddDataCells(const float* source, float sourceNoData, float* target, float targetNoData, std::size_t count);

// cells[i] = cells[i] == value ? replacement : cells[i]: a grid's no-data
// value changed in one pass.
void ReplaceCells(float* cells, std::size_t count, float value, float replacement);

// target[i] = (ids[i] != maskNoData) == inside ? source[i] : nodata: the
// cells of source inside (or outside) the data cells of a mask.
void MaskCells(const float* source, const int* ids, float* target, std::size_t count, int maskNoData, bool inside,
               float nodata);

// The sum of the cells other than nodata, in double precision. The cells are
// summed in kSumLanes lanes that are added up at the end, so the result may
// differ from a cell-by-cell sum in the last bits.
double SumCells(const float* cells, std::size_t count, float nodata);

// The same sum kept in its lanes, for totals over many runs of cells: adds
// the cells other than nodata into lanes[0 .. kSumLanes - 1]; SumLanes gives
// the total.
constexpr std::size_t kSumLanes = 4;
void AddCellsToLanes(const float* cells, std::size_t count, float nodata, double* lanes);
double SumLanes(const double* lanes);

// Cells [start, start + length) of a cell table, summed into the lanes of
// one zone: lanes[zone * kSumLanes ...].
struct CellRun
{
  std::size_t start;
  std::size_t length;
  std::size_t zone;
};
// AddCellsToLanes for every run, in one call: cells holds the table from
// index first on, and every run lies inside what it holds.
void AddRunsToLanes(const float* cells, std::size_t first, const CellRun* runs, std::size_t count, float nodata,
                    double* lanes);

// The vector forms of the lane sums above, narrowest first. The sums use the
// widest form the processor has. The AVX2 and AVX-512 forms put every cell
// into the same lane in the same order, so their totals agree bit for bit;
// the portable form adds cell i into lane i % kSumLanes, in the order of the
// cells.
enum class SumForm
{
  kPortable,
  kAvx2,
  kAvx512,
};

// The widest form the processor has.
SumForm WidestSumForm();

// While it lives, the lane sums use the form given, or the widest the
// processor has when it lacks that one: tests check the narrower forms on a
// processor that has wider ones too. The sums read the form once per call,
// as they read the processor's features before; make the scope before sums
// start on other threads and end it after they finish. Scopes nest.
class ScopedSumForm
{
public:
  explicit ScopedSumForm(SumForm form);
  ~ScopedSumForm();
  ScopedSumForm(const ScopedSumForm&) = delete;
  ScopedSumForm& operator=(const ScopedSumForm&) = delete;

  // The form the sums use while this lives.
  SumForm Form() const { return form_; }

private:
  SumForm form_;
  SumForm previous_;
};

// target[i] = source[i], and target[i] = value, written with non-temporal
// stores where the processor has them: a pass that writes many study-area
// grids once each does not read them into the cache first, nor push out what
// it still reads. Call FinishStreamedWrites after the last such write of a
// pass, before the cells are read or handed to another thread.
void StreamCells(const float* source, float* target, std::size_t count);
// The same for `count` words of 4 bytes of any kind, copied bit for bit.
void StreamWords(const void* source, void* target, std::size_t count);
void StreamFill(float* target, std::size_t count, float value);
void FinishStreamedWrites();

} // namespace quasko
