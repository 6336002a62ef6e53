#pragma once
// A small project for the source computations and the model run: a 2 x 3
// study area of 10 m cells with its lower-left corner at (0, 0), the
// emissions folder in a temporary folder, copper and zinc in one group, and a
// sector "Households" below the root, held by a document of either type. The
// water-model fixture's document records which sources it was asked to
// compute and then computes them as the water-model document does.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/quaskoalgorithm.h"
#include "algorithms/studyarea.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/modelruncontroller.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/samplepoint.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "testsupport/tempfolder.h"

namespace computetest
{

using Cells = std::map<std::pair<int, int>, float>;

// An algorithm that hands out copies of one dense grid.
class FixedGridAlgorithm : public QuaskoAlgorithm
{
public:
  FixedGridAlgorithm(int rows, int columns, std::vector<float> cells)
      : m_Rows(rows),
        m_Columns(columns),
        m_Cells(std::move(cells))
  {
  }
  std::string GetName() const override { return "Fixed"; }
  int GetDimension() const override { return 2; }
  bool CanCompute() const override { return true; }
  std::unique_ptr<quasko::Grid<float>> Compute() override
  {
    auto grid = std::make_unique<quasko::DenseGrid<float>>(m_Rows, m_Columns, -1.0f);
    for (int i = 0; i < m_Rows * m_Columns; ++i)
      grid->Set(quasko::GridLocation(i / m_Columns, i % m_Columns), m_Cells[static_cast<std::size_t>(i)]);
    return grid;
  }

private:
  int m_Rows;
  int m_Columns;
  std::vector<float> m_Cells;
};

// Records each source it is asked to compute as "symbol source", then
// computes it unless told otherwise.
class RecordingDoc : public QuaskoDoc
{
public:
  bool ComputeDiffuseSource(QuaskoDiffuseSource* source, QuaskoSubstance* substance) override
  {
    computed.push_back(substance->GetSymbol() + " " + source->GetName());
    return !compute || QuaskoDoc::ComputeDiffuseSource(source, substance);
  }
  bool ComputePointSource(QuaskoPointSource* source, QuaskoSubstance* substance) override
  {
    computed.push_back(substance->GetSymbol() + " " + source->GetName());
    if (source->GetName() == failAt)
      throw std::runtime_error("failed at " + failAt);
    return !compute || QuaskoDoc::ComputePointSource(source, substance);
  }

  std::vector<std::string> computed;
  bool compute = true;
  // A point source of this name throws instead of being computed.
  std::string failAt;
};

// A run's progress that only notes where it got.
class SilentProgress : public QuaskoModelRunProgress
{
public:
  void SetSubstanceText(const std::string&) override {}
  void SetNodeText(const std::string&) override {}
  void SetPosition(int position) override { last = position; }
  void Finished() override { finished = true; }
  int last = 0;
  bool finished = false;
};

// Every substance of the document, group after group.
inline std::vector<QuaskoSubstance*> AllSubstances(QuaskoBaseDoc& doc)
{
  std::vector<QuaskoSubstance*> substances;
  for (QuaskoSubstanceGroup* group : doc.GetSubstances().GetGroups())
    for (QuaskoSubstance* substance : group->GetSubstances())
      substances.push_back(substance);
  return substances;
}

// A model run of every substance over the whole sector tree; the run's
// progress range, 0 when it did not start.
inline int RunEverySubstance(QuaskoBaseDoc& doc, SilentProgress& progress)
{
  QuaskoModelRunController run(doc);
  run.SetSubstances(AllSubstances(doc));
  run.SetNodes({&doc.GetRootSector()});
  if (!run.Start())
    return 0;
  run.ComputeAll(progress);
  return run.GetProgressRange();
}

// The data cells of a grid file.
inline Cells CellsOf(const std::string& path)
{
  Cells cells;
  const auto grid = quasko::LoadBinaryGrid(path);
  for (auto it = grid->CreateIterator(); it->HasNext();)
  {
    it->Next();
    cells[{it->Location().Row(), it->Location().Column()}] = it->Value();
  }
  return cells;
}

// The grid file holds exactly these data cells.
inline void ExpectCells(const std::string& path, const Cells& expected)
{
  SCOPED_TRACE(path);
  const Cells cells = CellsOf(path);
  ASSERT_EQ(cells.size(), expected.size());
  for (const auto& cell : expected)
  {
    ASSERT_EQ(cells.count(cell.first), 1u) << cell.first.first << "," << cell.first.second;
    EXPECT_FLOAT_EQ(cells.at(cell.first), cell.second) << cell.first.first << "," << cell.first.second;
  }
}

inline double Sum(const Cells& cells)
{
  double sum = 0.0;
  for (const auto& cell : cells)
    sum += cell.second;
  return sum;
}

template <class Document>
class ComputeProjectOf : public ::testing::Test
{
protected:
  ComputeProjectOf() : m_SavedArea(StudyArea), m_Boxes(m_Service)
  {
    StudyArea = StudyAreaExtent{2, 3, 0.0, 0.0, 10.0};
    m_Doc.emissionsFolder = m_Temp / "emissions";
    m_Doc.currentVersionName = "Base";
    QuaskoSubstanceGroup* group = m_Doc.AddSubstanceGroup("Metals");
    m_Copper = m_Doc.AddSubstance(group, "Cu", "Copper", "");
    m_Zinc = m_Doc.AddSubstance(group, "Zn", "Zinc", "");
    m_Households = m_Doc.AddSector("Households", &m_Doc.GetRootSector());
  }
  ~ComputeProjectOf() override { StudyArea = m_SavedArea; }

