#pragma once
// An output handler for tests: keeps a copy of the data cells of the last
// grid of every output, with its kind and how often the output was called,
// and answers each kind query from a table (sparse unless told otherwise).

#include "modelcore/grid.h"
#include "modelcore/modeloutputinterface.h"

#include <map>
#include <string>
#include <vector>

namespace quasko::testing
{

struct RecordedGrid
{
  std::map<GridLocation, float> cells; // the data cells
  int kind = -1;
  int rows = 0;
  int columns = 0;
  float nodata = 0;
  int calls = 0;
  std::string source;
  std::string substance;

  float At(int row, int column) const
  {
    auto it = cells.find(GridLocation(row, column));
    return it == cells.end() ? nodata : it->second;
  }
  double Sum() const
  {
    double sum = 0;
    for (const auto& cell : cells)
      sum += cell.second;
    return sum;
  }
};

inline void Record(RecordedGrid& record, const Grid<float>* grid, const std::string& source,
                   const std::string& substance)
{
  record.cells.clear();
  record.kind = grid->Kind();
  record.rows = grid->Rows();
  record.columns = grid->Columns();
  record.nodata = grid->NoData();
  record.source = source;
  record.substance = substance;
  ++record.calls;
  // Cells come in row-major order, the map's own order: each goes at the end.
  auto it = grid->CreateIterator();
  while (it->HasNext())
  {
    it->Next();
    record.cells.emplace_hint(record.cells.end(), it->Location(), it->Value());
  }
}

class RecordingHandler : public ModelOutputHandler<float>
{
public:
  // The last grid per output name ("Loss", "NetEmission", ...).
  std::map<std::string, RecordedGrid> outputs;
  // Kind answered per query name ("Loss" for GetLossGridType); else
  // defaultKind.
  std::map<std::string, int> kinds;
  int defaultKind = 1;
  // Names of the outputs in call order.
  std::vector<std::string> calls;
  std::vector<std::string> queries;

  const RecordedGrid& operator[](const std::string& name) const
  {
    static const RecordedGrid none;
    auto it = outputs.find(name);
    return it == outputs.end() ? none : it->second;
  }

  int KindOf(const std::string& name)
  {
    queries.push_back(name);
    auto it = kinds.find(name);
    return it == kinds.end() ? defaultKind : it->second;
  }

#define QUASKO_RECORD_OUTPUT(Name)                                                                                     \
  void Set##Name(Grid<float>* grid, const std::string& source, const std::string& substance) override                  \
  {                                                                                                                    \
    calls.push_back(#Name);                                                                                            \
    Record(outputs[#Name], grid, source, substance);                                                                   \
  }                                                                                                                    \
  int Get##Name##GridType() override                                                                                   \
  {                                                                                                                    \
    return KindOf(#Name);                                                                                              \
  }
  QUASKO_MODEL_OUTPUTS(QUASKO_RECORD_OUTPUT)
#undef QUASKO_RECORD_OUTPUT
};

} // namespace quasko::testing
