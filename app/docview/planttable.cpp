/*
 * Computes the treatment-plant rows and formats them as table cells. ComputePlantRows adds the
 * plant totals of the substances into one grid, BuildPlantZoneGrid marks the outlet cells with
 * plant ids, and the sums per id are set beside the influents of the plant data. QuaskoPlantTable
 * takes its choice through SetChoice, and the next Collect uses it. The rows hold unscaled loads;
 * CellText applies the factor, so a new factor needs no new Collect.
 */
#include "app/docview/planttable.h"

#include <algorithm>
#include <map>
#include <set>

#include "algorithms/studyarea.h"
#include "framework/base/resourcetext.h"
#include "modelcore/gridarithmetic.h"
#include "modelcore/sewernetwork.h"
#include "modelcore/sparsegrid.h"
#include "project/quaskodoc.h"
#include "project/substance.h"
#include "project/substancegroup.h"
#include "project/wwtp.h"

QuaskoPlantZones BuildPlantZoneGrid(const quasko::SewerNetwork<int, float>& network, const QuaskoWWTPContainer& plants,
                                    int rows, int columns)
{
  using Node = quasko::SewerNode<int, float>;
  std::vector<const Node*> nodes(network.NodesInOrder().begin(), network.NodesInOrder().end());
  // Together with emplace below, the order decides who gets a shared cell: if nodes 4 and 9 both
  // list it, node 4 comes first and its plant stays. The copy leaves the network's own order
  // alone.
  std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->ID() < b->ID(); });

  std::set<int> ids;
  std::map<quasko::GridLocation, int> cells; // row-major, as the initializer takes them
  for (const Node* node : nodes)
  {
    if (node->Kind() != Node::WWTP)
      continue;
    const QuaskoWWTP* plant = plants.FindByNodeId(node->ID());
    if (!plant)
      continue;
    // Entered before the outlets are tested, so a plant whose outlets all lie outside the area is
    // still listed. Several nodes of one plant give a single id.
    ids.insert(plant->GetId());
    for (const quasko::GridLocation& cell : node->Outlets())
      if (cell.Row() >= 0 && cell.Row() < rows && cell.Column() >= 0 && cell.Column() < columns)
        cells.emplace(cell, plant->GetId()); // a cell already mapped keeps its plant
  }
  quasko::SparseGridInitializer<int> initializer(rows, columns, -1);
  for (const auto& [cell, id] : cells)
    initializer.Set(cell, id);
  return QuaskoPlantZones{initializer.Finish(), std::vector<int>(ids.begin(), ids.end())};
}

double PlantInfluent(const QuaskoWWTP& plant, const std::vector<const QuaskoSubstance*>& substances, bool group)
{
  QuaskoWWTPSubstanceValues values;
  if (!group)
  {
    if (substances.empty() || !substances.front() || !plant.FindSubstanceValues(substances.front()->GetId(), values))
      return -1.0;
    return values.influent;
  }
  double influent = -1.0;
  bool found = false;
  for (const QuaskoSubstance* substance : substances)
  {
    if (!substance || !plant.FindSubstanceValues(substance->GetId(), values) || values.influent < 0)
      continue;
    // The first usable value replaces the -1 instead of being added to it: influents of 3 and 4
    // give 7, not 6.
    influent = found ? influent + values.influent : values.influent;
    found = true;
  }
  return influent;
}

std::vector<QuaskoPlantRow> BuildPlantRows(const std::vector<int>& plantIds, const std::vector<double>& modelled,
                                           const QuaskoWWTPContainer& plants,
                                           const std::vector<const QuaskoSubstance*>& substances, bool group)
{
  std::vector<QuaskoPlantRow> rows;
  for (std::size_t i = 0; i < plantIds.size(); ++i)
  {
    const auto found = plants.plants.find(plantIds[i]);
    if (found == plants.plants.end() || !found->second)
      continue;
    const QuaskoWWTP& plant = *found->second;
    // The sum is read by the position of the id, not of the row, because ids without a plant are
    // skipped: for ids 1, 2, 3 with plant 2 missing, the second row takes the third sum. An id
    // without a sum gets 0.
    rows.push_back(QuaskoPlantRow{plant.GetId(), plant.GetName(), PlantInfluent(plant, substances, group),
                                  i < modelled.size() ? modelled[i] : 0.0});
  }
  return rows;
}

