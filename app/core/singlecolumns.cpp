/*
 * Sums one output file over the leaf folders below each given folder and turns the sums into table
 * text. The walk calls back for leaves, which add to the accumulators, and for rows, which move
 * the accumulators into the columns. The first folder's rows stand as walked, and later folders
 * are merged into them by name. Collect stores the result, and the cell methods then only read it
 * and apply the factor.
 */
#include "app/core/singlecolumns.h"

#include <filesystem>
#include <unordered_map>

#include "project/regionfilesums.h"
#include "app/core/resultfolderwalk.h"
#include "framework/base/resourcetext.h"
#include "framework/base/pathjoin.h"

namespace
{
// Both lists must be non-empty and equally long, and their columns must hold the same names in the
// same order, since one position found by name serves every column. With rows a, b and fresh rows
// b, c, the b values are added and c is appended at position 2.
void MergeSingleColumns(QuaskoSingleColumns& columns, const QuaskoSingleColumns& fresh,
                        std::unordered_map<std::string, std::size_t>& index)
{
  // Emplace keeps the first position of a repeated name, so later values go to its first row.
  if (index.empty())
    for (std::size_t i = 0; i < columns.front().names.size(); ++i)
      index.emplace(columns.front().names[i], i);
  const QuaskoSingleColumn& first = fresh.front();
  for (std::size_t j = 0; j < first.names.size(); ++j)
  {
    const auto found = index.find(first.names[j]);
    if (found != index.end())
    {
      for (std::size_t c = 0; c < columns.size(); ++c)
        columns[c].values[found->second] += fresh[c].values[j];
      continue;
    }
    // The size is read before the pushes below, so it is the position the new row will get.
    index.emplace(first.names[j], columns.front().names.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
    {
      columns[c].names.push_back(fresh[c].names[j]);
      columns[c].values.push_back(fresh[c].values[j]);
    }
  }
}
} // namespace

void ScanSingleFolder(const std::string& fileName, const std::string& folder, QuaskoSingleColumns& columns, int level,
                      QuaskoRegionFileSums& sums, std::vector<double>& accumulators)
{
  auto leaf = [&](const std::string& leafFolder) {
    const std::string path = leafFolder ^ fileName;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
      sums.AddFile(path, accumulators);
  };
  auto row = [&](const std::string& name) {
    for (std::size_t c = 0; c < columns.size(); ++c)
    {
      columns[c].names.push_back(name);
      columns[c].values.push_back(accumulators[c]);
      // A sum that no row has taken stays here for the next row, even if that row comes from the
      // next folder.
      accumulators[c] = 0.0;
    }
  };
  QuaskoResultFolderWalk(level, leaf, row).WalkRoot(folder);
}

QuaskoSingleColumns CollectSingleColumns(const std::string& fileName, const std::vector<std::string>& folders,
                                         const std::vector<int>& regionIds, int level,
                                         const quasko::Grid<int>* regionGrid)
{
  QuaskoRegionFileSums sums(regionGrid, regionIds);
  QuaskoSingleColumns columns(sums.Count());
  std::vector<double> accumulators(sums.Count(), 0.0);
  std::unordered_map<std::string, std::size_t> index;
  for (std::size_t f = 0; f < folders.size(); ++f)
  {
    if (f == 0)
    {
      ScanSingleFolder(fileName, folders[f], columns, level, sums, accumulators);
      continue;
    }
    QuaskoSingleColumns fresh(sums.Count());
    ScanSingleFolder(fileName, folders[f], fresh, level, sums, accumulators);
    MergeSingleColumns(columns, fresh, index);
  }
  return columns;
}

unsigned QuaskoSingleTable::HeadingId(int column)
{
  static constexpr unsigned kIds[kColumns] = {20552, 20553, 20562, 20555};
  return column >= 0 && column < kColumns ? kIds[column] : 0;
}

QuaskoSingleTable::QuaskoSingleTable(QuaskoSingleColumns columns, std::vector<std::string> names, std::string title)
    : m_Columns(std::move(columns)),
      m_Names(std::move(names)),
      m_Title(std::move(title))
{
}

void QuaskoSingleTable::Collect(const QuaskoResultSources& sources)
{
  // The names and title are replaced only when the collection did not throw.
  m_Columns =
    CollectSingleColumns(kSingleOutputFile, sources.folders, sources.regionIds, sources.level, sources.regionGrid);
  m_Names = sources.regionLabels;
  m_Title = sources.title;
}

void QuaskoSingleTable::Clear()
{
  m_Columns.clear();
  m_Names.clear();
  m_Title.clear();
}

int QuaskoSingleTable::RowCount() const
{
  return m_Columns.empty() ? 0 : static_cast<int>(m_Columns.size() * m_Columns.front().names.size());
}

std::string QuaskoSingleTable::Heading(int column) const
{
  return LoadResourceString(HeadingId(column));
}

std::string QuaskoSingleTable::CellText(int row, int column) const
{
  // Without names, the division by rows below would be a division by zero.
  if (m_Columns.empty() || m_Columns.front().names.empty() || row < 0)
    return std::string();
  const std::size_t rows = m_Columns.front().names.size();
  // Rows run column by column: with 3 columns of 4 names, row 9 gives k = 2 and j = 1.
  const std::size_t k = static_cast<std::size_t>(row) / rows;
  const std::size_t j = static_cast<std::size_t>(row) % rows;
  if (k >= m_Columns.size())
    return std::string();
  switch (column)
  {
  case 0:
    return m_Title;
  case 1:
    return k < m_Names.size() ? m_Names[k] : std::string();
  case 2:
    return LastPathComponent(m_Columns[k].names[j]);
  case 3:
    return FormatResultNumber(m_Factor * m_Columns[k].values[j], 4);
  default:
    return std::string();
  }
}
