#pragma once
// The sums of output grid files as the result tables total them: one total
// per region id of a region map plus one for all listed regions together,
// or a single total (the whole grid, or the region grid's data cells when no
// ids are listed, or the region of the only id).
//
// @warning No wx header here: the tables' rows are built without a window.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quasko
{
template <class T>
class Grid;
class ZoneIndex;
} // namespace quasko

class QuaskoRegionFileSums
{
public:
  // The region grid (null: none) must outlive the object.
  QuaskoRegionFileSums(const quasko::Grid<int>* regionGrid, const std::vector<int>& regionIds);
  ~QuaskoRegionFileSums();
  QuaskoRegionFileSums(const QuaskoRegionFileSums&) = delete;
  QuaskoRegionFileSums& operator=(const QuaskoRegionFileSums&) = delete;

  // How many totals a file gives: the number of ids plus one with a region
  // grid and two or more ids, otherwise 1.
  std::size_t Count() const { return m_Count; }

  // Adds the sums of the grid file into totals (Count() entries). A file
  // that cannot be read throws quasko::IOException, one whose extent differs
  // from the region grid's quasko::InvalidSizeException; totals then stay as
  // they were. Several threads may add files at once, each into totals of
  // its own.
  void AddFile(const std::string& path, std::vector<double>& totals);

private:
  const quasko::Grid<int>* m_Grid;
  std::vector<int> m_Ids;
  std::size_t m_Count;
  // Built on the first file: the region grid is indexed once per table.
  std::unique_ptr<quasko::ZoneIndex> m_Index;
  std::once_flag m_Indexed;
};
