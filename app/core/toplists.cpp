/*
 * CollectTopLists turns each folder into records of named sums, merges them by name across folders
 * and sorts each record. SetData then flattens the records into m_Rows, a list of small references
 * (kind, record, entry) that the cell methods look up instead of computing positions. The records
 * have to arrive sorted, because SetData takes the front entry as the largest and the first ten as
 * the ones to show. Values stay unscaled throughout; the unit factor enters only when a cell's
 * text is made.
 */
#include "app/core/toplists.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "project/regionfilesums.h"
#include "app/core/resultfolderwalk.h"

namespace
{
constexpr std::size_t kShown = 10;

// Walks one folder into records of the sums' shape; the running totals are
// shared by every walk and reset only when an entry is made.
std::vector<std::vector<QuaskoTopEntry>> ScanTopListFolder(const std::string& folder, int level,
                                                           const std::string& file, QuaskoRegionFileSums& sums,
                                                           std::vector<double>& totals)
{
  std::vector<std::vector<QuaskoTopEntry>> records(sums.Count());
  QuaskoResultFolderWalk walk(
    level,
    [&](const std::string& leaf) {
      const std::string path = leaf + "/" + file;
      std::error_code error;
      // With the error code this test reports failure as false instead of throwing, so a leaf
      // whose file is absent or can't be examined is passed over and the walk goes on.
      if (std::filesystem::is_regular_file(path, error))
        sums.AddFile(path, totals);
    },
    [&](const std::string& name) {
      // Every record gets an entry for every name, even with a sum of 0. This keeps the records
      // aligned by index, which MergeByName relies on.
      for (std::size_t i = 0; i < records.size(); ++i)
        records[i].push_back({name, totals[i]});
      totals.assign(totals.size(), 0.0);
    });
  walk.WalkRoot(folder);
  return records;
}

// Adds the entries of the fresh records into the merged ones: an entry of a
// name the record holds adds its value, any other is appended. Every record
// holds the same names in the same order, so the first one's decide.
void MergeByName(std::vector<std::vector<QuaskoTopEntry>>& merged, std::vector<std::vector<QuaskoTopEntry>>& fresh)
{
  // Maps a name to its index, valid in all merged records alike. Merging {a 3, b 1} with {b 2, c
  // 4} gives {a 3, b 3, c 4}: known names keep their place and new ones go to the end. Both
  // arguments need at least one record, since record 0 is read unconditionally.
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < merged[0].size(); ++i)
    index.emplace(merged[0][i].name, i);
  for (std::size_t i = 0; i < fresh[0].size(); ++i)
  {
    const auto found = index.find(fresh[0][i].name);
    if (found == index.end())
      index.emplace(fresh[0][i].name, merged[0].size());
    for (std::size_t r = 0; r < merged.size(); ++r)
    {
      if (found != index.end())
        merged[r][found->second].value += fresh[r][i].value;
      else
        merged[r].push_back(std::move(fresh[r][i]));
    }
  }
}
} // namespace

std::vector<QuaskoTopList> CollectTopLists(const std::string& outputFile, const std::vector<int>& regionIds,
                                           const std::vector<std::string>& folders, int level,
                                           const quasko::Grid<int>* regionGrid)
{
  QuaskoRegionFileSums sums(regionGrid, regionIds);
  std::vector<double> totals(sums.Count(), 0.0);
  std::vector<std::vector<QuaskoTopEntry>> merged;
  for (std::size_t f = 0; f < folders.size(); ++f)
  {
    auto records = ScanTopListFolder(folders[f], level, outputFile, sums, totals);
    if (f == 0)
      merged = std::move(records);
    else
      MergeByName(merged, records);
  }
  // Without folders nothing was scanned; the caller still gets one empty list per record, so the
  // number of records doesn't depend on the folders.
  if (merged.empty())
    merged.resize(sums.Count());
  std::vector<QuaskoTopList> lists(merged.size());
  for (std::size_t i = 0; i < merged.size(); ++i)
  {
    lists[i].entries = std::move(merged[i]);
    std::stable_sort(lists[i].entries.begin(), lists[i].entries.end(),
                     [](const QuaskoTopEntry& a, const QuaskoTopEntry& b) { return a.value > b.value; });
  }
  return lists;
}

// ---- the table ---------------------------------------------------------------------------

