/*
 * Shows each output set as a block of rows: one per load, then a total, then an empty row.
 * Dividing a row by kBlockRows gives the set and the remainder gives the line within it, and the
 * text, kind, span and pie methods all rest on this split. Collect replaces sets, names and title
 * together. Stored values are unscaled; CellText applies the unit factor.
 */
#include "app/docview/detailedtable.h"

#include "framework/base/resourcetext.h"
#include "project/modeloutput.h"

const std::array<QuaskoDetailedLoad, QuaskoDetailedTable::kLoads>& QuaskoDetailedTable::Loads()
{
  // The order here is the order of the rows in a block and of the pie's values. LoadFileNames is
  // built from it with the same indexes, so a load is moved by moving its whole line.
  static const std::array<QuaskoDetailedLoad, kLoads> loads = {{
    {7, 20518, 0, 0, 255},
    {26, 20521, 192, 192, 192},
    {25, 20520, 128, 128, 0},
    {24, 20519, 255, 255, 0},
    {20, 20524, 255, 0, 0},
    {17, 20525, 128, 0, 0},
    {15, 20523, 128, 0, 128},
    {14, 20526, 128, 128, 128},
    {13, 20541, 0, 0, 0},
    {11, 20528, 0, 128, 0},
  }};
  return loads;
}

const std::vector<std::string>& QuaskoDetailedTable::LoadFileNames()
{
  // Built once, at the first call, since LoadValue needs a name for each value it reads.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const QuaskoDetailedLoad& load : Loads())
      list.push_back(QuaskoModelOutput::OutputFileName(load.output));
    return list;
  }();
  return names;
}

unsigned QuaskoDetailedTable::HeadingId(int column)
{
  static constexpr unsigned kIds[kColumns] = {20552, 20553, 20554, 20555, 20556, 0, 0};
  return column >= 0 && column < kColumns ? kIds[column] : 0;
}

QuaskoDetailedTable::QuaskoDetailedTable(std::vector<QuaskoModelOutputSet> sets, std::vector<std::string> names,
                                         std::string title)
    : m_Sets(std::move(sets)),
      m_Names(std::move(names)),
      m_Title(std::move(title))
{
}

void QuaskoDetailedTable::Collect(const QuaskoResultSources& sources)
{
  m_Sets = QuaskoModelOutput::BuildOutputSets(sources.regionGrid, sources.regionIds, sources.folders, false);
  m_Names = sources.regionLabels;
  m_Title = sources.title;
}

void QuaskoDetailedTable::Clear()
{
  m_Sets.clear();
  m_Names.clear();
  m_Title.clear();
}

std::string QuaskoDetailedTable::Heading(int column) const
{
  const unsigned id = HeadingId(column);
  return id ? LoadResourceString(id) : std::string();
}

int QuaskoDetailedTable::LoadOfRow(int row)
{
  // Has to come before the cast, which would turn a negative row into a huge unsigned one. There
  // is no upper limit here; callers compare with RowCount themselves.
  if (row < 0)
    return -1;
  const std::size_t j = static_cast<std::size_t>(row) % kBlockRows;
  return j < kLoads ? static_cast<int>(j) : -1;
}

double QuaskoDetailedTable::LoadValue(int row) const
{
  const int j = LoadOfRow(row);
  if (j < 0 || row >= RowCount())
    return 0.0;
  return m_Sets[static_cast<std::size_t>(row) / kBlockRows].GetValue(LoadFileNames()[static_cast<std::size_t>(j)]);
}

std::vector<QuaskoPieSlice> QuaskoDetailedTable::BlockSlices(int row) const
{
  if (row < 0 || row >= RowCount())
    return {};
  // Rounds down to the block's first row, so any row of a block, its total and empty rows
  // included, gives the same slices.
  const int first = row - row % static_cast<int>(kBlockRows);
  std::vector<double> values;
  for (int j = 0; j < static_cast<int>(kLoads); ++j)
    values.push_back(LoadValue(first + j));
  return PieSlices(values);
}

QuaskoCellKind QuaskoDetailedTable::CellKind(int row, int column) const
{
  if ((column == kKeyColumn || column == kPieColumn) && row < RowCount() && LoadOfRow(row) >= 0)
    return QuaskoCellKind::kPieChart;
  return QuaskoCellKind::kText;
}

QuaskoCellSpan QuaskoDetailedTable::CellSpan(int row, int column) const
{
  const int j = LoadOfRow(row);
  if (column != kPieColumn || j < 0 || row >= RowCount())
    return QuaskoCellSpan{};
  // The first load row spans all load rows; the others point back to it with a negative offset, so
  // the fourth (j = 3) gives {1, -3}.
  return j == 0 ? QuaskoCellSpan{static_cast<int>(kLoads), 0} : QuaskoCellSpan{1, -j};
}

std::string QuaskoDetailedTable::CellText(int row, int column) const
{
  if (row < 0)
    return std::string();
  const std::size_t k = static_cast<std::size_t>(row) / kBlockRows;
  const std::size_t j = static_cast<std::size_t>(row) % kBlockRows;
  // j equal to kLoads is let through, as that is the total row; the cases below tell it from a
  // load by this value.
  if (k >= m_Sets.size() || j > kLoads)
    return std::string(); // outside the table, or the empty row
  const QuaskoModelOutputSet& set = m_Sets[k];
  const double total = m_Factor * set.GetTotal();
  switch (column)
  {
  case 0:
    return m_Title;
  case 1:
    // Names may be fewer than sets; a block without one shows an empty text.
    return k < m_Names.size() ? m_Names[k] : std::string();
  case 2:
    return LoadResourceString(j < kLoads ? Loads()[j].labelId : kTotalLabelId);
  case 3:
    return FormatResultNumber(j < kLoads ? m_Factor * LoadValue(row) : total, 4);
  case 4:
    if (j == kLoads)
      return FormatResultNumber(100, 2);
    // The share is taken from unscaled values, as the factor would cancel out: a load of 25 in a
    // total of 200 gives 12.5. A total of 0 leaves the cell empty and avoids the division.
    if (total > 0)
      return FormatResultNumber(LoadValue(row) / set.GetTotal() * 100, 2);
    return std::string();
  case kPieColumn:
    // Only the first load row carries this text, which names the first and last load rows of the
    // block; with ten loads, row 0 gives "5\n0\n5\n9\n".
    if (j == 0)
      return "5\n" + std::to_string(row) + "\n5\n" + std::to_string(row + kLoads - 1) + "\n";
    return std::string();
  default:
    return std::string();
  }
}
