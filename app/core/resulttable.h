#pragma once
// What a result grid shows, asked cell by cell, and the rules of the grid
// that need no window: the text a copy of the selection puts on the
// clipboard, the text a saved table holds, the cell a key moves to and the
// colours of a bar cell.
//
// A result grid (app/shell/quaskougctrl.h) draws a QuaskoResultTable: the
// table keeps its records once and makes each cell's text when it is asked,
// so a table of many rows costs no storage per cell, and a new unit factor
// only changes the text that the next paint asks for.
//
// @warning No wx header here: the rules are tested without a display.

#include <string>
#include <vector>

#include "modelcore/grid.h"

// The kinds of cell a result table shows.
enum class QuaskoCellKind
{
  kText,     // its text, as the grid shows and copies it
  kBar,      // a bar of 0 to 100 segments; copied as an empty field
  kPieChart, // a pie of shares; copied as an empty field
};

// How cells of one column are joined into one: the top cell of a joined run
// spans rows > 1; a cell it covers has the offset (below 0) to that top
// cell. A plain cell spans 1 row at offset 0.
struct QuaskoCellSpan
{
  int rows = 1;
  int offset = 0;
};

class QuaskoResultTable
{
public:
  virtual ~QuaskoResultTable() = default;

  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  // The column's heading; may span lines ('\n').
  virtual std::string Heading(int column) const = 0;
  // The text of a text cell (numbers formatted as shown); empty for others.
  virtual std::string CellText(int row, int column) const = 0;
  virtual QuaskoCellKind CellKind(int /*row*/, int /*column*/) const { return QuaskoCellKind::kText; }
  // The value of a bar cell, 0 to 100.
  virtual int BarValue(int /*row*/, int /*column*/) const { return 0; }
  // Numbers are right-aligned.
  virtual bool IsRightAligned(int /*column*/) const { return false; }
  // Cells joined into one (a pie chart beside the rows of its shares).
  virtual QuaskoCellSpan CellSpan(int /*row*/, int /*column*/) const { return QuaskoCellSpan{}; }
};

// What a result table reads on a rebuild: the output folders of the chosen
// node (one per substance), the region map's ids in ascending order with a
// label per record (the regions' names, then the whole area's), its region
// grid (null without a usable region map), the level and the title of the
// rows.
struct QuaskoResultSources
{
  std::vector<std::string> folders;
  std::vector<int> regionIds;
  std::vector<std::string> regionLabels;
  const quasko::Grid<int>* regionGrid = nullptr;
  int level = 0;
  std::string title;
};

// A result table that collects its own rows: what one kind of table adds to
// the pattern its view and frame share (app/docview/resulttablestate.h).
class QuaskoResultRows : public QuaskoResultTable
{
public:
  // Reads the output files and takes the rows in place of the old ones. The
  // model core's exception of a damaged file or a region grid of another
  // size leaves the call (the rows are then undefined until Clear).
  virtual void Collect(const QuaskoResultSources& sources) = 0;
  // No rows.
  virtual void Clear() = 0;
  // The unit factor the values are shown with; no file is read again.
  virtual void SetFactor(double factor) = 0;
};

// A table without rows or columns.
class QuaskoEmptyResultTable : public QuaskoResultTable
{
public:
  int RowCount() const override { return 0; }
  int ColumnCount() const override { return 0; }
  std::string Heading(int) const override { return std::string(); }
  std::string CellText(int, int) const override { return std::string(); }
};

// A rectangle of selected cells, both corners included.
struct QuaskoCellBlock
{
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The copy of a selection: a heading line of the headings of every column
// that holds a selected cell, then one line per row that holds selected
// cells, with one field per such column (empty where the row's cell in
// that column is not selected, and for cells that are no text), fields
// separated by a tab and every line ended by "\n". Blocks reaching past the
// table are cut to it. Empty when nothing is selected.
std::string ResultTableCopyText(const QuaskoResultTable& table, const std::vector<QuaskoCellBlock>& blocks);

// The whole table as the copy of every cell gives it.
std::string ResultTableText(const QuaskoResultTable& table);

// Writes ResultTableText to the file (UTF-8, LF). False when the file
// cannot be created or written; a partly written file is removed.
bool WriteResultTableText(const QuaskoResultTable& table, const std::string& path);

// A number as a result table shows it: fixed with that many decimals, a full
// stop as decimal separator, whatever the user's locale.
std::string FormatResultNumber(double value, int decimals);

// ---- key moves -----------------------------------------------------------------

enum class QuaskoGridKey
{
  kTab,
  kHome,
  kEnd,
  kLeft,
  kUp,
  kRight,
  kDown,
  kOther,
};

struct QuaskoGridCell
{
  int row = 0;
  int column = 0;
  bool operator==(const QuaskoGridCell& other) const { return row == other.row && column == other.column; }
  bool operator!=(const QuaskoGridCell& other) const { return !(*this == other); }
};

// The cell a key moves the current cell to before the grid's own handling
// of the key, in a table of that many rows and columns: Tab goes right and
// Shift+Tab left, each wrapping within the row; End in the last column goes
// to the last row and Home in the first column to the first row;
// Ctrl+Left, Up, Right, Down go to the first column, first row, last
// column, last row. Anything else stays.
QuaskoGridCell ResultGridKeyTarget(QuaskoGridKey key, bool shift, bool ctrl, QuaskoGridCell current, int rows,
                                   int columns);

// ---- bars ----------------------------------------------------------------------

struct QuaskoBarColour
{
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The colour of segment k (1 to 100) of a bar: from (156, 2, 119) to
// (255, 200, 20).
QuaskoBarColour ResultBarColour(int segment);

// The bar of a value against the largest: floor(value * 100 / largest +
// 0.5), 0 when the largest is not above 0, never outside 0 to 100.
int ResultBarValue(double value, double largest);