  // A variable whose grid holds these cells (row-major, -1 for nodata).
  QuaskoEEVariable* Variable(const std::string& name, std::vector<float> cells)
  {
    QuaskoEEVariable* variable = m_Doc.AddEEVariable(name);
    variable->SetAlgorithm(std::make_unique<FixedGridAlgorithm>(2, 3, std::move(cells)));
    return variable;
  }

  // A diffuse source of the households with a number factor for the
  // substance.
  QuaskoDiffuseSource* Diffuse(const std::string& name, QuaskoEEVariable* variable, QuaskoSubstance* substance,
                               double factor)
  {
    QuaskoDiffuseSource* source = m_Doc.NewDiffuseSource(name, m_Households);
    source->SetVariable(variable);
    QuaskoEmissionFactor number;
    number.number = factor;
    source->SetEmissionFactor(number, substance);
    return source;
  }

  // A factor raster of the study area with these rows of cells (nodata
  // -9999).
  QuaskoEmissionFactor FactorRaster(const std::string& cells)
  {
    QuaskoEmissionFactor raster;
    raster.kind = QuaskoEmissionFactor::kRaster;
    raster.path = m_Temp.Write("factors.asc", "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                                              "NODATA_value -9999\n" +
                                                cells);
    return raster;
  }

  // A sample point discharging at (x, y) with a measurement of the substance.
  QuaskoSamplePoint* Sample(QuaskoPointSource* source, int type, int x, int y, QuaskoSubstance* substance,
                            double measurement)
  {
    QuaskoSamplePoint* point = m_Doc.AddSamplePoint(static_cast<int>(source->GetSamplePoints().size()) + 1, source);
    point->SetDischargeType(type);
    point->SetOutlet(x, y);
    if (substance)
      point->SetPointEmission(QuaskoPointEmission(false, "", measurement), substance);
    return point;
  }

  std::string Folder(const QuaskoNode* node, const QuaskoSubstance* substance) const
  {
    std::string folder;
    m_Doc.MakeNodeDataPath(nullptr, folder, node, substance);
    return folder;
  }
  std::string File(const QuaskoNode* node, const QuaskoSubstance* substance, const std::string& name) const
  {
    return Folder(node, substance) + name;
  }

  TempFolder m_Temp;
  StudyAreaExtent m_SavedArea;
  ArdentaLib::RecordingMessageService m_Service;
  ArdentaLib::ScopedMessageService m_Boxes;
  Document m_Doc;
  QuaskoSubstance* m_Copper = nullptr;
  QuaskoSubstance* m_Zinc = nullptr;
  QuaskoSector* m_Households = nullptr;
};

class ComputeProject : public ComputeProjectOf<RecordingDoc>
{
};

} // namespace computetest
