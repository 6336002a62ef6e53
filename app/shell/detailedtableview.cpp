/*
 * Joins the shared result-table view to a detailed table and its grid, and gives the frame its two
 * combo box commands.
 */
#include "app/shell/detailedtableview.h"

#include "app/core/commandids.h"
#include "app/docview/detailedtable.h"
#include "app/shell/detailedgrid.h"

QuaskoDetailedTableView::QuaskoDetailedTableView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoResultTableView(parent, context, std::make_unique<QuaskoDetailedTable>(),
                            &MakeResultGrid<QuaskoDetailedGrid>)
{
}

// The cast holds because the constructor hands the base a QuaskoDetailedTable as its rows.
QuaskoDetailedTable& QuaskoDetailedTableView::GetTable() const
{
  return static_cast<QuaskoDetailedTable&>(GetRows());
}

QuaskoDetailedTableFrame::QuaskoDetailedTableFrame()
    : QuaskoResultTableFrame({kCommandRegionMapCombo, kCommandUnitCombo})
{
}
