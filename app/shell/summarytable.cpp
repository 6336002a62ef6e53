#include "app/shell/summarytable.h"

#include "app/core/commandids.h"
#include "app/core/summaryrecords.h"
#include "app/shell/quaskougctrl.h"

QuaskoSummaryTableView::QuaskoSummaryTableView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoResultTableView(parent, context, std::make_unique<QuaskoSummaryTable>())
{
}

QuaskoSummaryTable& QuaskoSummaryTableView::GetTable() const
{
  return static_cast<QuaskoSummaryTable&>(GetRows());
}

void QuaskoSummaryTableView::LayOutColumns()
{
  QuaskoResultTableView::LayOutColumns();
  GetGrid()->SetColLabelSize(wxGRID_AUTOSIZE);
}

QuaskoSummaryTableFrame::QuaskoSummaryTableFrame()
    : QuaskoResultTableFrame({kCommandRegionMapCombo, kCommandUnitCombo, kCommandLevelCombo})
{
}
