#pragma once
// The summary table (view kind 141): per folder at the chosen level below
// the chosen node, the gross emission to water and the net emission with
// the net emission in percent of the gross, per region of the chosen region
// map and for the whole area. It follows the region-map, unit and level
// combo boxes.

#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"

class QuaskoSummaryTable;

class QuaskoSummaryTableView : public QuaskoResultTableView
{
public:
  QuaskoSummaryTableView(wxWindow* parent, const TulmorCreateContext& context);
  QuaskoSummaryTable& GetTable() const;
};

class QuaskoSummaryTableToolBar : public QuaskoResultTableToolBar
{
};

class QuaskoSummaryTableFrame : public QuaskoResultTableFrame
{
public:
  QuaskoSummaryTableFrame();

private:
  [[maybe_unused]] QuaskoSummaryTableToolBar m_ToolBar;
};
