#pragma once
// The treatment-plant table without a window: for every plant of the waste
// sewer network, the influent load the plant data give for the substance
// (or the group) beside the modelled plant total summed over the plant's
// outlet cells; and the table's cells.
//
// @warning No wx header here: the table's rows are built without a window.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/resulttable.h"

namespace quasko
{
template <class T>
class Grid;
template <class Id, class Load>
class SewerNetwork;
} // namespace quasko
class QuaskoDoc;
class QuaskoSubstance;
class QuaskoSubstanceGroup;
class QuaskoWWTP;
class QuaskoWWTPContainer;

// The output file of the modelled plant totals.
constexpr const char* kPlantTotalFile = "16_wwtpTotal.bin";

struct QuaskoPlantRow
{
  int plantId = 0;
  std::string plantName;
  // In the substance's unit; -1 when the data give none.
  double influent = -1.0;
  double modelled = 0.0;
};

// Which plant each outlet cell belongs to, and the plants that have a node.
struct QuaskoPlantZones
{
  // rows x columns, nodata -1, the plant id in every outlet cell.
  std::unique_ptr<quasko::Grid<int>> grid;
  // Ascending.
  std::vector<int> plantIds;
};

// The treatment-plant nodes of the network in ascending node id, each with
// the plant the plant data map it to (a node without one is skipped); a cell
// listed by two nodes stays with the lower node id. Outlet cells outside the
// rows and columns are left out.
QuaskoPlantZones BuildPlantZoneGrid(const quasko::SewerNetwork<int, float>& network, const QuaskoWWTPContainer& plants,
                                    int rows, int columns);

// The influent of the plant: with one substance (group false) the plant's
// influent for it, -1 when it has none; for a group the sum of the
// influents of 0 or more of its substances, -1 when there is none.
double PlantInfluent(const QuaskoWWTP& plant, const std::vector<const QuaskoSubstance*>& substances, bool group);

// One row per plant id, in the order given, with the modelled sums (one per
// id, same order).
std::vector<QuaskoPlantRow> BuildPlantRows(const std::vector<int>& plantIds, const std::vector<double>& modelled,
                                           const QuaskoWWTPContainer& plants,
                                           const std::vector<const QuaskoSubstance*>& substances, bool group);

// The whole computation over the document: the plant totals of every source
// of the sector tree for each substance added up over the study area, then
// summed per plant. A document without a waste sewer network (no input, or
// one that failed to load) gives no rows. Errors of the grid reader are
// thrown to the caller.
std::vector<QuaskoPlantRow> ComputePlantRows(QuaskoDoc& doc, const std::vector<const QuaskoSubstance*>& substances,
                                             bool group);

// The cells of the treatment-plant table: seven columns, one row per plant.
class QuaskoPlantTable : public QuaskoResultRows
{
public:
  static constexpr int kColumns = 7;
  static unsigned HeadingId(int column);

  // The project whose plants a rebuild reads (null: none, or closed).
  using ProjectOf = std::function<QuaskoDoc*()>;

  QuaskoPlantTable() = default;
  explicit QuaskoPlantTable(ProjectOf project) : m_Project(std::move(project)) {}
  QuaskoPlantTable(std::vector<QuaskoPlantRow> rows, std::string title);

  // The substance, or the group when it is null, of the next rebuilds.
  void SetChoice(const QuaskoSubstanceGroup* group, const QuaskoSubstance* substance);
  // ComputePlantRows of the chosen substance or group; the sources give
  // only the title (the table covers the whole sector tree and area).
  void Collect(const QuaskoResultSources& sources) override;
  void Clear() override;
  void SetFactor(double factor) override { m_Factor = factor; }
  double GetFactor() const { return m_Factor; }
  const std::vector<QuaskoPlantRow>& GetRows() const { return m_Rows; }

  int RowCount() const override { return static_cast<int>(m_Rows.size()); }
  int ColumnCount() const override { return kColumns; }
  std::string Heading(int column) const override;
  bool IsRightAligned(int column) const override { return column == 1 || column >= 3; }
  // The title, the plant id, its name, the influent, the modelled load and
  // their difference (4 decimals, scaled), the difference in percent of the
  // influent (2 decimals). Influent and difference only for an influent of
  // 0 or more, the percentage only for one above 0.
  std::string CellText(int row, int column) const override;

private:
  ProjectOf m_Project;
  const QuaskoSubstanceGroup* m_Group = nullptr;
  const QuaskoSubstance* m_Substance = nullptr;
  std::vector<QuaskoPlantRow> m_Rows;
  std::string m_Title;
  double m_Factor = 1.0;
};
