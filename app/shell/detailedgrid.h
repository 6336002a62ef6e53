#pragma once
// The grid of the detailed table: a result grid over a QuaskoDetailedTable
// (app/docview/detailedtable.h) that draws the table's pie cells itself:
// beside each block's ten loads a small square in each load's slice colour
// (the chart's legend key), and one pie of the ten loads in the cell that
// joins the block's ten rows of the last column.

#include "app/docview/detailedtable.h"
#include "app/shell/quaskougctrl.h"

class QuaskoDetailedGrid : public QuaskoUGCtrl
{
public:
  // The widths of the key and pie columns.
  static constexpr int kKeyColumnWidth = 20;
  static constexpr int kPieColumnWidth = 200;

  QuaskoDetailedGrid(wxWindow* parent, wxWindowID id);

  // After new rows (SetData): the text columns fit their contents and
  // headings, the key and pie columns keep their fixed widths.
  void OnSetup() override;
};
