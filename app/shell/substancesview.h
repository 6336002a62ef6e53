#pragma once
// The substances window (view kind 135): a tool bar of three text buttons
// (new group, new substance, delete) above the form that holds the
// substances grid. The availability of the commands and what they do to the
// project are the rules of app/docview/substanceediting.h; whenever the
// window comes to the front the document marks anew which substances its
// sources use, so that the delete rule is current.

#include "app/shell/childframe.h"
#include "app/shell/formview.h"

class QuaskoSubstancesGrid;
class wxToolBar;

class QuaskoSubstancesView : public QuaskoFormView
{
public:
  static constexpr int kGridId = 1005;
  static constexpr int kCommandNewGroup = 32892;
  static constexpr int kCommandNewSubstance = 32894;
  static constexpr int kCommandDelete = 32896;

  QuaskoSubstancesView(wxWindow* parent, const TulmorCreateContext& context);

  // The grid made editable when the current version may be edited, its unit
  // choices and rows from the document, its columns fitted; every change of
  // the document's substances marks the document modified.
  void OnInitialUpdate() override;

  QuaskoSubstancesGrid* GetGrid() const { return m_Grid; }

private:
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnNewGroup();
  void OnNewSubstance();
  void OnDelete();
  void OnDocumentChanged();

  QuaskoSubstancesGrid* m_Grid = nullptr;
};

class QuaskoSubstancesFrame : public CChildFrame
{
public:
  static constexpr int kToolBarId = 332;

  wxToolBar* GetToolBar() const { return m_ToolBar; }

protected:
  bool CreateClient(const TulmorCreateContext& context) override;

private:
  void OnActivate(wxActivateEvent& event);

  wxToolBar* m_ToolBar = nullptr;
};
