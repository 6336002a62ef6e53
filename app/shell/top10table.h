#pragma once
// The top-ten table (view kind 140): per region of the chosen region map and
// for the whole area, the ten largest contributions of one output file
// ("27_netEmission.bin" at first) among the folders at the chosen level
// below the chosen node, then the rest, each with a bar of its share of the
// largest. It follows all four combo boxes: region map, unit, output and
// level.

#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"

class QuaskoTop10Table;

class QuaskoTop10TableView : public QuaskoResultTableView
{
public:
  QuaskoTop10TableView(wxWindow* parent, const TulmorCreateContext& context);

  // A gross-emission project writes only its gross emission: its top ten
  // starts on that file.
  void OnInitialUpdate() override;
  void SetOutput(const std::string& outputFile) override;
  QuaskoTop10Table& GetTable() const;
};

class QuaskoTop10TableToolBar : public QuaskoResultTableToolBar
{
};

class QuaskoTop10TableFrame : public QuaskoResultTableFrame
{
public:
  QuaskoTop10TableFrame();

private:
  [[maybe_unused]] QuaskoTop10TableToolBar m_ToolBar;
};
