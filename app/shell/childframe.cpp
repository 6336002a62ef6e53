/*
 * Runs one tab of the main window. LoadFrame creates it, binds its events and has the template
 * make the view that fills it; activation then resets the toolbar boxes and selects the frame's
 * task. Two members carry state between events: m_Active, set on activation and read by
 * ActivateFrame, and m_FocusView, set on focus changes and read by GetActiveView.
 */
#include "app/shell/childframe.h"

#include <wx/sizer.h>

#include "app/core/commandids.h"
#include "app/docview/tulmordocument.h"
#include "app/shell/mainframe.h"
#include "app/shell/toolbarcombobox.h"
#include "framework/base/resourcetext.h"

namespace
{
// The first view in the window or below it, depth first.
TulmorView* FirstViewIn(wxWindow* window)
{
  if (auto* view = dynamic_cast<TulmorView*>(window))
    return view;
  for (wxWindow* child : window->GetChildren())
    if (TulmorView* view = FirstViewIn(child))
      return view;
  return nullptr;
}

// The first line of the kind's text.
wxString KindCaption(int viewKind)
{
  const std::string text = LoadResourceString(static_cast<unsigned>(viewKind));
  // Without a line break, find returns npos and substr keeps the whole text; "Map\nOpen a map"
  // gives "Map".
  return wxString::FromUTF8(text.substr(0, text.find('\n')));
}
} // namespace

bool CChildFrame::LoadFrame(wxAuiMDIParentFrame* parent, const TulmorCreateContext& context)
{
  m_ViewKind = context.docTemplate ? context.docTemplate->GetResourceId() : 0;
  if (!Create(parent, wxID_ANY, KindCaption(m_ViewKind)))
    return false;
  Bind(wxEVT_ACTIVATE, &CChildFrame::OnActivate, this);
  Bind(wxEVT_CHILD_FOCUS, &CChildFrame::OnChildFocus, this);
  // The tab does not size its only child: a sizer does.
  SetSizer(new wxBoxSizer(wxVERTICAL));
  // The view takes its parent frame from the context, so the copy must name this frame before the
  // view is made.
  TulmorCreateContext own = context;
  own.frame = this;
  if (!CreateClient(own))
    return false;
  Layout();
  return true;
}

bool CChildFrame::CreateClient(const TulmorCreateContext& context)
{
  if (!context.docTemplate)
    return false;
  TulmorView* view = context.docTemplate->CreateView(this, context);
  auto* window = dynamic_cast<wxWindow*>(view);
  if (!window)
  {
    // A view that is no window cannot be placed in the frame; deleting it also takes it off the
    // document's list. If no view was made, deleting null does nothing.
    delete view;
    return false;
  }
  GetSizer()->Add(window, 1, wxEXPAND);
  return true;
}

void ActivateTab(wxAuiMDIChildFrame& tab, bool active)
{
  tab.Activate();
  // This is the state from before Activate, since it was passed by value. A tab that was inactive
  // is sent the event explicitly, so its handler runs even if Activate sent none.
  if (active)
    return;
  wxActivateEvent activation(wxEVT_ACTIVATE, true, tab.GetId());
  activation.SetEventObject(&tab);
  tab.ProcessWindowEvent(activation);
}

void CChildFrame::ActivateFrame()
{
  ActivateTab(*this, m_Active);
}

TulmorView* CChildFrame::GetActiveView() const
{
  if (wxWindow* focused = m_FocusView.get())
    return dynamic_cast<TulmorView*>(focused);
  // Until a view has held the focus, the first one in the frame stands in.
  return FirstViewIn(const_cast<CChildFrame*>(this));
}

TulmorView* CChildFrame::ActiveViewOf(wxWindow* childWindow)
{
  if (!childWindow)
    return nullptr;
  if (auto* frame = dynamic_cast<CChildFrame*>(childWindow))
    return frame->GetActiveView();
  return FirstViewIn(childWindow);
}

void CChildFrame::ReleaseViews(wxWindow* childWindow)
{
  // Views may sit at any depth, so the whole subtree is walked; childWindow must not be null. A
  // view released here has no document left to leave when it is destroyed later.
  if (auto* view = dynamic_cast<TulmorView*>(childWindow))
    if (TulmorDocument* document = view->GetDocument())
      document->RemoveView(view);
  for (wxWindow* child : childWindow->GetChildren())
    ReleaseViews(child);
}

CMainFrame* CChildFrame::GetMainFrame() const
{
  return dynamic_cast<CMainFrame*>(GetMDIParentFrame());
}

void CChildFrame::ClearToolbarCombos()
{
  for (int command : {kCommandUnitCombo, kCommandRegionMapCombo, kCommandLevelCombo, kCommandOutputMapCombo})
    if (CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(command))
      box->SelectItem(-1, true);
}

void CChildFrame::OnActivate(wxActivateEvent& event)
{
  event.Skip();
  m_Active = event.GetActive();
  CMainFrame* mainFrame = GetMainFrame();
  if (event.GetActive())
  {
    // Clearing comes first: boxes this frame does not set lose the previous tab's selection, and
    // the frame's own choices are not wiped.
    ClearToolbarCombos();
    SelectToolbarCombos();
    if (mainFrame)
      mainFrame->SelectTask(m_ViewKind);
    return;
  }
  if (!mainFrame)
    return;
  // The tab taking over is activated after this one is deactivated: a
  // child frame of the program selects its own task then; anything else
  // (a map window, no window) leaves no task selected.
  mainFrame->CallAfter([mainFrame] {
    // Runs after the current event, when the deactivated tab may be gone, so it uses the main
    // frame alone.
    if (!dynamic_cast<CChildFrame*>(mainFrame->GetActiveChild()))
      mainFrame->SelectTask(-1);
  });
}

void CChildFrame::OnChildFocus(wxChildFocusEvent& event)
{
  event.Skip();
  // The innermost view holding the focus becomes the active view.
  for (wxWindow* window = wxWindow::FindFocus(); window && window != this; window = window->GetParent())
    if (dynamic_cast<TulmorView*>(window))
    {
      // The walk goes up from the focused window and ends at the first view; if it meets none, the
      // earlier view is kept.
      m_FocusView = window;
      break;
    }
  if (CMainFrame* mainFrame = GetMainFrame())
    mainFrame->SelectTask(m_ViewKind);
}
