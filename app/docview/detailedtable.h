#pragma once
// The detailed table without a window: the load to the water network split
// into its ten routes, one block of twelve rows per region of a region map
// (and one for all regions): the ten loads with their shares of the block's
// total, the total row and an empty row; a pie chart of the ten shares
// beside them.
//
// @warning No wx header here: the table's rows are built without a window.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "app/core/pieslices.h"
#include "app/core/resulttable.h"
#include "project/modeloutputset.h"

// One route of the load: its output number, its row label (string
// resource) and its pie-slice colour.
struct QuaskoDetailedLoad
{
  int output;
  unsigned labelId;
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

class QuaskoDetailedTable : public QuaskoResultRows
{
public:
  static constexpr int kColumns = 7;
  static constexpr std::size_t kLoads = 10;
  static constexpr std::size_t kBlockRows = 12;
  // The columns of the pie's legend keys and of the pie itself.
  static constexpr int kKeyColumn = 5;
  static constexpr int kPieColumn = 6;
  // The total row's label.
  static constexpr unsigned kTotalLabelId = 20529;

  // The ten loads in the order of a block's rows.
  static const std::array<QuaskoDetailedLoad, kLoads>& Loads();
  // Their output file names, in the same order: what the sets must track.
  static const std::vector<std::string>& LoadFileNames();
  // The string resource of a column's heading; 0 for the two pie columns.
  static unsigned HeadingId(int column);

  QuaskoDetailedTable() = default;
  // names: one per set (the region names, then the whole area's).
  QuaskoDetailedTable(std::vector<QuaskoModelOutputSet> sets, std::vector<std::string> names, std::string title);

  // The ten loads of every output folder below the sources' folders, per
  // region.
  void Collect(const QuaskoResultSources& sources) override;
  void Clear() override;
  void SetFactor(double factor) override { m_Factor = factor; }
  double GetFactor() const { return m_Factor; }
  std::size_t BlockCount() const { return m_Sets.size(); }
  int RowCount() const override { return static_cast<int>(m_Sets.size() * kBlockRows); }
  int ColumnCount() const override { return kColumns; }
  std::string Heading(int column) const override;
  bool IsRightAligned(int column) const override { return column == 3 || column == 4; }
  // The key cells of the load rows and the pie cells beside them.
  QuaskoCellKind CellKind(int row, int column) const override;
  // The pie cell of a block's first row joins the pie column's cells of
  // its ten load rows.
  QuaskoCellSpan CellSpan(int row, int column) const override;

  // The text of a cell: title, region name and label; the load (4 decimals,
  // scaled); its share in percent (2 decimals) only when the block's scaled
  // total is above 0; the total row with the scaled total and 100. Column 6
  // of a block's first row holds the pie's data range, "5\n<first row>\n5\n
  // <last row>\n"; the key cells of column 5 have no text.
  std::string CellText(int row, int column) const override;

  // The load of a row of a block (0 to 9), unscaled: the number of its key
  // cell and of its pie slice. 0 outside the load rows.
  double LoadValue(int row) const;
  // The pie of the block a row belongs to: its ten loads (unscaled) in row
  // order; a unit change leaves it as it is.
  std::vector<QuaskoPieSlice> BlockSlices(int row) const;
  // The load (0 to 9) a row shows, or -1 for the total row, the empty row or
  // a row outside the table.
  static int LoadOfRow(int row);

private:
  std::vector<QuaskoModelOutputSet> m_Sets;
  std::vector<std::string> m_Names;
  std::string m_Title;
  double m_Factor = 1.0;
};
