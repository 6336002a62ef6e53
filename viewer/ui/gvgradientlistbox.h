#pragma once
// A drop-down list of colour gradients, each item drawn as its gradient
// (the names are not drawn): the eight predefined gradients, filled when the
// host asks or at the first drawing of an empty list.

#include "viewer/colorgradient.h"

#include <wx/odcombo.h>

#include <vector>

class GvGradientListBox : public wxOwnerDrawnComboBox
{
public:
  GvGradientListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

  // Adds the eight predefined gradients with their names.
  void FillPredefined();
  const std::vector<GvColorGradient>& GetGradients() const { return m_Gradients; }
  // The gradient of the selected item; std::out_of_range without one.
  const GvColorGradient& GetSelectedGradient() const;

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;

private:
  std::vector<GvColorGradient> m_Gradients;
};
