#include "app/core/modelgridreaders.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/folderlisting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "framework/base/sharedwork.h"
#include "framework/base/threadobject.h"
#include "modelcore/cellarrays.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridaccess.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "platform/regularfile.h"

namespace
{
// The no-data value of every folder-list target.
constexpr float kTargetNoData = -1.0f;

// A copy of this many cells is shared among threads, at most kMostThreads.
constexpr long long kCellsForThreads = 1LL << 20;
constexpr int kMostThreads = 8;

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
  if (auto* dense = dynamic_cast<const quasko::DenseGrid<T>*>(m_Grid))
  {
    // Row by row straight from the model's cells, each cell of the viewer's
    // rows written once. The memory of a large grid is mostly new to the
    // process, and its first touch costs more than the copy: the rows are
    // copied by several threads at once, so that a map of millions of cells
    // waits less. They are taken from the memory of this thread, which keeps
    // what an earlier map gave back for the next.
    const auto columns = static_cast<std::size_t>(std::max(dense->Columns(), 0));
    const T* cells = dense->Cells();
    std::vector<std::vector<T>>& rows = target->m_Rows;
    rows.assign(static_cast<std::size_t>(std::max(dense->Rows(), 0)), std::vector<T>());
    for (std::vector<T>& row : rows)
      row.reserve(columns);
    const auto rowCount = static_cast<long long>(rows.size());
    ArdentaLib::ForEachShare(
      rowCount, ArdentaLib::ThreadsFor(rowCount * static_cast<long long>(columns), kCellsForThreads, kMostThreads),
      [&](int, long long first, long long end) {
        for (auto row = static_cast<std::size_t>(first); row < static_cast<std::size_t>(end); ++row)
          rows[row].assign(cells + row * columns, cells + (row + 1) * columns);
      });
  }
  else
  {
    target->ResizeRows(m_Grid->Rows(), m_Grid->Columns(), noData);
    quasko::ForEachDataCell(*m_Grid, [&](int row, int column, T value) { target->m_Rows[row][column] = value; });
  }
  target->SetNoData(true, static_cast<double>(noData));
  PlaceInStudyArea(*target);
  target->m_WorldRows = target->GetRows();
  // Read once: what the layer shows is its own now.
  m_Grid = nullptr;
  m_Owned.reset();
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

// What the threads of one sum share.
struct SharedSum
{
  SharedSum(const std::vector<std::string>& files, std::vector<std::vector<float>>& rows, float noData,
            std::size_t shares)
      : files(files),
        rows(rows),
        noData(noData),
        marks((shares - 1) * files.size()),
        marked(new std::atomic<bool>[marks.size()])
  {
    for (std::size_t i = 0; i < marks.size(); ++i)
      marked[i] = false;
  }

