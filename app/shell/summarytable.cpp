/*
 * Joins the general result table view with the summary's own rows and grid, and names the three
 * combo boxes its frame offers.
 */
#include "app/shell/summarytable.h"

#include "app/core/commandids.h"
#include "app/core/summaryrecords.h"
#include "app/shell/resultgrids.h"

QuaskoSummaryTableView::QuaskoSummaryTableView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoResultTableView(parent, context, std::make_unique<QuaskoSummaryTable>(), &MakeResultGrid<QuaskoSummaryGrid>)
{
}

QuaskoSummaryTable& QuaskoSummaryTableView::GetTable() const
{
  // The cast relies on the constructor, which hands the base class a QuaskoSummaryTable.
  return static_cast<QuaskoSummaryTable&>(GetRows());
}

QuaskoSummaryTableFrame::QuaskoSummaryTableFrame()
    : QuaskoResultTableFrame({kCommandRegionMapCombo, kCommandUnitCombo, kCommandLevelCombo})
{
}
