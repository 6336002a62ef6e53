#pragma once
// The list of one legend's classes that the legend bar shows: per class a
// colour box (or, for a legend of line widths, a line of the class's width)
// and its label, with a radio button in front when the legend uses radio
// selection (its selected class is 0 or more). A click picks the class of a
// radio legend; a double click runs the legend editor; the context menu
// copies the legend to the clipboard as a picture.
//
// The list follows the legend's change notification and refills itself.
// It does not own the legend; when the legend is destroyed (with its layer)
// the list lets go of it and shows nothing.

#include "framework/maps/gvmaplegend.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/vlbox.h>

class GvLayer;

class GvLegendListBox : public wxVListBox, public GvMapLegend::GvLegendObserver
{
public:
  GvLegendListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);
  ~GvLegendListBox() override;

  // Shows legend (null: nothing) of layer, the legendIndex-th of the
  // layer's legends. For the legend already shown only the layer and the
  // index are replaced; otherwise the list stops following the old legend
  // and follows the new one. Call FillLabels to show its classes.
  void SetLegend(GvMapLegend* legend, GvLayer* layer, int legendIndex);
  GvMapLegend* GetLegend() const { return m_Legend; }
  GvLayer* GetLayer() const { return m_Layer; }
  int GetLegendIndex() const { return m_LegendIndex; }

  // One item per class of the legend (none without a legend).
  virtual void FillLabels();
  // Without a layer, a legend with no selected class gets class 0 selected,
  // which turns radio selection on.
  virtual void EnsureSelection();
  // Puts the legend picture (MakeLegendPicture) on the clipboard; nothing
  // without a legend or classes, or when the clipboard cannot be opened.
  virtual void CopyToClipboard();

  // The legend as a picture: every class drawn as in the list, one item
  // height each, on white; as wide as the widest class name plus two item
  // heights, three with radio buttons. A null bitmap without a legend or
  // classes.
  wxBitmap MakeLegendPicture() const;

  // The character height of the window's font when it was created, and the
  // height of an item (8 more).
  int GetTextHeight() const { return m_TextHeight; }
  int GetItemHeight() const { return m_TextHeight + 8; }

  // Draws class i of the legend into the item rectangle.
  void DrawLegendItem(wxDC& dc, const wxRect& itemRect, int i) const;

protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

private:
  void OnLegendChanged() override { FillLabels(); }
  // Called from the legend's destructor.
  static void* OnLegendDestroyed(void* list);
  void StopFollowing();

  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  GvMapLegend* m_Legend = nullptr;
  GvLayer* m_Layer = nullptr;
  int m_LegendIndex = 0;
  wxFont m_Font;
  wxFont m_UnderlinedFont;
  int m_TextHeight = 0;
};
