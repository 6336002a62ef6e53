#pragma once
// A small water-model project whose output folders the tests fill by hand,
// for the two exports of results: a 2 x 3 study area of 10 m cells at (0, 0),
// the emissions folder and the current version "Base" in a temporary folder,
// the group "Nutrients" (summed) with N and P, the group "Metals" with Cu,
// and the sector tree
//
//   Households / Sewage / Toilets            (diffuse source)
//   Industry / Metal, works / Plating / Plant "A"   (point source)
//   Agriculture                              (no sources)
//
// The English language library is the current resource module, so texts by
// number read as the program shows them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/studyarea.h"
#include "modelcore/densegrid.h"
#include "modelcore/gridfile.h"
#include "modelcore/sparsegrid.h"
#include "platform/messageservice.h"
#include "project/diffusesource.h"
#include "project/modeloutput.h"
#include "project/pointsource.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/tests/programtexts.h"
#include "testsupport/tempfolder.h"

namespace exporttest
{

constexpr float kNoData = -9999.0f;

// Row-major cells of a 2 x 3 grid; kNoData marks a cell without data.
using Cells = std::vector<float>;

inline std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's English texts as the current resource module for a scope.
class EnglishTexts : public ProgramTexts
{
public:
  EnglishTexts() : ProgramTexts(kEnglish) {}
};

class ExportProject : public ::testing::Test
{
protected:
  ExportProject() : m_SavedArea(StudyArea), m_SavedProjectPath(ProjectPath), m_Boxes(m_Service)
  {
    StudyArea = StudyAreaExtent{2, 3, 0.0, 0.0, 10.0};
    ProjectPath = m_Temp / "project/project.ini";
    m_Doc.emissionsFolder = m_Temp / "emissions";
    m_Doc.currentVersionName = "Base";
    m_Nutrients = m_Doc.AddSubstanceGroup("Nutrients");
    m_Nutrients->SetSum(true);
    m_N = m_Doc.AddSubstance(m_Nutrients, "N", "Nitrogen; total", "");
    m_N->SetUnit("kg");
    m_P = m_Doc.AddSubstance(m_Nutrients, "P", "Phosphorus \"total\"", "");
    m_P->SetUnit("kg");
    m_Metals = m_Doc.AddSubstanceGroup("Metals");
    m_Cu = m_Doc.AddSubstance(m_Metals, "Cu", "Copper", "");

    QuaskoSector& root = m_Doc.GetRootSector();
    m_Households = m_Doc.AddSector("Households", &root);
    m_Toilets = m_Doc.NewDiffuseSource("Toilets", m_Doc.AddSector("Sewage", m_Households));
    m_Industry = m_Doc.AddSector("Industry", &root);
    m_Plant =
      m_Doc.AddPointSource("Plant \"A\"", m_Doc.AddSector("Plating", m_Doc.AddSector("Metal, works", m_Industry)));
    m_Agriculture = m_Doc.AddSector("Agriculture", &root);
  }
  ~ExportProject() override
  {
    StudyArea = m_SavedArea;
    ProjectPath = m_SavedProjectPath;
  }

  std::string Folder(const QuaskoNode* node, const QuaskoSubstance* substance) const
  {
    std::string folder;
    m_Doc.MakeNodeDataPath(nullptr, folder, node, substance);
    return folder;
  }

  // Writes output `number` of the node for the substance as a dense grid.
  void WriteDense(const QuaskoNode* node, const QuaskoSubstance* substance, int number, const Cells& cells,
                  int rows = 2, int columns = 3) const
  {
    quasko::DenseGrid<float> grid(rows, columns, kNoData);
    for (std::size_t i = 0; i < cells.size(); ++i)
      grid.MutableCells()[i] = cells[i];
    Write(node, substance, number, grid);
  }
  // The same as a sparse grid holding only the listed cells.
  void WriteSparse(const QuaskoNode* node, const QuaskoSubstance* substance, int number,
                   const std::map<std::pair<int, int>, float>& cells) const
  {
    quasko::SparseGrid<float> grid(2, 3, kNoData);
    for (const auto& cell : cells)
      grid.Set(quasko::GridLocation(cell.first.first, cell.first.second), cell.second);
    Write(node, substance, number, grid);
  }

  TempFolder m_Temp;
  StudyAreaExtent m_SavedArea;
  std::string m_SavedProjectPath;
  ArdentaLib::RecordingMessageService m_Service;
  ArdentaLib::ScopedMessageService m_Boxes;
  EnglishTexts m_Texts;
  QuaskoDoc m_Doc;
  QuaskoSubstanceGroup* m_Nutrients = nullptr;
  QuaskoSubstanceGroup* m_Metals = nullptr;
  QuaskoSubstance* m_N = nullptr;
  QuaskoSubstance* m_P = nullptr;
  QuaskoSubstance* m_Cu = nullptr;
  QuaskoSector* m_Households = nullptr;
  QuaskoSector* m_Industry = nullptr;
  QuaskoSector* m_Agriculture = nullptr;
  QuaskoDiffuseSource* m_Toilets = nullptr;
  QuaskoPointSource* m_Plant = nullptr;

private:
  void Write(const QuaskoNode* node, const QuaskoSubstance* substance, int number,
             const quasko::Grid<float>& grid) const
  {
    const std::string folder = Folder(node, substance);
    ArdentaLib::MakeDirectory2(folder);
    quasko::WriteGridFile(folder + QuaskoModelOutput::OutputFileName(number), grid);
  }
};

} // namespace exporttest
