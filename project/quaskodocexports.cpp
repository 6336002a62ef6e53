// The water-model document's two exports of model results: the emission-loads
// table (one CSV line per substance, source and region) and the ASCII grids of
// the gross and net emission summed per substance, main sector and group.

#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include "algorithms/studyarea.h"
#include "project/tablefields.h"
#include "framework/base/cnumbers.h"
#include "framework/base/errorreporting.h"
#include "framework/base/filereplace.h"
#include "framework/base/paths.h"
#include "framework/base/resourcetext.h"
#include "modelcore/asciigrid.h"
#include "modelcore/densegrid.h"
#include "modelcore/exceptions.h"
#include "modelcore/gridarithmetic.h"
#include "platform/messageservice.h"
#include "project/mapdefinitions.h"
#include "project/modeloutput.h"
#include "project/outputfolders.h"
#include "project/quaskodoc.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/treewalk.h"
#include "project/waitcursor.h"

namespace
{

// The outputs of the loads table, in the order of their columns after the
// eight fixed ones.
constexpr int kLoadsOutputs[] = {
  kGrossEmissionWaterOutput, kNetEmissionOutput,    kWaterNetworkOutput, kPdRainOutput,
  kPdUntreatedOutput,        kPdResidualOutput,     kWwtpResidualOutput, kWwtpUntreatedOutput,
  kSewWasteOutfallOutput,    kSewRainOutfallOutput, kSewOverflowOutput,  kRunoffOutput};
constexpr std::size_t kFixedLoadsColumns = 8;

// The fixed text of the model core's exception, as the source computations
// show it.
constexpr const char* kExtentMessage = "The extent of some input grid differs from the extent of the study area";
constexpr const char* kWriteFailedMessage = "Failed to write file: \n";

// The four sector levels of a source, outermost first: filled from the
// fourth back, each taking the name of the current node and moving up while
// the current node is below the root, so that a shallow source repeats the
// outermost name it reached (two sectors deep: sector, sector, subsector,
// source). The root's own name is never written.
std::vector<std::string> SectorLevels(const QuaskoNode& source)
{
  std::vector<std::string> levels(4);
  std::string text;
  const QuaskoNode* current = &source;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level)
  {
    if (current && current->GetParent())
    {
      text = current->GetName();
      current = current->GetParent();
    }
    *level = text;
  }
  return levels;
}

// Writes the lines of one table, checking the stream once at the end.
class LoadsTableWriter
{
public:
  explicit LoadsTableWriter(const QuaskoTableSeparators& separators)
      : m_Separators(separators),
        m_QuoteNumbers(separators.decimal == separators.list)
  {
  }

  void Header()
  {
    std::string line;
    for (std::size_t i = 0; i < std::size(kEmissionLoadsColumnTitleIds); ++i)
    {
      if (i > 0)
        line += m_Separators.list;
      const std::string title = LoadResourceString(kEmissionLoadsColumnTitleIds[i]);
      line += i < kFixedLoadsColumns ? title : QuoteIfContains(title, m_Separators.list);
    }
    Put(line + "\n");
  }

  void Line(const QuaskoSubstance& substance, const std::string& region, const std::vector<std::string>& levels,
            const QuaskoModelOutputSet& set)
  {
    std::string line;
    for (const std::string* text : {&substance.GetSymbol(), &substance.GetLongName(), &region})
      line += Text(*text) + m_Separators.list;
    for (const std::string& level : levels)
      line += Text(level) + m_Separators.list;
    line += Text(substance.GetUnit());
    // Every set of the table tracks all outputs at the same positions.
    if (m_Positions.empty())
      for (int output : kLoadsOutputs)
        m_Positions.push_back(set.IndexOf(QuaskoModelOutput::OutputFileName(output)));
    for (std::size_t position : m_Positions)
      line += m_Separators.list + Number(set.GetAt(position));
    Put(line + "\n");
  }

  // Writes the table to the file at path, replacing it whole: a table cut
  // short by a full disk or a kill would pass for a complete one. False
  // when it could not be written.
  bool WriteTo(const std::string& path) const { return ArdentaLib::ReplaceFileContent(path, m_Text); }
  LoadsTableWriter(const LoadsTableWriter&) = delete;
  LoadsTableWriter& operator=(const LoadsTableWriter&) = delete;

private:
  std::string Text(const std::string& text) const { return QuoteIfContains(text, m_Separators.list); }

