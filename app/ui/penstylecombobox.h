#pragma once
// The pen-style box of the map-definition editors: the framework's pen-style
// box (framework/ui/penstylecombobox.h) with items 15 pixels high, each a
// one-pixel line of its style across the whole item, black on white, or
// white on the highlight colour while the item is selected.

#include "framework/ui/penstylecombobox.h"

class CPenStyleComboBox : public GvPenStyleComboBox
{
public:
  static constexpr int kItemHeight = 15;

  CPenStyleComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

  // Draws item (wxNOT_FOUND: none) into rect of dc, as selected or not.
  void DrawStyleItem(wxDC& dc, const wxRect& rect, int item, bool selected) const;

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;
};
