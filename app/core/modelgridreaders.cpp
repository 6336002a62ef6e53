#include "app/core/modelgridreaders.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "algorithms/studyarea.h"
#include "framework/base/errorreporting.h"
#include "framework/base/folderlisting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"
#include "modelcore/cellarrays.h"
#include "modelcore/cellpool.h"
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
// One result file opened and ready to be added. A dense one is visited by
// the adder (straight from the file); a sparse one has been visited already,
// its stretches of cells kept.
struct PreparedFile
{
  std::unique_ptr<quasko::GridFileCells> dense;
  int rows = 0;
  int columns = 0;
  float noData = 0;
  // Sparse: the cells of each stretch, in order, and where each starts.
  std::vector<float> values;
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  // What opening or reading the file threw.
  std::exception_ptr failure;
};

// Opens the files in order on a thread of its own, at most two ahead of the
// adder, and reads the sparse ones through: decoding their records is most
// of what they cost, and it goes on while the adder adds the file before.
// Going stops the thread.
class ReadAhead
{
public:
  explicit ReadAhead(std::vector<std::string> paths) : m_Paths(std::move(paths)), m_Thread([this] { Run(); }) {}
  ~ReadAhead()
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Stop = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next file in order; false when every file was taken. The file
  // handed in is done with: its memory serves a file read later.
  bool Next(PreparedFile& file)
  {
    file.dense.reset();
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (file.values.capacity() > 0)
    {
      file.values.clear();
      file.stretches.clear();
      m_Spare.push_back(std::move(file));
    }
    m_Changed.wait(lock, [this] { return !m_Ready.empty() || m_Done; });
    if (m_Ready.empty())
      return false;
    file = std::move(m_Ready.front());
    m_Ready.pop_front();
    lock.unlock();
    m_Changed.notify_all();
    return true;
  }

private:
  static constexpr std::size_t kAhead = 2;

  void Run()
  {
    for (const std::string& path : m_Paths)
    {
      PreparedFile prepared;
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Spare.empty())
        {
          prepared.values = std::move(m_Spare.back().values);
          prepared.stretches = std::move(m_Spare.back().stretches);
          m_Spare.pop_back();
        }
      }
      try
      {
        auto file = std::make_unique<quasko::GridFileCells>(path);
        prepared.rows = file->Rows();
        prepared.columns = file->Columns();
        prepared.noData = file->NoData();
        if (file->Kind() == quasko::kSparseGrid)
          file->ForEachPiece([&](std::size_t start, const float* piece, std::size_t count) {
            prepared.stretches.emplace_back(start, count);
            prepared.values.insert(prepared.values.end(), piece, piece + count);
          });
        else
          prepared.dense = std::move(file);
      }
      catch (...)
      {
        prepared.failure = std::current_exception();
      }
      const bool failed = static_cast<bool>(prepared.failure);
      {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Ready.size() < kAhead || m_Stop; });
        if (m_Stop)
          return;
        m_Ready.push_back(std::move(prepared));
      }
      m_Changed.notify_all();
      // The adder stops at a failure.
      if (failed)
        break;
    }
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Done = true;
    }
    m_Changed.notify_all();
  }

  std::vector<std::string> m_Paths;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<PreparedFile> m_Ready;
  std::vector<PreparedFile> m_Spare;
  bool m_Stop = false;
  bool m_Done = false;
  // Last: it runs as soon as it is made.
  std::thread m_Thread;
};
} // namespace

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
bool DataReaderFromQuaskoGridFolderList<T>::SumFiles(Sum& sum) const
{
  std::vector<std::string> files = FindFiles();
  if (files.empty())
    return false;
  ReadAhead ahead(std::move(files));
  PreparedFile file;
  while (ahead.Next(file))
  {
    if (file.failure)
      std::rethrow_exception(file.failure);
    // Results are written at the study area's size: anything else cannot be
    // shown cell for cell, and no more is allocated than the area needs.
    if (file.rows != StudyArea.rows || file.columns != StudyArea.columns)
      throw quasko::InvalidSizeException();
    if (!sum.cells)
    {
      // The first file's no-data value is the sum's; adding the first file
      // to a sum without data makes the sum that file. The sum is one block
      // of already mapped memory where the process has one, so that its
      // cells are found quickly however the files reach them.
      sum.rows = file.rows;
      sum.columns = file.columns;
      sum.noData = file.noData;
      sum.cells = quasko::NewFilledCellArray(static_cast<std::size_t>(sum.rows) * static_cast<std::size_t>(sum.columns),
                                             sum.noData);
    }
    float* cells = sum.cells.get();
    if (file.dense)
      file.dense->ForEachPiece([&](std::size_t start, const float* piece, std::size_t count) {
        quasko::AddCells(piece, file.noData, cells + start, sum.noData, count);
      });
    const float* values = file.values.data();
    for (const auto& [start, count] : file.stretches)
    {
      quasko::AddCells(values, file.noData, cells + start, sum.noData, count);
      values += count;
    }
  }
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
    if (SumFiles(sum))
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
    // Each row made from the sum's cells at once, without a first fill.
    target.m_Rows.resize(static_cast<std::size_t>(sum.rows));
    const float* cells = sum.cells.get();
    for (auto& row : target.m_Rows)
    {
      row.assign(cells, cells + sum.columns);
      for (T& cell : row)
        cell = cell == sum.noData ? static_cast<T>(kTargetNoData) : cell;
      cells += sum.columns;
    }
  });
}

template class DataReaderFromQuaskoGridFolderList<float>;

// ---- the mean per region --------------------------------------------------------

template <class T, class R>
bool ChoroplethReaderFromQuaskoGridFolderList<T, R>::ReadData(GvGridBase& data, int)
{
  using Sum = typename DataReaderFromQuaskoGridFolderList<T>::Sum;
  return this->ReadCatching(data, [this](GvGrid<T>& target, const Sum& sum) {
    target.ResizeRows(sum.rows, sum.columns, static_cast<T>(kTargetNoData));
    if (!m_RegionGrid)
      return;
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
      const float value = sum.cells[static_cast<std::size_t>(row) * sum.columns + column];
      if (value != sum.noData)
        region->sum += value;
      ++region->count;
    });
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
