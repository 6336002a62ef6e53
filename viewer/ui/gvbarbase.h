#pragma once
// The base of the four docking bars of a map window (legend, overview,
// layer list, tools pages): a panel that the window docks in its frame,
// holding a pointer to that window, which rebuilds itself from the window
// when asked. The window asks after every change of its layers or of the
// selection (GvLayerWindow::RefreshBars).

#include <wx/panel.h>

#include <sigc++/trackable.h>

class GvLayerWindow;

class GvBarBase : public wxPanel, public virtual sigc::trackable
{
public:
  GvBarBase() = default;

  // The bar's window; created hidden until its window docks it.
  bool Create(wxWindow* parent, wxWindowID id);

  // The map window the bar belongs to, not owned; null until the window's
  // creation sets it.
  GvLayerWindow* GetLayerWindow() const { return m_Window; }
  void SetLayerWindow(GvLayerWindow* window) { m_Window = window; }

  // Rebuilds the bar from its window. (Named apart from wxWindow::Refresh,
  // which repaints.)
  virtual void RefreshBar() = 0;

protected:
  GvLayerWindow* m_Window = nullptr;
};
