/*
 * Sets up the two-pane window and routes its commands. A choice in the left list is signalled to
 * the right view, while menu and tool bar events are offered to both panes before the frame's own
 * handling.
 */
#include "app/shell/eevariablesframe.h"

#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "app/core/commandids.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/eevariablelistview.h"
#include "app/shell/eevariableview.h"
#include "app/shell/texttoolbar.h"

namespace
{
// The buttons carry the list view's command numbers, so a click ends in that view's OnCommand.
// Saving the grid has no button here.
const TextToolButton kToolButtons[] = {
  {QuaskoEEVariableListView::kCommandNew, 20585},
  {QuaskoEEVariableListView::kCommandDelete, 20584},
  {QuaskoEEVariableListView::kCommandCompute, 20586},
  {QuaskoEEVariableListView::kCommandShowMap, 20587},
};
} // namespace

bool CEEVariablesFrame::CreateClient(const TulmorCreateContext& context)
{
  if (!context.docTemplate)
    return false;
  m_ToolBar = MakeTextToolBar(this, kToolBarId, kToolButtons);

  const wxSize size = GetClientSize();
  m_Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
  m_List = new QuaskoEEVariableListView(m_Splitter, context, wxSize(size.x / 2, size.y));
  TulmorView* right = context.docTemplate->CreateView(m_Splitter, context);
  m_Variable = dynamic_cast<QuaskoEEVariableView*>(right);
  if (!m_Variable)
  {
    delete right;
    return false;
  }
  m_Splitter->SplitVertically(m_List, m_Variable, size.x / 2);
  m_List->SelectionSignal().connect(sigc::mem_fun(*m_Variable, &QuaskoEEVariableView::SetEEVariable));

  GetSizer()->Add(m_ToolBar, 0, wxEXPAND);
  GetSizer()->Add(m_Splitter, 1, wxEXPAND);
  return true;
}

bool CEEVariablesFrame::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  // ProcessEventLocally does not pass the event on to parents; a propagating call would bring it
  // back into this TryBefore. A pane that skips the event leaves it to the next one.
  if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && IsCommandNumber(event.GetId()))
    for (wxWindow* pane : {static_cast<wxWindow*>(m_List), static_cast<wxWindow*>(m_Variable)})
      if (pane && pane->GetEventHandler()->ProcessEventLocally(event))
        return true;
  return CChildFrame::TryBefore(event);
}
