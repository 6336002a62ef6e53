/*
 * Sums two output files side by side over the leaf folders below each given folder and presents
 * the sums as table cells. During a walk, leaves add to the shared totals and entries move these
 * totals into the records. The first folder fills the records directly, while each later one is
 * walked into fresh records and merged by name. The table keeps the unscaled sums, so a changed
 * factor takes effect at the next CellText without another walk.
 */
#include "app/core/summaryrecords.h"

#include <filesystem>
#include <unordered_map>

#include "project/regionfilesums.h"
#include "app/core/resultfolderwalk.h"
#include "framework/base/resourcetext.h"
#include "framework/base/pathjoin.h"

namespace
{
// The error code overload returns false for a path that is missing or cannot be queried, where the
// other overload could throw and end the walk.
bool IsRegularFile(const std::string& path)
{
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Adds the entries of the fresh records to the records: by name into the
// entry of that name, others appended at the end. The name table is filled
// from the first record whenever it is empty.
void MergeSummaryRecords(QuaskoSummaryRecords& records, const QuaskoSummaryRecords& fresh,
                         std::unordered_map<std::string, std::size_t>& index)
{
  // Once filled, the table is kept current by the appends below, so the same one serves all later
  // folders.
  if (index.empty())
    for (std::size_t i = 0; i < records.front().names.size(); ++i)
      index.emplace(records.front().names[i], i);
  const QuaskoSummaryRecord& first = fresh.front();
  for (std::size_t j = 0; j < first.names.size(); ++j)
  {
    const auto found = index.find(first.names[j]);
    if (found != index.end())
    {
      for (std::size_t r = 0; r < records.size(); ++r)
      {
        records[r].gross[found->second] += fresh[r].gross[j];
        records[r].net[found->second] += fresh[r].net[j];
      }
      continue;
    }
    // Entered before the pushes, while the size still equals the new entry's position.
    index.emplace(first.names[j], records.front().names.size());
    for (std::size_t r = 0; r < records.size(); ++r)
    {
      records[r].names.push_back(fresh[r].names[j]);
      records[r].gross.push_back(fresh[r].gross[j]);
      records[r].net.push_back(fresh[r].net[j]);
    }
  }
}
} // namespace

void ScanSummaryFolder(const std::string& folder, QuaskoSummaryRecords& records, int level, QuaskoRegionFileSums& sums,
                       QuaskoSummaryTotals& totals)
{
  auto leaf = [&](const std::string& leafFolder) {
    const std::string gross = leafFolder ^ kSummaryGrossFile;
    const std::string net = leafFolder ^ kSummaryNetFile;
    // Both files count or neither does, so gross and net cover the same folders and their
    // percentage compares like with like.
    if (!IsRegularFile(gross) || !IsRegularFile(net))
      return;
    sums.AddFile(gross, totals.gross);
    sums.AddFile(net, totals.net);
  };
  auto entry = [&](const std::string& name) {
    // Every record gets the name, even with a zero sum, which keeps positions equal across records
    // for the merge.
    for (std::size_t r = 0; r < records.size(); ++r)
    {
      records[r].names.push_back(name);
      records[r].gross.push_back(totals.gross[r]);
      records[r].net.push_back(totals.net[r]);
      totals.gross[r] = 0.0;
      totals.net[r] = 0.0;
    }
  };
  QuaskoResultFolderWalk(level, leaf, entry).WalkRoot(folder);
}

QuaskoSummaryRecords CollectSummaryRecords(const std::vector<std::string>& folders, int level,
                                           const std::vector<int>& regionIds, const quasko::Grid<int>* regionGrid)
{
  QuaskoRegionFileSums sums(regionGrid, regionIds);
  QuaskoSummaryRecords records(sums.Count());
  QuaskoSummaryTotals totals{std::vector<double>(sums.Count(), 0.0), std::vector<double>(sums.Count(), 0.0)};
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t f = 0; f < folders.size(); ++f)
  {
    if (f == 0)
    {
      ScanSummaryFolder(folders[f], records, level, sums, totals);
      continue;
    }
    // The walk only appends, so a later folder needs records of its own before its entries can be
    // added by name.
    QuaskoSummaryRecords fresh(sums.Count());
    ScanSummaryFolder(folders[f], fresh, level, sums, totals);
    MergeSummaryRecords(records, fresh, index);
  }
  return records;
}

unsigned QuaskoSummaryTable::HeadingId(int column)
{
  static constexpr unsigned kIds[kColumns] = {20552, 20553, 20562, 20563, 20564, 20556};
  return column >= 0 && column < kColumns ? kIds[column] : 0;
}

QuaskoSummaryTable::QuaskoSummaryTable(QuaskoSummaryRecords records, std::vector<std::string> labels, std::string title)
    : m_Records(std::move(records)),
      m_Labels(std::move(labels)),
      m_Title(std::move(title))
{
}

void QuaskoSummaryTable::Collect(const QuaskoResultSources& sources)
{
  m_Records = CollectSummaryRecords(sources.folders, sources.level, sources.regionIds, sources.regionGrid);
  m_Labels = sources.regionLabels;
  m_Title = sources.title;
}

// The factor is kept, so rows collected afterwards show in the same unit.
void QuaskoSummaryTable::Clear()
{
  m_Records.clear();
  m_Labels.clear();
  m_Title.clear();
}

int QuaskoSummaryTable::RowCount() const
{
  // 3 records of 4 names make 15 rows; a record without names still makes its one empty row.
  return m_Records.empty() ? 0 : static_cast<int>((m_Records.front().names.size() + 1) * m_Records.size());
}

std::string QuaskoSummaryTable::Heading(int column) const
{
  return LoadResourceString(HeadingId(column));
}

std::string QuaskoSummaryTable::CellText(int row, int column) const
{
  if (m_Records.empty() || row < 0)
    return std::string();
  const std::size_t block = m_Records.front().names.size() + 1;
  // Block is at least 1, so the division needs no check. With 4 names the block is 5: row 9 gives
  // r = 1, j = 4, an empty row, and row 10 starts record 2.
  const std::size_t r = static_cast<std::size_t>(row) / block;
  const std::size_t j = static_cast<std::size_t>(row) % block;
  if (r >= m_Records.size())
    return std::string();
  const QuaskoSummaryRecord& record = m_Records[r];
  if (j >= record.names.size())
    return std::string(); // the empty row after each record
  switch (column)
  {
  case 0:
    return m_Title;
  case 1:
    return r < m_Labels.size() ? m_Labels[r] : std::string();
  case 2:
    // Entries are told apart by their whole path, so two rows can show the same text here.
    return LastPathComponent(record.names[j]);
  case 3:
    return FormatResultNumber(m_Factor * record.gross[j], 4);
  case 4:
    return FormatResultNumber(m_Factor * record.net[j], 4);
  case 5:
    // The factor cancels out of the ratio and matters only for this test, which also keeps a zero
    // gross out of the division. Gross 40 and net 30 give 75.00 with any positive factor.
    if (m_Factor * record.gross[j] > 0)
      return FormatResultNumber(record.net[j] / record.gross[j] * 100, 2);
    return std::string();
  default:
    return std::string();
  }
}
