#pragma once
// The overview map of a map window: the whole map fitted into the control,
// the raster composition of the view (its cell picture) where the grid
// layers lie, a black frame around the map and one around the part of it
// the view shows. A click outside that frame centres it on the point, a
// drag moves it; when the button comes up the view moves there.
//
// The control follows the view that the overview bar gives it; it shows
// white without one, while the view shows a message, or when the map is
// empty.

#include "viewer/overviewtracker.h"

#include <wx/weakref.h>
#include <wx/window.h>

class GvLayerView;

class GvOverViewCtrl : public wxWindow
{
public:
  GvOverViewCtrl() = default;
  GvOverViewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);
  ~GvOverViewCtrl() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0);

  // The view shown (not owned; forgotten when it goes).
  void SetView(GvLayerView* view) { m_View = view; }
  GvLayerView* GetView() const { return m_View; }
  // Paints the control anew when it exists.
  void Repaint();

  // What the control shows, drawn into dc of its client size.
  void DrawOverview(wxDC& dc);

  const GvOverviewTracker& GetTracker() const { return m_Tracker; }

private:
  // Fits the map of the view's window into the client area; false when
  // there is nothing to show.
  bool Layout();
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void EndDrag();

  wxWeakRef<GvLayerView> m_View;
  GvOverviewTracker m_Tracker;
};
