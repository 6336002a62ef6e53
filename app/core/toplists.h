#pragma once
// The top-ten table: for one output file, per region of a region map and for
// the whole area, the ten largest contributions among the folders at the
// chosen level below a node, then the rest, each with a bar of its share of
// the largest.
//
// @warning No wx header here.

#include <string>
#include <vector>

#include "app/core/resulttable.h"
#include "modelcore/grid.h"

struct QuaskoTopEntry
{
  // The folder's path below the walk root (QuaskoResultFolderWalk).
  std::string name;
  double value = 0.0;
};

struct QuaskoTopList
{
  // Walk order, then largest first after the sort.
  std::vector<QuaskoTopEntry> entries;
  // Only its value counts, and only while the list is empty.
  QuaskoTopEntry rest;
};

// Walks each folder of the list (one per substance) with the level rules of
// QuaskoResultFolderWalk, summing the output file of every leaf folder as
// QuaskoRegionFileSums does (a leaf without the file adds nothing), merges the entries of the later folders into those
// of the first by name and sorts each record largest first, equal values in
// walk order. One record per region id and one for the whole area when a
// region grid and several ids are given; otherwise one. A damaged output
// file, or a region grid of another size, throws the model core's exception.
std::vector<QuaskoTopList> CollectTopLists(const std::string& outputFile, const std::vector<int>& regionIds,
                                           const std::vector<std::string>& folders, int level,
                                           const quasko::Grid<int>* regionGrid);

// The rows of the top ten: per record, its first ten entries (title, region
// label, the entry's last name component, the value times the unit factor
// with four decimals, a bar against the largest), a rest row when more
// than ten entries leave a rest other than 0 (the rest's bar is full when it
// beats the largest), and an empty row.
class QuaskoTop10Table : public QuaskoResultRows
{
public:
  // The four headings (substance, region, name, emission; the bar column
  // has none) and the text of the rest row.
  QuaskoTop10Table(std::vector<std::string> headings, std::string restText);

  // Takes the records with one label per record and the title (the
  // substance's symbol or the group's name).
  void SetData(std::vector<QuaskoTopList> records, std::vector<std::string> regionLabels, std::string title);
  const std::vector<QuaskoTopList>& GetRecords() const { return m_Records; }
  // The output file whose top ten Collect reads ("27_netEmission.bin" at
  // first).
  void SetOutputFile(const std::string& file) { m_OutputFile = file; }
  const std::string& GetOutputFile() const { return m_OutputFile; }

  // CollectTopLists of the output file, then SetData with the sources'
  // labels and title.
  void Collect(const QuaskoResultSources& sources) override;
  void Clear() override { SetData({}, {}, std::string()); }
  // The unit factor every value is shown with (1.0 at first).
  void SetFactor(double factor) override { m_Factor = factor; }
  double GetFactor() const { return m_Factor; }

  int RowCount() const override { return static_cast<int>(m_Rows.size()); }
  int ColumnCount() const override { return 5; }
  std::string Heading(int column) const override;
  std::string CellText(int row, int column) const override;
  QuaskoCellKind CellKind(int row, int column) const override;
  int BarValue(int row, int column) const override;
  bool IsRightAligned(int column) const override { return column == 3; }

private:
  enum class RowKind
  {
    kEntry,
    kRest,
    kEmpty,
  };
  struct Row
  {
    RowKind kind = RowKind::kEmpty;
    std::size_t record = 0;
    std::size_t entry = 0;
  };
  double RowValue(const Row& row) const;

  std::string m_OutputFile = "27_netEmission.bin";
  std::vector<std::string> m_Headings;
  std::string m_RestText;
  std::vector<QuaskoTopList> m_Records;
  std::vector<std::string> m_Labels;
  std::string m_Title;
  double m_Factor = 1.0;
  // Per record: the rest and the largest.
  std::vector<double> m_Rest;
  std::vector<double> m_Largest;
  std::vector<Row> m_Rows;
};
