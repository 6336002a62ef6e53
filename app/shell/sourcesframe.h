#pragma once
// The sources window (view kind 134, the window every project opens with):
// a tool bar of text buttons (new sector, new source, delete) above a
// splitter whose left pane is the sector tree and whose right pane shows
// the selected node's properties. Every command reaching the window goes
// to the tree first, then to the source view, then to the frame, which
// handles the two table imports: the water-model document's explanatory
// variables with emission factors (32907) and its point sources or the
// gross-emission document's tables per version (32889).

#include "app/core/commandids.h"
#include "app/shell/childframe.h"

class QuaskoSectorTreeView;
class QuaskoSourceView;
class wxSplitterWindow;
class wxToolBar;

class QuaskoSourcesFrame : public CChildFrame
{
public:
  static constexpr int kToolBarId = 315;
  static constexpr int kCommandImportData = ::kCommandImportData;
  static constexpr int kCommandImportPointSources = ::kCommandImportPointSources;

  QuaskoSourcesFrame();

  QuaskoSectorTreeView* GetTreeView() const { return m_Tree; }
  QuaskoSourceView* GetSourceView() const { return m_Source; }
  wxToolBar* GetToolBar() const { return m_ToolBar; }

  // The imports.
  void OnImportData();
  void OnImportPointSources();

protected:
  // The tool bar and the splitter with both panes, tied by the tree's
  // selection signal. False when a pane could not be made.
  bool CreateClient(const TulmorCreateContext& context) override;
  // A command (under its own number, as the main frame routes it) or its
  // update goes to the tree view, then to the source view.
  bool TryBefore(wxEvent& event) override;

private:
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);

  wxToolBar* m_ToolBar = nullptr;
  wxSplitterWindow* m_Splitter = nullptr;
  QuaskoSectorTreeView* m_Tree = nullptr;
  QuaskoSourceView* m_Source = nullptr;
};
