#pragma once
// The summary table without a window: per folder at the chosen level below
// a node, the gross emission to water and the net emission side by side, per
// region of a region map and for the whole area; and the table's cells.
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

// The two output files the table sums in each leaf folder.
constexpr const char* kSummaryGrossFile = "3_grossemissionwater.bin";
constexpr const char* kSummaryNetFile = "27_netEmission.bin";

// One region's entries (or the whole area's), three parallel lists in the
// order the walk met the folders.
struct QuaskoSummaryRecord
{
  std::vector<std::string> names; // the folder's path below the walk root
  std::vector<double> gross;
  std::vector<double> net;
};
using QuaskoSummaryRecords = std::vector<QuaskoSummaryRecord>;

// The running totals shared by the walks of one collection: one per record,
// set to 0 only when an entry is made.
struct QuaskoSummaryTotals
{
  std::vector<double> gross;
  std::vector<double> net;
};

// Walks one folder as the walk root into the records (as many as
// sums.Count()). A leaf folder adds its two files to the totals only when
// both exist and are regular files; one without them still counts as a leaf.
void ScanSummaryFolder(const std::string& folder, QuaskoSummaryRecords& records, int level, QuaskoRegionFileSums& sums,
                       QuaskoSummaryTotals& totals);

// The records of the folders (the node's output folder of each substance):
// one per region id in the given order plus one for the whole area with a
// region grid and two or more ids, otherwise one. The first folder fills the
// records; an entry of a later folder adds to the entry of the same name, or
// is appended at the end. Not sorted. Errors of the grid reader (damaged
// files, a region grid of another size) are thrown to the caller.
QuaskoSummaryRecords CollectSummaryRecords(const std::vector<std::string>& folders, int level,
                                           const std::vector<int>& regionIds, const quasko::Grid<int>* regionGrid);

// The cells of the summary table: six columns, per record one row per entry
// and an empty row after it. Numbers are held and formatted on demand, so a
// new unit only rescales.
class QuaskoSummaryTable : public QuaskoResultRows
{
public:
  static constexpr int kColumns = 6;
  // The string resource of a column's heading.
  static unsigned HeadingId(int column);

  QuaskoSummaryTable() = default;
  // labels: one per record (the region names, then the whole area's).
  QuaskoSummaryTable(QuaskoSummaryRecords records, std::vector<std::string> labels, std::string title);

  // CollectSummaryRecords of the sources' folders, level and regions.
  void Collect(const QuaskoResultSources& sources) override;
  void Clear() override;
  void SetFactor(double factor) override { m_Factor = factor; }
  double GetFactor() const { return m_Factor; }
  const QuaskoSummaryRecords& GetRecords() const { return m_Records; }

  int RowCount() const override;
  int ColumnCount() const override { return kColumns; }
  std::string Heading(int column) const override;
  bool IsRightAligned(int column) const override { return column >= 3; }
  // The text of a cell: the title, the region label, the folder's own name,
  // factor x gross and factor x net with 4 decimals, and the net emission in
  // percent of the gross (2 decimals) only when factor x gross is above 0.
  // Empty outside the table.
  std::string CellText(int row, int column) const override;

private:
  QuaskoSummaryRecords m_Records;
  std::vector<std::string> m_Labels;
  std::string m_Title;
  double m_Factor = 1.0;
};
