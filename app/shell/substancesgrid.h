#pragma once
// The grid of the substances window: every substance group with its
// substances below it, in eleven columns (fold button, group name, SUM,
// symbol, name, unit, external id, CAS number and the three list flags).
// The group's cells stand on its first row and are joined over the group's
// rows; the fold button hides the group's further rows and shows them again.
//
// Edits go to the domain objects through app/docview/substanceediting.h,
// which tests the version and emits the container's signals; the grid then
// shows the row as the objects hold it, so a refused text goes back to what
// was stored.

#include <set>
#include <string>
#include <vector>

#include <wx/grid.h>

#include "app/docview/substanceediting.h"

class QuaskoSubstanceContainer;

class QuaskoSubstancesGrid : public wxGrid
{
public:
  enum Column
  {
    kFoldColumn,
    kGroupColumn,
    kSumColumn,
    kSymbolColumn,
    kNameColumn,
    kUnitColumn,
    kExternalIdColumn,
    kCasColumn,
    kEprtrColumn,
    kWfdPsColumn,
    kWfdPhsColumn,
    kColumnCount,
  };

  QuaskoSubstancesGrid(wxWindow* parent, wxWindowID id);

  // The project the edits go to; null before the view's initial update.
  void SetProject(QuaskoBaseDoc* project) { m_Project = project; }
  // Whether cells may be edited; set before the rows are built.
  void SetEditable(bool editable) { m_Editable = editable; }
  bool IsGridEditable() const { return m_Editable; }
  // Keeps the unit choices of the table (none for null).
  void SetUnitTable(const QuaskoUnitTable* units);
  const std::vector<std::string>& GetUnitChoices() const { return m_UnitChoices; }

  // Builds the rows of the container anew (null: none), keeping the current
  // column and row (limited to the last row).
  void Refresh(const QuaskoSubstanceContainer* substances);
  // Column widths for the contents: the fold column narrow, the name and
  // unit columns roomy.
  void FitColumns();

  // Moves the current cell to the group's name or the substance's symbol.
  void SelectGroup(const QuaskoSubstanceGroup* group);
  void SelectSubstance(const QuaskoSubstance* substance);

  // The row's model; an empty row past the last.
  QuaskoSubstanceRow RowAt(int row) const;
  const std::vector<QuaskoSubstanceRow>& GetRows() const { return m_Rows; }
  QuaskoSubstanceGroup* GroupOfRow(int row) const { return RowAt(row).group; }

  // Folds or unfolds the group whose first row that is.
  void ToggleFold(int row);
  bool IsFolded(const QuaskoSubstanceGroup* group) const { return m_Folded.count(group) > 0; }

private:
  void BuildRows();
  // Puts the row's values into its cells, as the objects hold them.
  void FillRow(int row);
  // Joins the group's cells, and hides its further rows while it is folded.
  void ApplyFold(int first);
  // The first row of the group that row belongs to.
  int GroupStart(int row) const;

  void OnLeftClick(wxGridEvent& event);
  void OnCellChanged(wxGridEvent& event);

  QuaskoBaseDoc* m_Project = nullptr;
  const QuaskoSubstanceContainer* m_Substances = nullptr;
  std::vector<std::string> m_UnitChoices;
  std::vector<QuaskoSubstanceRow> m_Rows;
  std::set<const QuaskoSubstanceGroup*> m_Folded;
  bool m_Editable = false;
};
