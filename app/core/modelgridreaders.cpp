#include "app/core/modelgridreaders.h"

#include <algorithm>
#include <exception>
#include <map>

#include "algorithms/studyarea.h"
#include "framework/errorreporting.h"
#include "framework/folderlisting.h"
#include "framework/pathjoin.h"
#include "framework/paths.h"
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

template <class T>
bool DataReaderFromQuaskoGridFolderList<T>::SumFiles(Sum& sum) const
{
  bool found = false;
  const auto add = [&](const std::string& path) {
    quasko::GridFileCells file(path);
    // Results are written at the study area's size: anything else cannot be
    // shown cell for cell, and no more is allocated than the area needs.
    if (file.Rows() != StudyArea.rows || file.Columns() != StudyArea.columns ||
        (found && (file.Rows() != sum.rows || file.Columns() != sum.columns)))
      throw quasko::InvalidSizeException();
    const bool first = !found;
    if (first)
    {
      sum.rows = file.Rows();
      sum.columns = file.Columns();
      sum.noData = file.NoData();
      sum.cells.assign(static_cast<std::size_t>(sum.rows) * static_cast<std::size_t>(sum.columns), sum.noData);
      found = true;
    }
    // The first file becomes the sum as it is; each later one is added in.
    float* cells = sum.cells.data();
    const float fileNoData = file.NoData();
    file.ForEachPiece([&](std::size_t start, const float* piece, std::size_t count) {
      if (first)
        std::copy(piece, piece + count, cells + start);
      else
        quasko::AddCells(piece, fileNoData, cells + start, sum.noData, count);
    });
  };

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
        add(file);
        continue;
      }
      for (const std::string& subfolder : ArdentaLib::ListFolder(path).subfolders)
        stack.push_back(path ^ subfolder);
    }
  }
  return found;
}

template <class T>
bool DataReaderFromQuaskoGridFolderList<T>::PrepareTarget(GvGridBase& data, GvGrid<T>*& target)
{
  target = dynamic_cast<GvGrid<T>*>(&data);
  if (!target)
    return false;
  target->SetNoData(true, kTargetNoData);
  target->ResizeRows(StudyArea.rows, StudyArea.columns, static_cast<T>(kTargetNoData));
  PlaceInStudyArea(*target);
  target->m_WorldRows = StudyArea.rows;
  return true;
}

template <class T>
template <class Fill>
bool DataReaderFromQuaskoGridFolderList<T>::ReadCatching(GvGridBase& data, Fill fill) const
{
  try
  {
    GvGrid<T>* target = nullptr;
    if (!PrepareTarget(data, target))
      return false;
    Sum sum;
    if (!SumFiles(sum))
      return false;
    fill(*target, sum);
    return true;
  }
  catch (const quasko::IOException&)
  {
    // A file that cannot be read: the layer is not made, which says enough.
  }
  catch (const std::exception& e)
  {
    ArdentaLib::ShowMessage(e.what(), ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK);
  }
  return false;
}

template <class T>
bool DataReaderFromQuaskoGridFolderList<T>::ReadData(GvGridBase& data, int)
{
  return ReadCatching(data, [](GvGrid<T>& target, const Sum& sum) {
    const float* cells = sum.cells.data();
    for (int r = 0; r < sum.rows; ++r, cells += sum.columns)
    {
      T* row = target.m_Rows[r].data();
      for (int c = 0; c < sum.columns; ++c)
        row[c] = cells[c] == sum.noData ? static_cast<T>(kTargetNoData) : static_cast<T>(cells[c]);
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