std::vector<QuaskoPlantRow> ComputePlantRows(QuaskoDoc& doc, const std::vector<const QuaskoSubstance*>& substances,
                                             bool group)
{
  const quasko::SewerNetwork<int, float>* network = doc.GetModelInputs().sewerNetworkWaste.get();
  if (!network || substances.empty())
    return {};
  const int rows = StudyArea.rows;
  const int columns = StudyArea.columns;
  // One grid serves all substances, so for a group each cell ends up with the total over its
  // members.
  quasko::SparseGrid<float> sums(rows, columns, 0.0f);
  QuaskoRootSector& root = doc.GetRootSector();
  for (const QuaskoSubstance* substance : substances)
  {
    std::string folder;
    doc.MakeNodeDataPath(nullptr, folder, &root, substance);
    doc.AddNodeOutputGrid(&root, kPlantTotalFile, sums, folder);
  }
  QuaskoPlantZones zones = BuildPlantZoneGrid(*network, doc.GetWwtps(), rows, columns);
  const std::map<int, double> perPlant = quasko::ZonalSums(sums, *zones.grid, zones.plantIds);
  std::vector<double> modelled;
  // Relies on ZonalSums giving an entry for each id passed in, even one without cells; at() throws
  // for a missing id.
  for (int id : zones.plantIds)
    modelled.push_back(perPlant.at(id));
  return BuildPlantRows(zones.plantIds, modelled, doc.GetWwtps(), substances, group);
}

// Keeps the pointers themselves, so the chosen objects have to live at least until the next
// Collect has run.
void QuaskoPlantTable::SetChoice(const QuaskoSubstanceGroup* group, const QuaskoSubstance* substance)
{
  m_Group = group;
  m_Substance = substance;
}

void QuaskoPlantTable::Collect(const QuaskoResultSources& sources)
{
  // Emptied before the computation, so if that throws, the table is left without rows and does not
  // show the old ones under the new title.
  m_Rows.clear();
  m_Title = sources.title;
  QuaskoDoc* doc = m_Project ? m_Project() : nullptr;
  std::vector<const QuaskoSubstance*> substances;
  if (m_Substance)
    substances.push_back(m_Substance);
  else if (m_Group)
    for (const QuaskoSubstance* substance : m_Group->GetSubstances())
      substances.push_back(substance);
  // A chosen substance takes precedence over the group. With neither, the list is empty and
  // ComputePlantRows gives no rows.
  if (doc)
    m_Rows = ComputePlantRows(*doc, substances, !m_Substance);
}

void QuaskoPlantTable::Clear()
{
  m_Rows.clear();
  m_Title.clear();
}

unsigned QuaskoPlantTable::HeadingId(int column)
{
  // In the column order of CellText; a column moved in one has to move in the other.
  static constexpr unsigned kIds[kColumns] = {20552, 20557, 20558, 20560, 20559, 20561, 20556};
  return column >= 0 && column < kColumns ? kIds[column] : 0;
}

QuaskoPlantTable::QuaskoPlantTable(std::vector<QuaskoPlantRow> rows, std::string title)
    : m_Rows(std::move(rows)),
      m_Title(std::move(title))
{
}

std::string QuaskoPlantTable::Heading(int column) const
{
  return LoadResourceString(HeadingId(column));
}

std::string QuaskoPlantTable::CellText(int row, int column) const
{
  if (row < 0 || row >= RowCount())
    return std::string();
  const QuaskoPlantRow& plant = m_Rows[static_cast<std::size_t>(row)];
  const double influent = plant.influent * m_Factor;
  const double modelled = plant.modelled * m_Factor;
  switch (column)
  {
  case 0:
    return m_Title;
  case 1:
    return std::to_string(plant.plantId);
  case 2:
    return plant.plantName;
  case 3:
    // Tests the unscaled influent, so the -1 for no data is recognised whatever the factor is.
    return plant.influent >= 0 ? FormatResultNumber(influent, 4) : std::string();
  case 4:
    return FormatResultNumber(modelled, 4);
  case 5:
    return plant.influent >= 0 ? FormatResultNumber(influent - modelled, 4) : std::string();
  case 6:
    // The scaled influent: a unit missing from the table gives a factor of 0.
    return influent > 0 ? FormatResultNumber(100 * (influent - modelled) / influent, 2) : std::string();
  default:
    return std::string();
  }
}
