#pragma once
// The single-output table (view kind 153, the gross-emission project's
// table): the gross emission summed per folder at the chosen level below
// the chosen node, per region of the chosen region map and for all regions.
// It follows the region-map, unit and level combo boxes; it needs only the
// base document, so it opens in both kinds of project.

#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"

class QuaskoSingleTable;

class QuaskoSingleTableView : public QuaskoResultTableView
{
public:
  QuaskoSingleTableView(wxWindow* parent, const TulmorCreateContext& context);
  QuaskoSingleTable& GetTable() const;
};

class QuaskoSingleTableToolBar : public QuaskoResultTableToolBar
{
};

class QuaskoSingleTableFrame : public QuaskoResultTableFrame
{
public:
  QuaskoSingleTableFrame();

private:
  [[maybe_unused]] QuaskoSingleTableToolBar m_ToolBar;
};