  // "%.15g" in the "C" locale with the user's decimal mark in place of the
  // point: what the user's numeric locale would print, without switching the
  // process's locale under other threads.
  std::string Number(double value) const
  {
    std::string text = ArdentaLib::FormatG(value, 15);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
      text.replace(point, 1, m_Separators.decimal);
    return m_QuoteNumbers ? '"' + text + '"' : text;
  }

  void Put(const std::string& line) { m_Text += line; }

  std::string m_Text;
  const QuaskoTableSeparators& m_Separators;
  bool m_QuoteNumbers;
  std::vector<std::size_t> m_Positions;
};

} // namespace

// ---- the emission-loads table ---------------------------------------------------------------

std::string QuaskoDoc::DefaultEmissionLoadsFileText() const
{
  std::string folder;
  MakeNodeDataPath(nullptr, folder, nullptr, nullptr);
  return folder ^ "emissionloads.csv";
}

bool QuaskoDoc::OnExportLoads(const std::string& fileText, QuaskoRegionMapDefinition* regionMap)
{
  std::string text = fileText;
  if (text.find('.') == std::string::npos)
    text += ".csv";
  const std::string path = ArdentaLib::GetFullPath(ProjectPath, text);
  if (!ArdentaLib::FileExists(path))
  {
    ArdentaLib::MakeDirectoryForFile(path);
  }
  else
  {
    std::string question = FormatMessageInserts(LoadResourceString(kReplaceFileQuestionId), {path});
    if (question.empty())
      question = "The file " + path + " already exists. Replace it?";
    if (ArdentaLib::ShowMessage(question, ArdentaLib::ApplicationCaption(),
                                ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION) != ArdentaLib::IDYES)
      return false;
  }
  return WriteEmissionLoads(regionMap, path);
}

bool QuaskoDoc::WriteEmissionLoads(QuaskoRegionMapDefinition* regionMap, const std::string& path)
{
  return WriteEmissionLoads(regionMap, path, QuaskoTableSeparators{LocaleListSeparator(), LocaleDecimalSeparator()});
}

bool QuaskoDoc::WriteEmissionLoads(QuaskoRegionMapDefinition* regionMap, const std::string& path,
                                   const QuaskoTableSeparators& separators)
{
  QuaskoWaitCursor wait(GetMainFrame());
  if (!ArdentaLib::DirectoryExists(ArdentaLib::AbsPathOfFile(path)))
  {
    ShowResourceMessage(path);
    return false;
  }
  LoadsTableWriter table(separators);
  table.Header();

  // The regions of the map in ascending id order, then the whole study area:
  // the name of the only set when the map has fewer than two regions.
  const QuaskoRegionGridUse regionGrid(regionMap);
  std::vector<int> ids;
  std::vector<std::string> names;
  if (regionGrid.Grid())
    for (const auto& region : regionMap->GetRegionNames())
    {
      ids.push_back(region.first);
      names.push_back(region.second);
    }
  names.push_back(LoadResourceString(kWholeStudyAreaNameId));

  const std::vector<QuaskoNode*> sources = SourcesBelow(GetRootSector());
  QuaskoModelOutput::RegionCatalogue catalogue(regionGrid.Grid(), ids);
  try
  {
    for (QuaskoSubstanceGroup* group : GetSubstances().GetGroups())
      for (QuaskoSubstance* substance : group->GetSubstances())
        for (const QuaskoNode* source : sources)
        {
          std::string folder;
          MakeNodeDataPath(nullptr, folder, source, substance);
          const std::vector<QuaskoModelOutputSet> sets = catalogue.BuildOutputSets({folder}, true);
          // With two regions or more the last set holds them all together
          // and is not written.
          const std::size_t count = sets.size() >= 2 ? sets.size() - 1 : 1;
          std::vector<std::string> levels;
          for (std::size_t k = 0; k < count; ++k)
          {
            if (!(sets[k].GetTotal() > 0))
              continue;
            if (levels.empty())
              levels = SectorLevels(*source);
            table.Line(*substance, names[k], levels, sets[k]);
          }
        }
  }
  catch (const quasko::InvalidSizeException&)
  {
    ArdentaLib::ShowApplicationMessage(kExtentMessage);
    return false;
  }
  catch (const std::exception& e)
  {
    ArdentaLib::ShowApplicationMessage(e.what());
    return false;
  }
  if (!table.WriteTo(path))
  {
    ArdentaLib::ShowApplicationMessage(kWriteFailedMessage + path);
    return false;
  }
  return true;
}

