#pragma once
// A read-only owner-drawn combo box whose items show pen styles: each item
// carries a stored pen style (penstyle.h) as its data and is drawn as a
// black line of width 2 in that style on white. Items whose style is
// negative show white only. The box adds no items itself.

#include <wx/odcombo.h>

class GvPenStyleComboBox : public wxOwnerDrawnComboBox
{
public:
  GvPenStyleComboBox() = default;
  GvPenStyleComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);

  // Appends an item with a pen style as its data; answers its index.
  int AppendPenStyle(const wxString& text, int penStyle);
  // The pen style of item n; -1 for an item out of range.
  int GetPenStyle(unsigned n) const;
  void SetPenStyle(unsigned n, int penStyle);

  // Draws item (wxNOT_FOUND: no item) into rect of dc.
  void DrawPenStyleItem(wxDC& dc, const wxRect& rect, int item) const;

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;

private:
  wxDECLARE_DYNAMIC_CLASS(GvPenStyleComboBox);
};
