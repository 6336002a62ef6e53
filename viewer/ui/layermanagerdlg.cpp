/*
 * Lets the user move map layers between a library and one map window, using two lists of names
 * that are matched through each layer's "mapname" property. The lists are filled once, when the
 * dialog is built; after that each button moves one entry and changes the window at once. The
 * lists hold only text, so both handlers look the layer up again by name.
 */
#include "viewer/ui/layermanagerdlg.h"

#include "viewer/gvlayer.h"
#include "viewer/ui/gvlayerwindow.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

// Returns the first match in list order, so of several layers with one name only the first is
// found; null when none matches.
GvLayer* FindLayerByMapName(const std::vector<GvLayer*>& layers, const std::string& name)
{
  for (GvLayer* layer : layers)
    if (layer->GetProperty("mapname") == name)
      return layer;
  return nullptr;
}

CLayerManagerDlg::CLayerManagerDlg(std::vector<GvLayer*>& library, GvLayerWindow& window, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Layer manager"),
      m_Library(library),
      m_Window(window)
{
  m_Available = new wxListBox(this, ID_AVAILABLE, wxDefaultPosition, wxSize(180, 200));
  m_Shown = new wxListBox(this, ID_SHOWN, wxDefaultPosition, wxSize(180, 200));
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, ID_ADD, ">>"), 0, wxBOTTOM, 5);
  buttons->Add(new wxButton(this, ID_REMOVE, "<<"));
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(m_Available, 1, wxEXPAND);
  lists->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
  lists->Add(m_Shown, 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(lists, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);

  // Button clicks are command events, which travel up from the button to the dialog, so binding
  // here by id is enough.
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelected(); }, ID_ADD);
  Bind(
    wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); }, ID_REMOVE);
  Fill();
}

// A window layer whose name is not in the library is in neither list. With library {roads, rivers}
// and window {roads, grid}, roads is shown, rivers is available and grid is left out.
void CLayerManagerDlg::Fill()
{
  const std::vector<GvLayer*>& shown = m_Window.GetLayerCollection().GetLayers();
  for (GvLayer* layer : shown)
  {
    const std::string name = layer->GetProperty("mapname");
    if (FindLayerByMapName(m_Library, name))
      m_Shown->Append(wxString::FromUTF8(name));
  }
  for (GvLayer* layer : m_Library)
  {
    const std::string name = layer->GetProperty("mapname");
    if (!FindLayerByMapName(shown, name))
      m_Available->Append(wxString::FromUTF8(name));
  }
}

void CLayerManagerDlg::AddSelected()
{
  const int selection = m_Available->GetSelection();
  if (selection == wxNOT_FOUND)
    return;
  // The text is copied before Delete, after which the index no longer stands for this entry.
  const wxString text = m_Available->GetString(selection);
  m_Available->Delete(selection);
  m_Shown->Append(text);
  GvLayer* layer = FindLayerByMapName(m_Library, text.utf8_string());
  // A type the window does not take would close the window: such a layer
  // stays out.
  if (layer && m_Window.IsTypeRegistered(layer->GetLayerInfo()) && m_Window.AddLayer(layer))
    ShowChange();
}

void CLayerManagerDlg::RemoveSelected()
{
  const int selection = m_Shown->GetSelection();
  if (selection == wxNOT_FOUND)
    return;
  const wxString text = m_Shown->GetString(selection);
  m_Shown->Delete(selection);
  m_Available->Append(text);
  const std::vector<GvLayer*>& layers = m_Window.GetLayerCollection().GetLayers();
  // Searches from the back, so among layers of the same name the last one in the window's list
  // goes.
  const auto last = std::find_if(layers.rbegin(), layers.rend(),
                                 [&](GvLayer* layer) { return layer->GetProperty("mapname") == text.utf8_string(); });
  if (last == layers.rend())
    return;
  // The pointer is taken out first, because RemoveLayer may change the list that the iterator
  // points into.
  GvLayer* layer = *last;
  m_Window.RemoveLayer(layer);
  layer->Release();
  ShowChange();
}

void CLayerManagerDlg::ShowChange()
{
  m_Window.RefreshBars();
  m_Window.Redraw();
}
