#pragma once
// The window of the emission flow diagram (view kind 131): the
// substance-and-source selection pane on the left and the flow diagram on
// the right, tied by the pane's selection. The pane takes a third of the
// window, or less where that would cut the diagram's picture and what its
// controls need leaves the picture its width (DiagramPaneWidth), at every
// size until the user moves the sash. The unit combo box of
// the main frame's tool bar is enabled while the window is active; a unit
// chosen there goes to the diagram, and the window selects the diagram's
// unit again when it becomes active.

#include "app/shell/childframe.h"

class QuaskoFlowDiagramView;
class QuaskoSelectSubstanceAndSourceView;
class wxCommandEvent;
class wxSizeEvent;
class wxSplitterEvent;
class wxSplitterWindow;
class wxUpdateUIEvent;

class QuaskoFlowDiagramFrame : public CChildFrame
{
public:
  QuaskoFlowDiagramFrame();

  QuaskoSelectSubstanceAndSourceView* GetSelectionView() const { return m_Selection; }
  QuaskoFlowDiagramView* GetDiagramView() const { return m_Diagram; }

protected:
  // The splitter with both panes; false when a pane could not be made.
  bool CreateClient(const TulmorCreateContext& context) override;

private:
  void OnUnitSelected(wxCommandEvent& event);
  void OnUpdateUnit(wxUpdateUIEvent& event);
  void OnActivated(wxActivateEvent& event);
  void SelectDiagramUnit();
  // The pane's width in a splitter of that size (DiagramPaneWidth).
  int PaneWidth(const wxSize& size) const;
  // Moves the sash to PaneWidth unless the user has moved it.
  void FitPane();
  void OnSplitterSize(wxSizeEvent& event);
  void OnSashMoved(wxSplitterEvent& event);

  wxSplitterWindow* m_Splitter = nullptr;
  QuaskoSelectSubstanceAndSourceView* m_Selection = nullptr;
  QuaskoFlowDiagramView* m_Diagram = nullptr;
  bool m_SashMovedByUser = false;
};
