#pragma once
// The detailed table (view kind 142): the load to the water network of all
// sources below the chosen node split into its ten routes, a block of rows
// per region of the chosen region map and one for all regions, each with
// the loads' shares, their total and a pie chart. It follows the region-map
// and unit combo boxes.

#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"

class QuaskoDetailedTable;

class QuaskoDetailedTableView : public QuaskoResultTableView
{
public:
  QuaskoDetailedTableView(wxWindow* parent, const TulmorCreateContext& context);
  QuaskoDetailedTable& GetTable() const;
};

class QuaskoDetailedTableToolBar : public QuaskoResultTableToolBar
{
};

class QuaskoDetailedTableFrame : public QuaskoResultTableFrame
{
public:
  QuaskoDetailedTableFrame();

private:
  [[maybe_unused]] QuaskoDetailedTableToolBar m_ToolBar;
};
