/*
 * Fills the bar with one overview control and, at each refresh, links that control and the
 * window's layer view to each other.
 */
#include "viewer/ui/gvoverviewbar.h"

#include "viewer/ui/gvlayerview.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvoverviewctrl.h"

#include <wx/sizer.h>

bool GvOverViewBar::Create(wxWindow* parent, wxWindowID id)
{
  if (!GvBarBase::Create(parent, id))
    return false;
  m_Control = new GvOverViewCtrl(this, ID_OVERVIEW, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_Control, 1, wxEXPAND);
  SetSizer(sizer);
  return true;
}

void GvOverViewBar::RefreshBar()
{
  // Null until Create has succeeded.
  if (!m_Control)
    return;
  // Without a GvLayerView the earlier link stays.
  if (m_Window)
    if (auto* view = dynamic_cast<GvLayerView*>(m_Window->GetLayerView()))
    {
      m_Control->SetView(view);
      view->SetOverviewControl(m_Control);
    }
  m_Control->Repaint();
}
