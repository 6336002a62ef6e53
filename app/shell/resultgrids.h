#pragma once
// The grids of the result tables: each is a QuaskoUGCtrl that lays its
// table out by its own rules whenever new rows arrive (OnSetup). The
// detailed table's grid, which also draws pies, is QuaskoDetailedGrid
// (app/shell/detailedgrid.h).

#include "app/shell/quaskougctrl.h"

// The top ten: columns 0 to 3 fit their texts, the bars are 200 wide.
class QuaskoTop10Grid : public QuaskoUGCtrl
{
public:
  static constexpr int kBarColumnWidth = 200;

  using QuaskoUGCtrl::QuaskoUGCtrl;
  void OnSetup() override;
};

// The summary: the columns fit their texts, the headings their two lines.
class QuaskoSummaryGrid : public QuaskoUGCtrl
{
public:
  using QuaskoUGCtrl::QuaskoUGCtrl;
  void OnSetup() override;
};

// The single-output table: every column fits its text and heading.
class QuaskoSingleGrid : public QuaskoUGCtrl
{
public:
  using QuaskoUGCtrl::QuaskoUGCtrl;
};

// The treatment-plant table: every column fits its text and heading.
class QuaskoRWZIGrid : public QuaskoUGCtrl
{
public:
  using QuaskoUGCtrl::QuaskoUGCtrl;
};
