#pragma once
// The bar of a map window with the list of the window's layers
// (GvMapListBox) and the button that opens the layer manager. A click in
// the list selects the layer in the window; a drag reorders the window's
// layers; both redraw the view.

#include "viewer/ui/gvbarbase.h"
#include "viewer/ui/gvmaplistbox.h"

#include <sigc++/sigc++.h>

class wxButton;

class GvMapListBar : public GvBarBase, public GvMapListBox::Owner
{
public:
  enum
  {
    ID_LIST = 123,
    ID_LAYER_MANAGER = 3333,
  };

  GvMapListBar() = default;
  bool Create(wxWindow* parent, wxWindowID id);

  // Emitted after the user selected a layer in the list.
  sigc::signal<void> SignalLayerSelected;

  // The list shows the window's layers anew; the layer-manager button is
  // enabled only while the window has a layer library.
  void RefreshBar() override;
  // Selects row index of the list; an index past the rows leaves none
  // selected.
  void SelectItem(int index);

  GvMapListBox* GetListBox() const { return m_List; }
  wxButton* GetLayerManagerButton() const { return m_Button; }

  // List owner: a selection goes to the window (then its bars are
  // refreshed); a changed display or order redraws the view.
  void OnLayerSelected() override;
  void OnLayerDisplayChanged() override;
  void OnLayerOrderChanged() override;

private:
  void OnSize(wxSizeEvent& event);
  void OnLayerManager(wxCommandEvent& event);
  void RedrawView();

  GvMapListBox* m_List = nullptr;
  wxButton* m_Button = nullptr;
};
