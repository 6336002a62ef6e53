/*
 * Lays out the layer list and the layer-manager button and carries the user's actions from the
 * list to the map window. RefreshBar works downwards, handing the window's layer collection to the
 * list and refilling it. The list reports back through the owner methods: a selection goes to the
 * window and its bars, a changed display or order to a redraw of the view.
 */
#include "viewer/ui/gvmaplistbar.h"

#include "framework/base/resourcemanager.h"
#include "viewer/ui/gvlayerviewbase.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/layermanagerdlg.h"

#include <wx/button.h>

#include <cmath>

bool GvMapListBar::Create(wxWindow* parent, wxWindowID id)
{
  if (!GvBarBase::Create(parent, id))
    return false;
  m_List = new GvMapListBox(this, ID_LIST, this, wxBORDER_SIMPLE);
  m_Button = new wxButton(this, ID_LAYER_MANAGER, "LayerManager", wxPoint(0, 0), wxSize(110, 25), wxBU_EXACTFIT);
  m_Button->Enable(false);
  Bind(wxEVT_SIZE, &GvMapListBar::OnSize, this);
  m_Button->Bind(wxEVT_BUTTON, &GvMapListBar::OnLayerManager, this);
  return true;
}

void GvMapListBar::OnSize(wxSizeEvent&)
{
  const wxSize client = GetClientSize();
  // In a client area of 200 by 300 the list ends at y 275, and the button takes y 280 to 300 and
  // is 180 wide.
  m_List->SetSize(5, 5, client.x - 10, client.y - 30);
  m_Button->SetSize(5, client.y - 20, static_cast<int>(std::floor(0.9 * client.x)), 20);
}

void GvMapListBar::RefreshBar()
{
  // The list exists only after Create has succeeded; the button is made with it, so one check
  // covers both.
  if (!m_List)
    return;
  m_List->SetLayers(m_Window ? &m_Window->GetLayerCollection() : nullptr);
  m_List->Refill();
  m_Button->Enable(m_Window && m_Window->GetLayerLibrary());
}

void GvMapListBar::SelectItem(int index)
{
  if (m_List)
    m_List->SetSelection(index >= 0 && static_cast<std::size_t>(index) < m_List->GetItemCount() ? index : wxNOT_FOUND);
}

void GvMapListBar::OnLayerSelected()
{
  if (!m_Window)
    return;
  const int index = m_List->GetSelection();
  const std::vector<GvLayer*>& layers = m_Window->GetLayerCollection().GetLayers();
  if (index < 0 || index >= static_cast<int>(layers.size()))
    return;
  m_Window->SelectLayer(layers[index]);
  m_Window->RefreshBars();
  // Listeners are told last, after the window has been given the new layer and its bars have been
  // refreshed.
  SignalLayerSelected.emit();
}

void GvMapListBar::OnLayerDisplayChanged()
{
  RedrawView();
}

void GvMapListBar::OnLayerOrderChanged()
{
  RedrawView();
}

void GvMapListBar::RedrawView()
{
  if (m_Window)
    if (GvLayerViewBase* view = m_Window->GetLayerView())
      view->Redraw();
}

void GvMapListBar::OnLayerManager(wxCommandEvent&)
{
  if (!m_Window || !m_Window->GetLayerLibrary())
    return;
  GvResourceHandleGuard guard;
  CLayerManagerDlg dialog(*m_Window->GetLayerLibrary(), *m_Window, this);
  if (dialog.ShowModal() == wxID_OK)
    RefreshBar();
}
