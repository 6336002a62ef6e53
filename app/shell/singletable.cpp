/*
 * Fits the general result table view and frame to one table, handing the view its row model and
 * grid maker and the frame its three combo commands.
 */
#include "app/shell/singletable.h"

#include "app/core/commandids.h"
#include "app/core/singlecolumns.h"
#include "app/shell/resultgrids.h"

QuaskoSingleTableView::QuaskoSingleTableView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoResultTableView(parent, context, std::make_unique<QuaskoSingleTable>(), &MakeResultGrid<QuaskoSingleGrid>)
{
}

QuaskoSingleTable& QuaskoSingleTableView::GetTable() const
{
  // The static cast relies on the constructor having passed a QuaskoSingleTable to the base.
  return static_cast<QuaskoSingleTable&>(GetRows());
}

QuaskoSingleTableFrame::QuaskoSingleTableFrame()
    : QuaskoResultTableFrame({kCommandRegionMapCombo, kCommandUnitCombo, kCommandLevelCombo})
{
}
