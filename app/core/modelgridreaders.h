#pragma once
// The readers through which the map windows show model rasters: the layer
// viewer draws only its own grids (GvGrid<T>), filled by a grid reader when
// a layer is attached; these fill them from the model core.
//
//   DataReaderFromQuaskoGrid<T>           a copy of a model grid in memory
//                                         (an input grid, an explanatory
//                                         variable, a region grid), read
//                                         once;
//   DataReaderFromQuaskoGridFolderList<>  one result grid file (such as
//                                         "27_netEmission.bin") summed over
//                                         output folders and their subfolders;
//   ChoroplethReaderFromQuaskoGridFolderList<>
//                                         the same sum with every cell given
//                                         the mean of its region.
//
// Every reader places its grid in the world by the open project's study
// area (StudyArea). A reader is handed to a layer, which owns it, reads once
// on attaching and deletes it with itself. User-interface thread only.
//
// @warning No wx header here: the readers are tested without a display.

#include "viewer/gvdatareader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quasko
{
template <class T>
class Grid;
} // namespace quasko

// The copy of one model grid: the viewer grid gets its rows, columns and
// no-data value, and the value of every data cell. The grid is filled
// directly, without a change signal per cell.
//
// The model grid is read once: a layer reads its reader when it is attached
// and never again, and the cells it shows are its own from then on. After a
// read the reader holds nothing of the model grid (a copy it was given is
// freed), so that a model grid freed or replaced later by its owner (an
// explanatory variable's grid goes when the variable is computed again or
// deleted) is never read, and a map holds its cells once, not twice.
template <class T>
class DataReaderFromQuaskoGrid : public GvDataReaderGridOf<T>
{
public:
  // The model grid is not owned and must live until the layer has read it;
  // null reads nothing.
  explicit DataReaderFromQuaskoGrid(const quasko::Grid<T>* grid) : m_Grid(grid) {}
  explicit DataReaderFromQuaskoGrid(std::nullptr_t) : m_Grid(nullptr) {}
  // Reads a grid that the reader keeps until it is read (a grid read from
  // the user's own file, which nothing else holds).
  explicit DataReaderFromQuaskoGrid(std::unique_ptr<const quasko::Grid<T>> grid)
      : m_Grid(grid.get()),
        m_Owned(std::move(grid))
  {
  }

  // False without a model grid (also once it was read) or for a grid of
  // another cell type.
  bool ReadData(GvGridBase& data, int argument) override;

  // The model grid still to be read; null once it was read.
  const quasko::Grid<T>* GetModelGrid() const { return m_Grid; }

private:
  const quasko::Grid<T>* m_Grid;
  std::unique_ptr<const quasko::Grid<T>> m_Owned;
};

extern template class DataReaderFromQuaskoGrid<float>;
extern template class DataReaderFromQuaskoGrid<int>;

// The sum of one result grid file over a list of output folders: each
// listed folder that exists is searched depth first; a folder that holds
// the file contributes it and hides its subfolders (their files are already
// in its own, a sector's sums being written per node); other folders are
// searched further down, through real subfolders only (symbolic links to
// folders are not followed). Listings are sorted; the last listed subfolder
// is searched first. Every file found is added in as it is read, where the
// sum has no data taking the file's value.
//
// The viewer grid has the study area's size with no-data value -1.0: cells
// where no file has data stay -1.0.
//
// Reading fails (false) when no folder holds the file, silently; when a
// file cannot be read (quasko::IOException), silently; and on any other
// failure (files of different sizes, or a size other than the study
// area's) after a message box with the failure's text.
template <class T = float>
class DataReaderFromQuaskoGridFolderList : public GvDataReaderGridOf<T>
{
public:
  DataReaderFromQuaskoGridFolderList(std::vector<std::string> folders, std::string fileName)
      : m_Folders(std::move(folders)),
        m_FileName(std::move(fileName))
  {
  }

  bool ReadData(GvGridBase& data, int argument) override;

  const std::vector<std::string>& GetFolders() const { return m_Folders; }
  // A bare file name.
  const std::string& GetFileName() const { return m_FileName; }

protected:
  // The size of the sum and its no-data value (the first file's).
  struct Sum
  {
    int rows = 0;
    int columns = 0;
    float noData = 0;
  };

  // The files to sum, in the order of the search.
  std::vector<std::string> FindFiles() const;
  // Sums the files into the target's rows, where sum.noData marks the cells
  // without data; false (the target untouched) when no folder holds the
  // file. Large sums are shared over two threads where the process may run
  // on two processors (see SumResultFiles).
  // Throws what reading and adding throw, at the earliest file that threw.
  bool SumFiles(GvGrid<T>& target, Sum& sum) const;
  // Places the target in the study area with no-data value -1.0, sums the
  // files into it and has finish(target, sum) turn the sum into the
  // target's cells, catching as described above. Without a sum the target
  // is the study area's size, every cell -1.0.
  template <class Finish>
  bool ReadCatching(GvGridBase& data, Finish finish) const;

private:
  std::vector<std::string> m_Folders;
  std::string m_FileName;
};

extern template class DataReaderFromQuaskoGridFolderList<float>;

// The sum behind DataReaderFromQuaskoGridFolderList: the result files added
// one after the other, cell by cell, into rows of the study area's size,
// first set to the first file's no-data value (given in noData). The rows
// are shared among `threads` threads (the caller's one of them), each
// adding every file in order into its own rows, so each cell is summed in
// the same order and comes out bit for bit as with one thread. Throws what
// reading the earliest failing file throws (of several failures in it, the
// one nearest its start), InvalidSizeException for a file of another size
// than the study area; the rows are then undefined. No file: rows stay.
void SumResultFiles(const std::vector<std::string>& files, std::vector<std::vector<float>>& rows, float& noData,
                    int threads);

// The folder-list sum shown per region: every cell of a region gets the
// region's sum divided by its number of cells (a density, not the region's
// total); cells of the region where the sum has no data count as 0, so a
// region without any data gets 0. Cells outside every region (no data in
// the region grid) stay -1.0; without a region grid every cell does.
// Region sums are added in double precision.
template <class T = float, class R = int>
class ChoroplethReaderFromQuaskoGridFolderList : public DataReaderFromQuaskoGridFolderList<T>
{
public:
  // The folders and file name of the other reader; the region grid is not
  // owned (it stays its region map's) and may be null.
  ChoroplethReaderFromQuaskoGridFolderList(const DataReaderFromQuaskoGridFolderList<T>& sum,
                                           const quasko::Grid<R>* regionGrid)
      : DataReaderFromQuaskoGridFolderList<T>(sum.GetFolders(), sum.GetFileName()),
        m_RegionGrid(regionGrid)
  {
  }

  // As the sum; a region grid of another size than the study area fails
  // with its message.
  bool ReadData(GvGridBase& data, int argument) override;

  const quasko::Grid<R>* GetRegionGrid() const { return m_RegionGrid; }

private:
  const quasko::Grid<R>* m_RegionGrid;
};

extern template class ChoroplethReaderFromQuaskoGridFolderList<float, int>;

// The lower-left corner and cell size of an ASCII grid's header (tokens 6,
// 8 and 10, as the grid reader takes the header by position), for a user's
// own grid opened from the file explorer. The numbers read as the grid
// reader reads them: whole tokens, a comma for the decimal point. False,
// silently, when they do not read as finite numbers, when a token is longer
// than any number, and for what is not a regular file (a named pipe is not
// waited for, a device not read).
bool ReadAsciiGridPlace(const std::string& path, double& xll, double& yll, double& cellSize);
