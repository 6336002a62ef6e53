#pragma once
// The single-output table without a window: one output file summed per
// folder at the chosen level below a node, a column per region of a region
// map and one for all regions; and the table's cells.
//
// @warning No wx header here: the table's rows are built without a window.

#include <cstddef>
#include <string>
#include <vector>

#include "app/core/resulttable.h"

namespace quasko
{
template <class T>
class Grid;
} // namespace quasko
class QuaskoRegionFileSums;

// The file the gross-emission document's table sums.
constexpr const char* kSingleOutputFile = "1_grossemission.bin";

// One region's rows (or all regions'): parallel lists in walk order.
struct QuaskoSingleColumn
{
  std::vector<std::string> names; // the folder's path below the walk root
  std::vector<double> values;     // in the substance's unit
};
using QuaskoSingleColumns = std::vector<QuaskoSingleColumn>;

// Walks one folder as the walk root into the columns (as many as
// sums.Count()), adding the leaf folders' file into the accumulators (one
// per column, set to 0 only when a row is made). A leaf without the file
// still counts as a leaf.
void ScanSingleFolder(const std::string& fileName, const std::string& folder, QuaskoSingleColumns& columns, int level,
                      QuaskoRegionFileSums& sums, std::vector<double>& accumulators);

// The columns of the folders: one per region id plus one for all regions
// with a region grid and two or more ids, otherwise one (the whole grid, the
// region grid's data cells when no id is listed, or the only id's region).
// Later folders merge by row name into the rows of the first, or append.
// Errors of the grid reader are thrown to the caller.
QuaskoSingleColumns CollectSingleColumns(const std::string& fileName, const std::vector<std::string>& folders,
                                         const std::vector<int>& regionIds, int level,
                                         const quasko::Grid<int>* regionGrid);

// The cells of the single-output table: four columns, per column of the
// result one row per row name; no empty rows between the blocks.
class QuaskoSingleTable : public QuaskoResultRows
{
public:
  static constexpr int kColumns = 4;
  static unsigned HeadingId(int column);

  QuaskoSingleTable() = default;
  // names: one per column (the region names, then the whole area's).
  QuaskoSingleTable(QuaskoSingleColumns columns, std::vector<std::string> names, std::string title);

  // CollectSingleColumns of the gross emission in the sources' folders.
  void Collect(const QuaskoResultSources& sources) override;
  void Clear() override;
  void SetFactor(double factor) override { m_Factor = factor; }
  double GetFactor() const { return m_Factor; }
  const QuaskoSingleColumns& GetColumns() const { return m_Columns; }

  int RowCount() const override;
  int ColumnCount() const override { return kColumns; }
  std::string Heading(int column) const override;
  bool IsRightAligned(int column) const override { return column == 3; }
  // The title, the region name, the folder's own name and factor x value
  // with 4 decimals; empty outside the table.
  std::string CellText(int row, int column) const override;

private:
  QuaskoSingleColumns m_Columns;
  std::vector<std::string> m_Names;
  std::string m_Title;
  double m_Factor = 1.0;
};
