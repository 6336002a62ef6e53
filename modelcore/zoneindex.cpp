#include "modelcore/zoneindex.h"

#include <algorithm>
#include <map>

#include "modelcore/cellarrays.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridfile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quasko
{

namespace
{
// The end of the run of `id` from `from` on: the first cell before `end`
// that holds another id, or `end`. Region grids hold runs of hundreds of
// cells, and every table indexes its grid anew: eight cells are compared
// at a time.
std::size_t RunEnd(const int* ids, std::size_t from, std::size_t end, int id)
{
#if defined(__SSE2__)
  const __m128i id4 = _mm_set1_epi32(id);
  for (; from + 8 <= end; from += 8)
  {
    const __m128i same =
      _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + from)), id4),
                    _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + from + 4)), id4));
    if (_mm_movemask_epi8(same) != 0xFFFF)
      break;
  }
#endif
  while (from < end && ids[from] == id)
    ++from;
  return from;
}
} // namespace

ZoneIndex::ZoneIndex(const Grid<int>& zones, const std::vector<int>& ids)
    : rows_(zones.Rows()),
      columns_(zones.Columns())
{
  std::map<int, std::size_t> zoneOf;
  for (int id : ids)
  {
    const auto inserted = zoneOf.emplace(id, zoneOf.size());
    zoneOfId_.push_back(inserted.first->second);
  }
  zoneCount_ = zoneOf.size();

  // Runs of equal ids, found in one pass; each run of a listed id is kept,
  // joined to the run before when that one ends where it starts.
  const auto addRun = [&](std::size_t start, std::size_t end, int id) {
    const auto it = zoneOf.find(id);
    if (it == zoneOf.end())
      return;
    if (!runs_.empty() && runs_.back().zone == it->second && runs_.back().start + runs_.back().length == start)
    {
      runs_.back().length += end - start;
    }
    else
    {
      runs_.push_back(CellRun{start, end - start, it->second});
    }
  };
  const std::size_t cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
  if (auto* dense = dynamic_cast<const DenseGrid<int>*>(&zones))
  {
    const int* id = dense->Cells();
    for (std::size_t start = 0, end = 0; start < cells; start = end)
    {
      end = RunEnd(id, start, cells, id[start]);
      addRun(start, end, id[start]);
    }
  }
  else
  {
    RowMajorReader<int> reader(zones);
    const std::size_t columns = static_cast<std::size_t>(columns_);
    const auto idAt = [&](std::size_t cell) {
      return reader.Get(static_cast<int>(cell / columns), static_cast<int>(cell % columns));
    };
    for (std::size_t start = 0, end = 0; start < cells; start = end)
    {
      const int id = idAt(start);
      while (end < cells && idAt(end) == id)
        ++end;
      addRun(start, end, id);
    }
  }
}

// Adds pieces of a value grid's cell table, given in row-major order, into
// the sums of the zones whose runs they overlap.
class ZoneIndex::Accumulator
{
public:
  Accumulator(const ZoneIndex& index, float nodata)
      : index_(index),
        nodata_(nodata),
        zoneLanes_(index.zoneCount_ * kSumLanes, 0.0)
  {
  }

  void Add(std::size_t first, const float* cells, std::size_t count)
  {
    const auto& runs = index_.runs_;
    const std::size_t end = first + count;
    while (next_ < runs.size() && runs[next_].start + runs[next_].length <= first)
      ++next_;
    // A piece inside one run, as the stretches of a sparse file mostly are,
    // goes straight into its zone's lanes.
    if (next_ < runs.size() && runs[next_].start <= first && end <= runs[next_].start + runs[next_].length)
    {
      AddPart(runs[next_], first, cells, end);
      return;
    }
    std::size_t last = next_;
    while (last < runs.size() && runs[last].start < end)
      ++last;
    // Runs that the piece cuts at either end are added apart; the runs it
    // holds whole go in one call.
    std::size_t from = next_;
    if (from < last && runs[from].start < first)
      AddPart(runs[from++], first, cells, end);
    std::size_t to = last;
    if (to > from && runs[to - 1].start + runs[to - 1].length > end)
      AddPart(runs[--to], first, cells, end);
    if (to > from)
      AddRunsToLanes(cells, first, runs.data() + from, to - from, nodata_, zoneLanes_.data());
  }

  // Per listed id.
  std::vector<double> Sums() const
  {
    std::vector<double> sums;
    sums.reserve(index_.zoneOfId_.size());
    for (std::size_t zone : index_.zoneOfId_)
      sums.push_back(SumLanes(&zoneLanes_[zone * kSumLanes]));
    return sums;
  }

private:
  void AddPart(const CellRun& run, std::size_t first, const float* cells, std::size_t end)
  {
    const std::size_t from = std::max(first, run.start);
    const std::size_t to = std::min(end, run.start + run.length);
    AddCellsToLanes(cells + (from - first), to - from, nodata_, &zoneLanes_[run.zone * kSumLanes]);
  }

  const ZoneIndex& index_;
  float nodata_;
  std::vector<double> zoneLanes_; // kSumLanes per zone
  std::size_t next_ = 0;
};

std::vector<double> ZoneIndex::Sums(const Grid<float>& values) const
{
  if (!values.SameExtent(rows_, columns_))
    throw InvalidSizeException();
  Accumulator accumulator(*this, values.NoData());
  if (auto* dense = dynamic_cast<const DenseGrid<float>*>(&values))
  {
    accumulator.Add(0, dense->Cells(), dense->CellCount());
  }
  else
  {
    const std::size_t columns = static_cast<std::size_t>(columns_);
    ForEachDataCell(values, [&](int r, int c, float v) {
      accumulator.Add(static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c), &v, 1);
    });
  }
  return accumulator.Sums();
}

std::vector<double> ZoneIndex::Sums(GridFileCells& file) const
{
  if (file.Rows() != rows_ || file.Columns() != columns_)
    throw InvalidSizeException();
  Accumulator accumulator(*this, file.NoData());
  file.ForEachPiece(
    [&](std::size_t first, const float* cells, std::size_t count) { accumulator.Add(first, cells, count); });
  return accumulator.Sums();
}

} // namespace quasko
