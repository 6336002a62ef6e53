#pragma once
// The base of every child frame of the program except the map windows: a
// tab of the main frame's MDI area that remembers the view kind it was made
// for, keeps the task pane's selection in step with the active frame, and
// clears the shared tool-bar combo boxes when it becomes active, so that
// the newly active frame (or its view) selects its own values in them.
//
// Its caption is the first line of the language text numbered by its view
// kind; the document's title is never added to it.

#include <wx/aui/aui.h>
#include <wx/weakref.h>

#include "app/docview/quaskomultidoctemplate.h"
#include "app/docview/tulmorframe.h"
#include "framework/ui/mdiframes.h"

class CMainFrame;

class CChildFrame : public ArdentaLib::AuiMDIChildFrame, public TulmorFrame
{
public:
  CChildFrame() = default;

  // Stores the template's resource id as the view kind and makes the frame
  // as a tab of the main frame, with its views (CreateClient). False when
  // a view could not be made; the caller then destroys the frame.
  virtual bool LoadFrame(wxAuiMDIParentFrame* parent, const TulmorCreateContext& context);

  int GetViewKind() const override { return m_ViewKind; }
  // Brings the tab to the front; a new tab, which the toolkit selects
  // without an activation, gets its activation here.
  void ActivateFrame() override;
  void DestroyFrame() override { Destroy(); }

  // The view the frame's commands go to first: the view that last held the
  // focus, else the frame's first view; null when the frame holds none.
  TulmorView* GetActiveView() const;
  // The active view of any child window of the main frame: a child frame's
  // own, else the first view inside the window.
  static TulmorView* ActiveViewOf(wxWindow* childWindow);
  // The views inside a child window leave their document at once, so that
  // a window whose deletion is pending is no window of the document (a kind
  // shown again right after gets a new one).
  static void ReleaseViews(wxWindow* childWindow);

  // Selects no item in the unit, region-map, level and output-map combo
  // boxes (with notification); the version combo keeps its selection.
  static void ClearToolbarCombos();

protected:
  // Makes the frame's views; by default one view of the template's view
  // class filling the frame. A frame with panes makes its own.
  virtual bool CreateClient(const TulmorCreateContext& context);
  // The main frame, or null when the frame's parent is none.
  CMainFrame* GetMainFrame() const;
  // Called when the frame becomes active, right after the combo boxes were
  // cleared: a frame whose view follows them selects its values again. The
  // base selects nothing.
  virtual void SelectToolbarCombos() {}

private:
  void OnActivate(wxActivateEvent& event);
  void OnChildFocus(wxChildFocusEvent& event);

  int m_ViewKind = 0;
  wxWeakRef<wxWindow> m_FocusView;
  // Between this frame's activation and its deactivation.
  bool m_Active = false;
};

// Brings a tab of the main frame to the front. A new tab, which the toolkit
// selects without an activation, gets its activation here: active tells
// whether the tab has had its activation already.
void ActivateTab(wxAuiMDIChildFrame& tab, bool active);

// The frame factory of a frame class: makes the frame below the main frame
// (an AUI MDI parent frame) and loads it; null when it could not be made.
template <class Frame>
CQuaskoMultiDocTemplate::FrameFactory MakeFrameFactory()
{
  return [](wxWindow* mainWindow, const TulmorCreateContext& context) -> TulmorFrame* {
    auto* parent = dynamic_cast<wxAuiMDIParentFrame*>(mainWindow);
    if (!parent)
      return nullptr;
    auto* frame = new Frame();
    if (!frame->LoadFrame(parent, context))
    {
      frame->Destroy();
      return nullptr;
    }
    return frame;
  };
}

// The view factory of a view class constructed as View(parent, context).
template <class View>
CQuaskoMultiDocTemplate::ViewFactory MakeViewFactory()
{
  return [](wxWindow* parent, const TulmorCreateContext& context) -> TulmorView* { return new View(parent, context); };
}
