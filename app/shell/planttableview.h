#pragma once
// The treatment-plant table (view kind 155): for every plant of the
// project's waste sewer network, the influent the plant data give for the
// chosen substance (or the group) beside the modelled plant total of the
// whole sector tree. The node chosen in the pane does not matter: while the
// window is active the pane's sector tree is hidden, the region-map combo
// box is disabled, and only the unit combo box is followed. Every
// activation rebuilds the table.

#include "app/shell/resulttableframe.h"
#include "app/shell/resulttableview.h"

class QuaskoPlantTable;

class QuaskoRWZITableView : public QuaskoResultTableView
{
public:
  QuaskoRWZITableView(wxWindow* parent, const TulmorCreateContext& context);
  QuaskoPlantTable& GetTable() const;

  // The pane's choice with the root sector in place of its node.
  void OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node) override;
  void OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node) override;

private:
  QuaskoNode* RootSector() const;
};

class QuaskoRWZITableToolBar : public QuaskoResultTableToolBar
{
};

class QuaskoRWZITableFrame : public QuaskoResultTableFrame
{
public:
  QuaskoRWZITableFrame();

protected:
  // The followed unit shows the view's; the pane's tree is hidden and
  // disabled, and its choice is sent again, so the table is rebuilt.
  void SelectToolbarCombos() override;

private:
  void OnUpdateRegionMap(wxUpdateUIEvent& event);
  [[maybe_unused]] QuaskoRWZITableToolBar m_ToolBar;
};
