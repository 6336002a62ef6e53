/*
 * Shows the treatment plants' results in a table whose rows come from a QuaskoPlantTable built
 * over the view's project. A choice from the pane goes first to the table and then to the shared
 * result view, with the root sector in place of the node. The frame hides the sector tree and
 * sends the pane's choice again when it selects its combo boxes.
 */
#include "app/shell/planttableview.h"

#include "app/core/commandids.h"
#include "app/docview/planttable.h"
#include "app/shell/resultgrids.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "project/basedoc.h"
#include "project/quaskodoc.h"

// The lambda captures this before the base class is constructed, so the table may call it only
// later. The cast gives null when the project is not a QuaskoDoc.
QuaskoRWZITableView::QuaskoRWZITableView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoResultTableView(
        parent, context, std::make_unique<QuaskoPlantTable>([this] { return dynamic_cast<QuaskoDoc*>(GetProject()); }),
        &MakeResultGrid<QuaskoRWZIGrid>)
{
}

QuaskoPlantTable& QuaskoRWZITableView::GetTable() const
{
  // The cast holds because the constructor supplies a QuaskoPlantTable as the rows.
  return static_cast<QuaskoPlantTable&>(GetRows());
}

QuaskoNode* QuaskoRWZITableView::RootSector() const
{
  QuaskoBaseDoc* project = GetProject();
  return project ? &project->GetRootSector() : nullptr;
}

void QuaskoRWZITableView::OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode*)
{
  GetTable().SetChoice(group, substance);
  QuaskoResultTableView::OnSelectionChanged(group, substance, RootSector());
}

void QuaskoRWZITableView::OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode*)
{
  GetTable().SetChoice(group, substance);
  QuaskoResultTableView::OnChoiceDropped(group, substance, RootSector());
}

QuaskoRWZITableFrame::QuaskoRWZITableFrame() : QuaskoResultTableFrame({kCommandUnitCombo})
{
  Bind(wxEVT_UPDATE_UI, &QuaskoRWZITableFrame::OnUpdateRegionMap, this, kCommandRegionMapCombo);
}

void QuaskoRWZITableFrame::OnUpdateRegionMap(wxUpdateUIEvent& event)
{
  event.Enable(false);
}

void QuaskoRWZITableFrame::SelectToolbarCombos()
{
  QuaskoResultTableFrame::SelectToolbarCombos();
  QuaskoSelectSubstanceAndSourceView* pane = GetSelectionPane();
  if (!pane)
    return;
  if (QuaskoSectorTreeCtrl* tree = pane->GetTree())
  {
    tree->Disable();
    tree->Hide();
  }
  // Sent even when the pane has no tree.
  const QuaskoResultChoice& choice = pane->GetChoice();
  pane->SelectionChanged().emit(choice.group, choice.substance, choice.node);
}
