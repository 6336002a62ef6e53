#pragma once
// The frame of every result table: a splitter with the substance-and-source
// selection pane on the left (a third of the width) and the table view
// (app/shell/resulttableview.h) on the right, the pane's choice wired to
// the view. The frame follows the main frame's combo boxes that its table
// names: a choice in one of them (region map 32782, unit 32904, output
// 32910, level 32911) goes to the view, and when the frame becomes active
// they show the view's values again. Commands reaching the frame (Copy,
// Save table as) go to the table view, whichever pane has the focus.
//
// A table of another kind derives from it, naming its combos:
//
//   class QuaskoSummaryTableFrame : public QuaskoResultTableFrame
//   {
//   public:
//     QuaskoSummaryTableFrame() : QuaskoResultTableFrame({kCommandRegionMapCombo, kCommandUnitCombo,
//                                                         kCommandLevelCombo}) {}
//   };
//
// and the view kind's factories pair it with its view
// (app/shell/viewkindfactories.cpp).

#include <vector>

#include "app/shell/childframe.h"

// The tool bar a table frame keeps: an object of the table's own kind of
// which no window is ever made, as the table's settings live in the main
// frame's combo boxes.
class QuaskoResultTableToolBar
{
};

class QuaskoResultTableView;
class QuaskoSelectSubstanceAndSourceView;
class wxSplitterWindow;

class QuaskoResultTableFrame : public CChildFrame
{
public:
  explicit QuaskoResultTableFrame(std::vector<int> combos);

  QuaskoSelectSubstanceAndSourceView* GetSelectionPane() const { return m_Pane; }
  QuaskoResultTableView* GetTableView() const { return m_Table; }
  const std::vector<int>& GetCombos() const { return m_Combos; }

protected:
  // The splitter with both panes; the right one is the template's view,
  // which must be a QuaskoResultTableView. False when a pane could not be
  // made.
  bool CreateClient(const TulmorCreateContext& context) override;
  // The followed combos show the view's region map, unit, output and level.
  void SelectToolbarCombos() override;
  bool TryBefore(wxEvent& event) override;

private:
  void OnComboSelected(wxCommandEvent& event);
  void OnUpdateCombo(wxUpdateUIEvent& event);

  std::vector<int> m_Combos;
  wxSplitterWindow* m_Splitter = nullptr;
  QuaskoSelectSubstanceAndSourceView* m_Pane = nullptr;
  QuaskoResultTableView* m_Table = nullptr;
};
