#include "app/core/modelgridreaders.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/folderlisting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "modelcore/cellarrays.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"

namespace
{
// The no-data value of every folder-list target.
constexpr float kTargetNoData = -1.0f;

void PlaceInStudyArea(GvGridBase& grid)
{
  grid.m_Xll = StudyArea.xll;
  grid.m_Yll = StudyArea.yll;
  grid.m_CellSize = StudyArea.cellSize;
}
} // namespace

// ---- the copy of a model grid ---------------------------------------------------

template <class T>
bool DataReaderFromQuaskoGrid<T>::ReadData(GvGridBase& data, int)
{
  auto* target = dynamic_cast<GvGrid<T>*>(&data);
  if (!m_Grid || !target)
    return false;
  const T noData = m_Grid->NoData();
  target->ResizeRows(m_Grid->Rows(), m_Grid->Columns(), noData);
  target->SetNoData(true, static_cast<double>(noData));
  quasko::ForEachDataCell(*m_Grid, [&](int row, int column, T value) { target->m_Rows[row][column] = value; });
  PlaceInStudyArea(*target);
  target->m_WorldRows = target->GetRows();
  return true;
}

template class DataReaderFromQuaskoGrid<float>;
template class DataReaderFromQuaskoGrid<int>;

// ---- the sum over a folder list -------------------------------------------------

namespace
{
constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);

// Below this many cells a file is summed on one thread: a second one would
// cost more to start than it saves.
constexpr std::size_t kCellsForTwoThreads = 256 * 1024;

// One thread's rows of the sum, and where its adding stopped.
struct RowShare
{
  int firstRow = 0;
  int endRow = 0;
  // The file that failed, and what it threw.
  std::size_t failedFile = kNoFile;
  std::exception_ptr failure;
};

// Adds every file in order into the share's rows, the first one already
// opened (null: opened here), until one fails or a file after one that
// another share saw fail (`earliest`) comes up: what follows that failure
// is not shown.
void AddFilesToShare(const std::vector<std::string>& files, std::unique_ptr<quasko::GridFileCells> first,
                     std::vector<std::vector<float>>& rows, float sumNoData, RowShare& share,
                     std::atomic<std::size_t>& earliest)
{
  const int studyRows = static_cast<int>(rows.size());
  const std::size_t columns = rows.empty() ? 0 : rows[0].size();
  for (std::size_t i = 0; i < files.size(); ++i)
  {
    if (i > earliest.load(std::memory_order_relaxed))
      return;
    try
    {
      std::unique_ptr<quasko::GridFileCells> file =
        i == 0 && first ? std::move(first) : std::make_unique<quasko::GridFileCells>(files[i]);
      // Results are written at the study area's size: anything else cannot
      // be shown cell for cell.
      if (file->Rows() != studyRows || static_cast<std::size_t>(file->Columns()) != columns)
        throw quasko::InvalidSizeException();
      const float noData = file->NoData();
      file->ForEachPieceOfRows(
        share.firstRow, share.endRow, [&](std::size_t start, const float* values, std::size_t count) {
          while (count > 0)
          {
            // Pieces of a dense file run over the ends of rows.
            const std::size_t column = start % columns;
            const std::size_t length = std::min(count, columns - column);
            quasko::AddCells(values, noData, rows[start / columns].data() + column, sumNoData, length);
            values += length;
            start += length;
            count -= length;
          }
        });
    }
    catch (...)
    {
      share.failedFile = i;
      share.failure = std::current_exception();
      std::size_t seen = earliest.load();
      while (i < seen && !earliest.compare_exchange_weak(seen, i))
      {
      }
      return;
    }
  }
}
} // namespace

