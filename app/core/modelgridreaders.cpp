#include "app/core/modelgridreaders.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <mutex>
#include <thread>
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
// Leaves new elements of a vector as they come, so that cells read into a
// buffer are not zeroed first.
template <class V>
struct UninitialisedAllocator : std::allocator<V>
{
  template <class U>
  struct rebind
  {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
  {
  }
  template <class U>
  void construct(U* p) noexcept
  {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args)
  {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Cells read from one file, in stretches of adjacent cells: stored
// stretches of a sparse one; or a dense file opened, for the adder to read
// through its reader's small buffer as it adds.
struct Batch
{
  std::unique_ptr<quasko::GridFileCells> dense;
  // Room for this many cells: small enough to stay in the cache between
  // the reader and the adder.
  static constexpr std::size_t kCells = 64 * 1024;

  // The first batch of a file carries its header.
  bool first = false;
  int rows = 0;
  int columns = 0;
  float noData = 0;
  std::vector<float, UninitialisedAllocator<float>> values;
  // Where each stretch starts (row-major cell index) and its length; the
  // stretches' cells follow one another in values.
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  // What opening or reading the file threw; the last batch of the read.
  std::exception_ptr failure;
};

// The batches of buffers gone through the adder serve the next reads: their
// memory is mapped already. A few are kept, never more than one read holds.
class SpareBatches
{
public:
  static SpareBatches& Shared()
  {
    // Never destroyed: a reader may still be at work while statics go.
    static SpareBatches* spares = new SpareBatches;
    return *spares;
  }
  std::unique_ptr<Batch> Take()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Spare.empty())
      return std::make_unique<Batch>();
    std::unique_ptr<Batch> batch = std::move(m_Spare.back());
    m_Spare.pop_back();
    return batch;
  }
  void Give(std::unique_ptr<Batch> batch)
  {
    batch->dense.reset();
    batch->first = false;
    batch->values.clear();
    batch->stretches.clear();
    batch->failure = nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Spare.push_back(std::move(batch));
  }

private:
  std::mutex m_Mutex;
  std::vector<std::unique_ptr<Batch>> m_Spare;
};

// Reads the files in order on a thread of its own, batch by batch, at most a
// few batches ahead of the adder: the reading and the decoding of sparse
// records go on while the adder adds what was read before. Going stops the
// thread.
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
    for (auto& batch : m_Ready)
      SpareBatches::Shared().Give(std::move(batch));
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next batch in order, null when every file was read. The batch
  // handed in is done with.
  std::unique_ptr<Batch> Next(std::unique_ptr<Batch> done)
  {
    if (done)
      SpareBatches::Shared().Give(std::move(done));
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return !m_Ready.empty() || m_Done; });
    if (m_Ready.empty())
      return nullptr;
    std::unique_ptr<Batch> batch = std::move(m_Ready.front());
    m_Ready.pop_front();
    lock.unlock();
    m_Changed.notify_all();
    return batch;
  }

private:
  static constexpr std::size_t kAhead = 4;

  // Hands the batch to the adder; false when the adder has gone.
  bool Push(std::unique_ptr<Batch> batch)
  {
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Changed.wait(lock, [this] { return m_Ready.size() < kAhead || m_Stop; });
      if (m_Stop)
      {
        lock.unlock();
        SpareBatches::Shared().Give(std::move(batch));
        return false;
      }
      m_Ready.push_back(std::move(batch));
    }
    m_Changed.notify_all();
    return true;
  }

  // Reads one file into batches; false when the adder has gone.
  bool ReadFile(const std::string& path, std::unique_ptr<Batch>& batch)
  {
    auto opened = std::make_unique<quasko::GridFileCells>(path);
    quasko::GridFileCells& file = *opened;
    batch->first = true;
    batch->rows = file.Rows();
    batch->columns = file.Columns();
    batch->noData = file.NoData();
    // Results are written at the study area's size: anything else cannot be
    // shown cell for cell, and nothing is sized by it.
    if (file.Rows() != StudyArea.rows || file.Columns() != StudyArea.columns)
      throw quasko::InvalidSizeException();
    bool going = true;
    // The next batch of the same file.
    auto full = [&] {
      const int rows = batch->rows, columns = batch->columns;
      const float noData = batch->noData;
      going = going && Push(std::move(batch));
      batch = SpareBatches::Shared().Take();
      batch->rows = rows;
      batch->columns = columns;
      batch->noData = noData;
    };
    batch->values.reserve(Batch::kCells);
    if (file.Kind() == quasko::kDenseGrid)
    {
      // Read by the adder: cells read here would pass through memory once
      // more on their way to it.
      batch->dense = std::move(opened);
    }
    else
    {
      file.ForEachPiece([&](std::size_t start, const float* piece, std::size_t count) {
        while (count > 0 && going)
        {
          if (batch->values.size() == Batch::kCells)
            full();
          const std::size_t taken = std::min(count, Batch::kCells - batch->values.size());
          batch->stretches.emplace_back(start, taken);
          batch->values.insert(batch->values.end(), piece, piece + taken);
          start += taken;
          piece += taken;
          count -= taken;
        }
      });
    }
    return going && Push(std::exchange(batch, SpareBatches::Shared().Take()));
  }

  void Run()
  {
    std::unique_ptr<Batch> batch = SpareBatches::Shared().Take();
    for (const std::string& path : m_Paths)
    {
      try
      {
        if (!ReadFile(path, batch))
          break;
      }
      catch (...)
      {
        // The adder stops at a failure.
        batch->failure = std::current_exception();
        Push(std::move(batch));
        break;
      }
    }
    if (batch)
      SpareBatches::Shared().Give(std::move(batch));
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Done = true;
    }
    m_Changed.notify_all();
  }

  std::vector<std::string> m_Paths;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<std::unique_ptr<Batch>> m_Ready;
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
bool DataReaderFromQuaskoGridFolderList<T>::SumFiles(GvGrid<T>& target, Sum& sum) const
{
  static_assert(std::is_same<T, float>::value, "result files hold float cells");
  std::vector<std::string> files = FindFiles();
  if (files.empty())
    return false;
  ReadAhead ahead(std::move(files));
  bool any = false;
  for (std::unique_ptr<Batch> batch = ahead.Next(nullptr); batch; batch = ahead.Next(std::move(batch)))
  {
    if (batch->failure)
      std::rethrow_exception(batch->failure);
    if (batch->first && !any)
    {
      // The first file's no-data value is the sum's; adding the first file
      // to a sum without data makes the sum that file. The sum lies in the
      // target's rows.
      any = true;
      sum.rows = batch->rows;
      sum.columns = batch->columns;
      sum.noData = batch->noData;
      target.m_Rows.clear();
      target.ResizeRows(sum.rows, sum.columns, static_cast<T>(sum.noData));
    }
    const std::size_t columns = static_cast<std::size_t>(sum.columns);
    const float noData = batch->noData;
    auto add = [&](std::size_t start, const float* values, std::size_t count) {
      while (count > 0)
      {
        // Pieces of a dense file run over the ends of rows.
        const std::size_t column = start % columns;
        const std::size_t length = std::min(count, columns - column);
        quasko::AddCells(values, noData, target.m_Rows[start / columns].data() + column, sum.noData, length);
        values += length;
        start += length;
        count -= length;
      }
    };
    if (batch->dense)
      batch->dense->ForEachPiece(add);
    const float* values = batch->values.data();
    for (const auto& [start, count] : batch->stretches)
    {
      add(start, values, count);
      values += count;
    }
  }
  return any;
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