  const std::vector<std::string>& files;
  std::vector<std::vector<float>>& rows;
  const float noData;
  // The earliest file that failed in any share.
  std::atomic<std::size_t> earliest{kNoFile};
  // Per share but the last and file: where the stored rows of a sparse file
  // go on past the share, for the next share to start there; set once
  // marked.
  std::vector<quasko::SparseRowsMark> marks;
  std::unique_ptr<std::atomic<bool>[]> marked;
};

// Adds every file in order into the rows of share k, the first one already
// opened (null: opened here), until one fails or a file after one that
// another share saw fail comes up: what follows that failure is not shown.
void AddFilesToShare(SharedSum& sum, std::vector<RowShare>& shares, std::size_t k,
                     std::unique_ptr<quasko::GridFileCells> first)
{
  const std::vector<std::string>& files = sum.files;
  std::vector<std::vector<float>>& rows = sum.rows;
  const float sumNoData = sum.noData;
  RowShare& share = shares[k];
  const int studyRows = static_cast<int>(rows.size());
  const std::size_t columns = rows.empty() ? 0 : rows[0].size();
  for (std::size_t i = 0; i < files.size(); ++i)
  {
    if (i > sum.earliest.load(std::memory_order_relaxed))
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
      // The share before has mostly passed this file already.
      const std::size_t before = (k - 1) * files.size() + i;
      const quasko::SparseRowsMark* from =
        k > 0 && sum.marked[before].load(std::memory_order_acquire) ? &sum.marks[before] : nullptr;
      quasko::SparseRowsMark passed;
      // Pieces come in row-major order, from the share's first row on: the
      // row of each is found by moving on from the one before (a division
      // per stretch of a sparse file would cost as much as adding it).
      std::size_t row = static_cast<std::size_t>(share.firstRow);
      std::size_t rowStart = row * columns;
      file->ForEachPieceOfRows(
        share.firstRow, share.endRow,
        [&](std::size_t start, const float* values, std::size_t count) {
          while (count > 0)
          {
            for (; start - rowStart >= columns; rowStart += columns)
              ++row;
            // Pieces of a dense file run over the ends of rows.
            const std::size_t column = start - rowStart;
            const std::size_t length = std::min(count, columns - column);
            quasko::AddDataCells(values, noData, rows[row].data() + column, sumNoData, length);
            values += length;
            start += length;
            count -= length;
          }
        },
        from, k + 1 < shares.size() ? &passed : nullptr);
      if (passed.offset != 0)
      {
        sum.marks[k * files.size() + i] = passed;
        sum.marked[k * files.size() + i].store(true, std::memory_order_release);
      }
    }
    catch (...)
    {
      share.failedFile = i;
      share.failure = std::current_exception();
      std::size_t seen = sum.earliest.load();
      while (i < seen && !sum.earliest.compare_exchange_weak(seen, i))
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
  SharedSum sum(files, rows, noData, shares.size());
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  for (; started < shares.size(); ++started)
  {
    try
    {
      helpers.emplace_back([&, k = started] { AddFilesToShare(sum, shares, k, nullptr); });
    }
    catch (const std::system_error&)
    {
      // No more threads: this one adds the shares left.
      break;
    }
  }
  AddFilesToShare(sum, shares, 0, std::move(first));
  for (std::size_t k = started; k < shares.size(); ++k)
    AddFilesToShare(sum, shares, k, nullptr);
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
  const int threads = cells >= kCellsForTwoThreads && ArdentaLib::UsableProcessors() > 1 ? 2 : 1;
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
      quasko::ReplaceCells(row.data(), row.size(), sum.noData, kTargetNoData);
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

namespace
{
// A header number as the grid reader takes it: the whole token, a comma for
// the decimal point, a leading '+' allowed; false for anything else and for
// what is not finite.
bool ReadHeaderNumber(std::string token, double& value)
{
  std::replace(token.begin(), token.end(), ',', '.');
  const char* begin = token.data();
  const char* end = begin + token.size();
  if (begin != end && *begin == '+')
    ++begin;
  const std::from_chars_result read = std::from_chars(begin, end, value);
  return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}
} // namespace

bool ReadAsciiGridPlace(const std::string& path, double& xll, double& yll, double& cellSize)
{
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(ArdentaLib::OpenRegularFile(path), &std::fclose);
  if (!file)
    return false;
  // No number of a header is this long: a longer token is no header's.
  constexpr std::size_t kMaxToken = 64;
  std::string tokens[10];
  int c = 0;
  for (std::string& token : tokens)
  {
    while ((c = std::getc(file.get())) != EOF && std::isspace(c))
      ;
    for (; c != EOF && !std::isspace(c); c = std::getc(file.get()))
    {
      if (token.size() == kMaxToken)
        return false;
      token += static_cast<char>(c);
    }
    if (token.empty())
      return false;
  }
  return ReadHeaderNumber(tokens[5], xll) && ReadHeaderNumber(tokens[7], yll) &&
         ReadHeaderNumber(tokens[9], cellSize) && cellSize > 0;
}