void SumResultFiles(const std::vector<std::string>& files, std::vector<std::vector<float>>& rows, float& noData,
                    int threads)
{
  if (files.empty())
    return;
  // The first file's header gives the sum's no-data value; adding it to a
  // sum without data makes the sum that file.
  auto first = std::make_unique<quasko::GridFileCells>(files[0]);
  if (first->Rows() != StudyArea.rows || first->Columns() != StudyArea.columns)
    throw quasko::InvalidSizeException();
  noData = first->NoData();
  rows.clear();
  rows.resize(static_cast<std::size_t>(StudyArea.rows),
              std::vector<float>(static_cast<std::size_t>(std::max(StudyArea.columns, 0)), noData));

  const int count = std::max(1, std::min(threads, StudyArea.rows));
  std::vector<RowShare> shares(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
  {
    shares[k].firstRow = static_cast<int>(static_cast<long long>(StudyArea.rows) * k / count);
    shares[k].endRow = static_cast<int>(static_cast<long long>(StudyArea.rows) * (k + 1) / count);
  }
  std::atomic<std::size_t> earliest{kNoFile};
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  for (; started < shares.size(); ++started)
  {
    try
    {
      helpers.emplace_back([&, k = started] { AddFilesToShare(files, nullptr, rows, noData, shares[k], earliest); });
    }
    catch (const std::system_error&)
    {
      // No more threads: this one adds the shares left.
      break;
    }
  }
  AddFilesToShare(files, std::move(first), rows, noData, shares[0], earliest);
  for (std::size_t k = started; k < shares.size(); ++k)
    AddFilesToShare(files, nullptr, rows, noData, shares[k], earliest);
  for (std::thread& helper : helpers)
    helper.join();

  // Of failures in the same file, the lowest rows' is the one a reader
  // from the file's start meets first.
  const RowShare* failed = nullptr;
  for (const RowShare& share : shares)
    if (share.failure && (!failed || share.failedFile < failed->failedFile))
      failed = &share;
  if (failed)
    std::rethrow_exception(failed->failure);
}

template <class T>
std::vector<std::string> DataReaderFromQuaskoGridFolderList<T>::FindFiles() const
{
  std::vector<std::string> files;
  for (const std::string& folder : m_Folders)
  {
    if (!ArdentaLib::DirectoryExists(folder))
      continue;
    std::vector<std::string> stack{folder};
    while (!stack.empty())
    {
      const std::string path = std::move(stack.back());
      stack.pop_back();
      const std::string file = path ^ m_FileName;
      if (ArdentaLib::FileExists(file))
      {
        files.push_back(file);
        continue;
      }
      for (const std::string& subfolder : ArdentaLib::ListFolder(path).subfolders)
        stack.push_back(path ^ subfolder);
    }
  }
  return files;
}

template <class T>
bool DataReaderFromQuaskoGridFolderList<T>::SumFiles(GvGrid<T>& target, Sum& sum) const
{
  static_assert(std::is_same<T, float>::value, "result files hold float cells");
  const std::vector<std::string> files = FindFiles();
  if (files.empty())
    return false;
  const std::size_t cells =
    static_cast<std::size_t>(std::max(StudyArea.rows, 0)) * static_cast<std::size_t>(std::max(StudyArea.columns, 0));
  const int threads = cells >= kCellsForTwoThreads && std::thread::hardware_concurrency() > 1 ? 2 : 1;
  SumResultFiles(files, target.m_Rows, sum.noData, threads);
  sum.rows = StudyArea.rows;
  sum.columns = StudyArea.columns;
  return true;
}

template <class T>
template <class Finish>
bool DataReaderFromQuaskoGridFolderList<T>::ReadCatching(GvGridBase& data, Finish finish) const
{
  auto* target = dynamic_cast<GvGrid<T>*>(&data);
  if (!target)
    return false;
  target->SetNoData(true, kTargetNoData);
  PlaceInStudyArea(*target);
  target->m_WorldRows = StudyArea.rows;
  try
  {
    Sum sum;
    if (SumFiles(*target, sum))
    {
      finish(*target, sum);
      return true;
    }
  }
  catch (const quasko::IOException&)
  {
    // A file that cannot be read: the layer is not made, which says enough.
  }
  catch (const std::exception& e)
  {
    ArdentaLib::ShowMessage(e.what(), ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
  }
  target->m_Rows.clear();
  target->ResizeRows(StudyArea.rows, StudyArea.columns, static_cast<T>(kTargetNoData));
  return false;
}

template <class T>
bool DataReaderFromQuaskoGridFolderList<T>::ReadData(GvGridBase& data, int)
{
  return ReadCatching(data, [](GvGrid<T>& target, const Sum& sum) {
    for (auto& row : target.m_Rows)
      for (T& cell : row)
        cell = cell == sum.noData ? static_cast<T>(kTargetNoData) : cell;
  });
}

template class DataReaderFromQuaskoGridFolderList<float>;

// ---- the mean per region --------------------------------------------------------

template <class T, class R>
bool ChoroplethReaderFromQuaskoGridFolderList<T, R>::ReadData(GvGridBase& data, int)
{
  using Sum = typename DataReaderFromQuaskoGridFolderList<T>::Sum;
  return this->ReadCatching(data, [this](GvGrid<T>& target, const Sum& sum) {
    // The target's rows hold the sum until the means replace it.
    const auto clear = [&] {
      for (auto& row : target.m_Rows)
        std::fill(row.begin(), row.end(), static_cast<T>(kTargetNoData));
    };
    if (!m_RegionGrid)
    {
      clear();
      return;
    }
    if (m_RegionGrid->Rows() != sum.rows || m_RegionGrid->Columns() != sum.columns)
      throw quasko::InvalidSizeException();
    struct Region
    {
      double sum = 0;
      unsigned count = 0;
    };
    std::map<R, Region> regions;
    // Runs of cells of one region reuse its entry.
    Region* region = nullptr;
    R regionId{};
    quasko::ForEachDataCell(*m_RegionGrid, [&](int row, int column, R id) {
      if (!region || id != regionId)
      {
        region = &regions[id];
        regionId = id;
      }
      const float value = target.m_Rows[row][column];
      if (value != sum.noData)
        region->sum += value;
      ++region->count;
    });
    clear();
    region = nullptr;
    T mean{};
    quasko::ForEachDataCell(*m_RegionGrid, [&](int row, int column, R id) {
      if (!region || id != regionId)
      {
        region = &regions[id];
        regionId = id;
        mean = static_cast<T>(region->sum / region->count);
      }
      target.m_Rows[row][column] = mean;
    });
  });
}

template class ChoroplethReaderFromQuaskoGridFolderList<float, int>;
