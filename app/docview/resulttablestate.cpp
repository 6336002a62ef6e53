/*
 * Keeps a result table's rows in step with the chosen substance, node, region map, level and unit.
 * Changes that need new data go through Rebuild, which collects the rows and then applies the
 * factor; SelectUnit only rescales what is there. Listeners learn of both through m_RowsShown. One
 * use of the region map's grid is held at a time, and it must go back to the map it came from, so
 * ReleaseGrid has to run before m_RegionMap is replaced.
 */
#include "app/docview/resulttablestate.h"

#include <exception>
#include <map>

#include "app/core/resulttable.h"
#include "app/docview/toolbarcombos.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "framework/base/waitcursor.h"
#include "platform/messageservice.h"
#include "project/basedoc.h"
#include "project/mapdefinitions.h"
#include "project/substance.h"
#include "project/unit.h"
#include "resources/tulmorresource.h"

QuaskoResultTableState::QuaskoResultTableState(QuaskoResultRows& rows, ProjectOf project)
    : m_Rows(rows),
      m_Project(std::move(project))
{
}

QuaskoResultTableState::~QuaskoResultTableState()
{
  // Disconnected first, so giving back the grid cannot call OnRegionMapReady on an object that is
  // being destroyed.
  m_RegionMapConnection.disconnect();
  ReleaseGrid();
}

void QuaskoResultTableState::OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance,
                                                QuaskoNode* node)
{
  m_Choice.group = group;
  m_Choice.substance = substance;
  m_Choice.node = node;
  if (m_Choice.IsComplete())
    Rebuild();
}

void QuaskoResultTableState::OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node)
{
  m_Choice.group = group;
  m_Choice.substance = substance;
  m_Choice.node = node;
  if (m_Choice.IsComplete())
  {
    Rebuild();
    return;
  }
  // Rows of a choice that is no longer complete must not stay on show; OnSelectionChanged, in
  // contrast, leaves them.
  m_Rows.Clear();
  m_RowsShown.emit(true);
}

QuaskoUnit* QuaskoResultTableState::FindSubstanceUnit() const
{
  QuaskoBaseDoc* project = m_Project();
  const QuaskoSubstance* substance = UnitSubstanceOfChoice(m_Choice);
  if (!project || !substance)
    return nullptr;
  return FindUnit(project->GetUnitTable(), substance->GetUnit());
}

void QuaskoResultTableState::SelectUnit(QuaskoUnit* unit)
{
  if (unit == m_Unit)
    return;
  // Without an own unit there is nothing to convert from, so the request is ignored and the old
  // unit stays. A result also proves that the project exists, which the next call to m_Project
  // relies on.
  const QuaskoUnit* own = FindSubstanceUnit();
  if (!own)
    return;
  m_Unit = unit;
  m_Factor = unit ? UnitConversionFactor(m_Project()->GetUnitTable(), own->GetSymbol(), unit->GetSymbol()) : 1.0;
  m_Rows.SetFactor(m_Factor);
  m_RowsShown.emit(false);
}

void QuaskoResultTableState::ReleaseGrid()
{
  if (m_HoldsGrid && m_RegionMap)
    m_RegionMap->ReleaseGrid(m_Grid);
  m_HoldsGrid = false;
  m_Grid = nullptr;
}

void QuaskoResultTableState::Connect(QuaskoRegionMapDefinition* regionMap)
{
  m_RegionMapConnection.disconnect();
  if (regionMap)
    m_RegionMapConnection =
      regionMap->SignalChanged().connect(sigc::mem_fun(*this, &QuaskoResultTableState::OnRegionMapReady));
}

void QuaskoResultTableState::SelectRegionMap(QuaskoRegionMapDefinition* regionMap)
{
  ReleaseGrid();
  m_RegionMap = regionMap;
  Connect(regionMap);
  if (regionMap)
  {
    m_Grid = regionMap->AcquireGrid();
    m_HoldsGrid = m_Grid != nullptr;
    // The rows stay as they were, but the map remains chosen and connected, so its next change
    // tries for a grid again.
    if (!m_HoldsGrid)
      return;
  }
  Rebuild();
}

void QuaskoResultTableState::OnRegionMapReady(QuaskoRegionMapDefinition* regionMap)
{
  // The map's edit made it drop its grid: the rows are built over the new
  // grid, then the old one is given back. A map that goes takes its grid
  // with it.
  const quasko::Grid<int>* old = m_HoldsGrid ? m_Grid : nullptr;
  // Cleared before the new grid is asked for, so ReleaseGrid cannot give the old one back a second
  // time.
  m_HoldsGrid = false;
  m_Grid = nullptr;
  m_RegionMap = regionMap;
  if (!regionMap)
  {
    m_RegionMapConnection.disconnect();
    Rebuild();
    return;
  }
  m_Grid = regionMap->AcquireGrid();
  m_HoldsGrid = m_Grid != nullptr;
  if (m_HoldsGrid)
    Rebuild();
  regionMap->ReleaseGrid(old);
}

void QuaskoResultTableState::SetLevel(int level)
{
  if (level == m_Level)
    return;
  m_Level = level;
  Rebuild();
}

void QuaskoResultTableState::SetOutput(const std::string& outputFile)
{
  if (outputFile == m_Output)
    return;
  m_Output = outputFile;
  Rebuild();
}

void QuaskoResultTableState::Rebuild()
{
  QuaskoBaseDoc* project = m_Project();
  if (!project || !m_Choice.IsComplete())
    return;
  ArdentaLib::CWaitCursor wait;
  QuaskoResultSources sources;
  ResultFoldersOfChoice(*project, m_Choice, sources.folders, sources.title);
  sources.level = m_Level;
  {
    const QuaskoRegionGridUse use(m_RegionMap);
    sources.regionGrid = use.Grid();
    if (sources.regionGrid)
      for (const auto& [id, name] : m_RegionMap->GetRegionNames())
      {
        sources.regionIds.push_back(id);
        sources.regionLabels.push_back(name);
      }
    // Labels run one longer than ids. Regions 3 "A" and 7 "B" give ids 3, 7 and labels A, B and
    // the whole area; without a grid only the whole area is left.
    sources.regionLabels.push_back(LoadResourceString(kWholeAreaTextId));
    // Counted before the read, so a failed collection counts too.
    ++m_Rebuilds;
    try
    {
      m_Rows.Collect(sources);
    }
    catch (const std::exception& error)
    {
      // Cleared and announced before the message box opens, so no half-read rows show behind it.
      // Unit and factor keep their values.
      m_Rows.Clear();
      m_RowsShown.emit(true);
      ArdentaLib::ShowMessage(FormatMessageInserts(LoadResourceString(IDS_RESULT_READ_ERROR), {error.what()}),
                              ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
      return;
    }
  }
  QuaskoUnit* own = FindSubstanceUnit();
  // A chosen unit survives a change of substance: only its factor is worked out anew, from the new
  // substance's own unit. If either unit is missing, the table falls back to the own unit,
  // possibly null, with factor 1.
  if (m_Unit && own)
    m_Factor = UnitConversionFactor(project->GetUnitTable(), own->GetSymbol(), m_Unit->GetSymbol());
  else
  {
    m_Unit = own;
    m_Factor = 1.0;
    m_UnitTaken.emit(own);
  }
  m_Rows.SetFactor(m_Factor);
  m_RowsShown.emit(true);
}
