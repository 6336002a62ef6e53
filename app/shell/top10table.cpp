/*
 * Sets up the view of the top-10 table: it gives the general result view its table and grid, and
 * passes a chosen output file on to both the table and that view.
 */
#include "app/shell/top10table.h"

#include "app/core/commandids.h"
#include "app/core/toplists.h"
#include "app/shell/resultgrids.h"
#include "framework/base/resourcetext.h"
#include "project/dorvikdoc.h"

namespace
{
std::unique_ptr<QuaskoTop10Table> NewTop10Table()
{
  return std::make_unique<QuaskoTop10Table>(
    std::vector<std::string>{LoadResourceString(20552), LoadResourceString(20553), LoadResourceString(20562),
                             LoadResourceString(20555)},
    LoadResourceString(20574));
}
} // namespace

QuaskoTop10TableView::QuaskoTop10TableView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoResultTableView(parent, context, NewTop10Table(), &MakeResultGrid<QuaskoTop10Grid>)
{
}

QuaskoTop10Table& QuaskoTop10TableView::GetTable() const
{
  // The cast holds because the constructor hands the base a QuaskoTop10Table.
  return static_cast<QuaskoTop10Table&>(GetRows());
}

void QuaskoTop10TableView::OnInitialUpdate()
{
  QuaskoResultTableView::OnInitialUpdate();
  // For another kind of project no output is set here.
  if (dynamic_cast<DorvikDoc*>(GetProject()))
    SetOutput(kGrossEmissionFileName);
}

void QuaskoTop10TableView::SetOutput(const std::string& outputFile)
{
  // The table gets the file first, so it is already set when the base's SetOutput runs.
  GetTable().SetOutputFile(outputFile);
  QuaskoResultTableView::SetOutput(outputFile);
}

QuaskoTop10TableFrame::QuaskoTop10TableFrame()
    : QuaskoResultTableFrame({kCommandRegionMapCombo, kCommandUnitCombo, kCommandOutputMapCombo, kCommandLevelCombo})
{
}
