#pragma once
// The window in which the user defines the project's explanatory variables
// (view kind 136): a tool bar of text buttons (new, delete, compute, show
// map) above a splitter whose left pane lists the variables and whose right
// pane shows the selected one. Every command reaching the window goes to
// the list first, then to the variable view, then to the frame itself.

#include "app/shell/childframe.h"

class QuaskoEEVariableListView;
class QuaskoEEVariableView;
class wxSplitterWindow;
class wxToolBar;

class CEEVariablesFrame : public CChildFrame
{
public:
  // The tool bar's window id.
  static constexpr int kToolBarId = 316;

  QuaskoEEVariableListView* GetListView() const { return m_List; }
  QuaskoEEVariableView* GetVariableView() const { return m_Variable; }
  wxToolBar* GetToolBar() const { return m_ToolBar; }

protected:
  // The tool bar, and the splitter with both panes, tied by the list's
  // selection signal. False when a pane could not be made.
  bool CreateClient(const TulmorCreateContext& context) override;
  // A command (under its own number, as the main frame routes it) or its
  // update goes to the list, then to the variable view.
  bool TryBefore(wxEvent& event) override;

private:
  wxToolBar* m_ToolBar = nullptr;
  wxSplitterWindow* m_Splitter = nullptr;
  QuaskoEEVariableListView* m_List = nullptr;
  QuaskoEEVariableView* m_Variable = nullptr;
};