// ---- the ASCII export of outputs ------------------------------------------------------------

bool QuaskoDoc::OnExportFolder(const std::string& folder)
{
  QuaskoWaitCursor wait(GetMainFrame());
  if (!ArdentaLib::DirectoryExists(folder))
    ArdentaLib::MakeDirectory2(folder);
  try
  {
    ExportGridsAscii(folder, QuaskoModelOutput::OutputFileName(kGrossEmissionWaterOutput));
    ExportGridsAscii(folder, QuaskoModelOutput::OutputFileName(kNetEmissionOutput));
  }
  catch (const quasko::InvalidSizeException&)
  {
    ArdentaLib::ShowApplicationMessage(kExtentMessage);
    return false;
  }
  return true;
}

namespace
{

using SumGrid = std::unique_ptr<quasko::DenseGrid<float>>;

// A study-area grid in which nothing has been added: every cell is the
// nodata value 0.
SumGrid NewSumGrid()
{
  return std::make_unique<quasko::DenseGrid<float>>(StudyArea.rows, StudyArea.columns, 0.0f);
}

bool HoldsData(const quasko::DenseGrid<float>& grid)
{
  const float* cells = grid.Cells();
  for (std::size_t i = 0, n = grid.CellCount(); i < n; ++i)
    if (cells[i] != 0.0f)
      return true;
  return false;
}

// Writes the grid as folder/name.asc when it holds data, making the folder
// first when it is missing.
void WriteWhenHoldingData(const quasko::DenseGrid<float>& grid, const std::string& folder, const std::string& name)
{
  if (!HoldsData(grid))
    return;
  if (!ArdentaLib::DirectoryExists(folder))
    ArdentaLib::MakeDirectory2(folder);
  quasko::WriteAsciiGrid(grid, (folder ^ name) + ".asc", StudyArea.xll, StudyArea.yll, StudyArea.cellSize);
}

} // namespace

bool QuaskoDoc::ExportGridsAscii(const std::string& folder, const std::string& outputName)
{
  const auto mainSectors = GetRootSector().GetChildren();
  for (QuaskoSubstanceGroup* group : GetSubstances().GetGroups())
  {
    const bool summed = group->IsSum();
    SumGrid groupSum;
    std::vector<SumGrid> groupSectorSums;
    if (summed)
    {
      groupSum = NewSumGrid();
      for (std::size_t s = 0; s < mainSectors.size(); ++s)
        groupSectorSums.push_back(NewSumGrid());
    }
    for (QuaskoSubstance* substance : group->GetSubstances())
    {
      const std::string substanceFolder = folder ^ SafePathComponent(substance->GetSymbol());
      SumGrid substanceSum = NewSumGrid();
      for (std::size_t s = 0; s < mainSectors.size(); ++s)
      {
        QuaskoNode* sector = mainSectors[s];
        SumGrid nodeSum = NewSumGrid();
        std::string nodeFolder;
        MakeNodeDataPath(nullptr, nodeFolder, sector, substance);
        AddNodeOutputGrid(sector, outputName, *nodeSum, nodeFolder);
        quasko::AddGridTo(*nodeSum, *substanceSum);
        if (summed)
        {
          quasko::AddGridTo(*nodeSum, *groupSectorSums[s]);
          quasko::AddGridTo(*nodeSum, *groupSum);
        }
        WriteWhenHoldingData(*nodeSum, substanceFolder ^ SafePathComponent(sector->GetName()), outputName);
      }
      WriteWhenHoldingData(*substanceSum, substanceFolder, outputName);
    }
    if (summed)
    {
      const std::string groupFolder = folder ^ SafePathComponent(group->GetName());
      WriteWhenHoldingData(*groupSum, groupFolder, outputName);
      for (std::size_t s = 0; s < mainSectors.size(); ++s)
        WriteWhenHoldingData(*groupSectorSums[s], groupFolder ^ SafePathComponent(mainSectors[s]->GetName()),
                             outputName);
    }
  }
  return true;
}
