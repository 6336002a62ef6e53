#pragma once
// Grid files: the little-endian binary form every grid writes with Write.
// Every IOException thrown here names the file and the reason (File(),
// Reason()).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "modelcore/grid.h"

namespace quasko
{

// Creates or truncates the file and writes the grid; IOException when the
// file cannot be created or written (a partly written file stays behind).
void WriteGridFile(const std::string& path, const Grid<float>& grid);
void WriteGridFile(const std::string& path, const Grid<int>& grid);
void WriteGridFile(const std::string& path, const Grid<short>& grid);

// Loads a grid file as a dense or sparse float grid, as its tag says. Files
// of int grids load as float bit patterns; files of short grids are refused.
// Throws IOException for a file that cannot be opened or read, is cut short,
// or whose tags, sizes or cell order do not make a valid grid; nothing is
// allocated from sizes the file cannot back.
std::unique_ptr<Grid<float>> LoadBinaryGrid(const std::string& path);

// Where the stored rows of a sparse grid file go on past a row: the reader
// of one share of the rows notes it as it passes, so that the reader of the
// next share can start there instead of passing over every row before.
struct SparseRowsMark
{
  // The file offset of the next row record; 0 when none was noted.
  std::uint64_t offset = 0;
  std::uint64_t bytesLeft = 0;
  std::int32_t rowsLeft = 0;
  std::int32_t previousRow = -1;
};

// The cells of a grid file handed over a piece at a time, without building
// the whole grid: for totals over many large result files. The file is
// opened and its header read on construction; damage throws IOException as
// LoadBinaryGrid does, also while the cells are visited.
class GridFileCells
{
public:
  explicit GridFileCells(const std::string& path);
  ~GridFileCells();
  GridFileCells(const GridFileCells&) = delete;
  GridFileCells& operator=(const GridFileCells&) = delete;

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  float NoData() const { return nodata_; }
  // The kind of the grid in the file.
  int Kind() const { return kind_; }

  // Calls visit(first, cells, count) for consecutive runs of cells in
  // row-major order, `first` being the row-major index of cells[0]. A dense
  // file is read through one small buffer and handed over in pieces of its
  // cell table (nodata cells included); a sparse file hands over its stored
  // cells a stretch of adjacent cells of a row at a time (a cell stored with
  // the nodata value included). The cells can be visited once.
  template <class Visit>
  void ForEachPiece(Visit&& visit)
  {
    ForEachPieceOfRows(0, rows_, std::forward<Visit>(visit));
  }

  // The same for the cells of rows [firstRow, endRow) only, so that several
  // threads can each take a share of the rows of one file, each through a
  // GridFileCells of its own. Of a dense file only those rows are read, from
  // where they lie; a sparse file is read from its start up to the first
  // stored row past the share, the cells of earlier rows passed over
  // without being decoded (their row records are checked). Damage in the
  // cells of other rows may go unseen.
  //
  // For a sparse file, `passed` (when given) receives where its stored rows
  // go on past the share, when a stored row lies past it; a reader of the
  // same file whose share starts at endRow may be handed that as `from`,
  // and then starts there, checking nothing before it.
  template <class Visit>
  void ForEachPieceOfRows(int firstRow, int endRow, Visit&& visit, const SparseRowsMark* from = nullptr,
                          SparseRowsMark* passed = nullptr)
  {
    VisitPieces(
      [](void* context, std::size_t first, const float* cells, std::size_t count) {
        (*static_cast<std::remove_reference_t<Visit>*>(context))(first, cells, count);
      },
      &visit, Share{firstRow, endRow, from, passed});
  }

private:
  struct Reader;
  struct Share
  {
    int firstRow;
    int endRow;
    const SparseRowsMark* from;
    SparseRowsMark* passed;
  };
  using PieceFunction = void (*)(void* context, std::size_t first, const float* cells, std::size_t count);
  void VisitPieces(PieceFunction call, void* context, Share share);
  void VisitPiecesOfFile(PieceFunction call, void* context, Share share);

  std::unique_ptr<Reader> reader_;
  std::string path_;
  int rows_ = 0;
  int columns_ = 0;
  float nodata_ = 0;
  int kind_ = kDenseGrid;
};

} // namespace quasko