QuaskoTop10Table::QuaskoTop10Table(std::vector<std::string> headings, std::string restText)
    : m_Headings(std::move(headings)),
      m_RestText(std::move(restText))
{
  // Exactly five headings are kept, so Heading can index any valid column; missing ones become
  // empty.
  m_Headings.resize(5);
}

void QuaskoTop10Table::SetData(std::vector<QuaskoTopList> records, std::vector<std::string> regionLabels,
                               std::string title)
{
  m_Records = std::move(records);
  m_Labels = std::move(regionLabels);
  // CellText indexes the labels by record without a check, so there must be one for each: missing
  // labels become empty, surplus ones are dropped.
  m_Labels.resize(m_Records.size());
  m_Title = std::move(title);
  m_Rest.assign(m_Records.size(), 0.0);
  m_Largest.assign(m_Records.size(), 0.0);
  m_Rows.clear();
  for (std::size_t r = 0; r < m_Records.size(); ++r)
  {
    const QuaskoTopList& list = m_Records[r];
    double largest = list.entries.empty() ? list.rest.value : list.entries.front().value;
    double rest = 0.0;
    std::size_t shown = list.entries.size();
    if (shown > kShown)
    {
      // Twelve entries of 5 each leave a rest of 10. That beats the front entry, so the largest
      // becomes 10 and the entries' bars are measured against 10, not 5.
      for (std::size_t e = kShown; e < list.entries.size(); ++e)
        rest += list.entries[e].value;
      shown = kShown;
      largest = std::max(largest, rest);
    }
    m_Rest[r] = rest;
    m_Largest[r] = largest;
    for (std::size_t e = 0; e < shown; ++e)
      m_Rows.push_back({RowKind::kEntry, r, e});
    // No rest row appears for ten entries or fewer, nor when the values beyond the tenth add up to
    // exactly 0. Twelve positive entries thus take 10 + 1 + 1 = 12 rows, three entries take 4.
    if (rest != 0.0)
      m_Rows.push_back({RowKind::kRest, r, 0});
    m_Rows.push_back({RowKind::kEmpty, r, 0});
  }
}

void QuaskoTop10Table::Collect(const QuaskoResultSources& sources)
{
  // The lists are collected completely before SetData replaces anything, so an exception from a
  // damaged file leaves the table with its former rows.
  SetData(CollectTopLists(m_OutputFile, sources.regionIds, sources.folders, sources.level, sources.regionGrid),
          sources.regionLabels, sources.title);
}

// Not for empty rows: their entry index 0 may point into a list without entries. CellText and
// BarValue both turn such rows away before they call this.
double QuaskoTop10Table::RowValue(const Row& row) const
{
  if (row.kind == RowKind::kRest)
    return m_Rest[row.record];
  return m_Records[row.record].entries[row.entry].value;
}

std::string QuaskoTop10Table::Heading(int column) const
{
  return column >= 0 && column < 5 ? m_Headings[static_cast<std::size_t>(column)] : std::string();
}

std::string QuaskoTop10Table::CellText(int row, int column) const
{
  if (row < 0 || row >= RowCount())
    return std::string();
  const Row& r = m_Rows[static_cast<std::size_t>(row)];
  if (r.kind == RowKind::kEmpty)
    return std::string();
  switch (column)
  {
  case 0:
    return m_Title;
  case 1:
    return m_Labels[r.record];
  case 2:
    return r.kind == RowKind::kRest ? m_RestText : LastPathComponent(m_Records[r.record].entries[r.entry].name);
  case 3:
    // The factor is applied here and not stored in the records, so SetFactor takes effect without
    // a new Collect.
    return FormatResultNumber(m_Factor * RowValue(r), 4);
  default:
    return std::string();
  }
}

QuaskoCellKind QuaskoTop10Table::CellKind(int row, int column) const
{
  // The range tests come first, so m_Rows is indexed only with a valid row.
  if (column != 4 || row < 0 || row >= RowCount() || m_Rows[static_cast<std::size_t>(row)].kind == RowKind::kEmpty)
    return QuaskoCellKind::kText;
  return QuaskoCellKind::kBar;
}

int QuaskoTop10Table::BarValue(int row, int column) const
{
  if (CellKind(row, column) != QuaskoCellKind::kBar)
    return 0;
  const Row& r = m_Rows[static_cast<std::size_t>(row)];
  // Value and largest are both unscaled, so the unit factor has no influence on the bar.
  return ResultBarValue(RowValue(r), m_Largest[r.record]);
}
