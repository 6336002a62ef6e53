#pragma once
// The control in which the user draws a colour gradient: the gradient with
// the class ticks above it and markers below it for the start colour, the
// end colour and each intermediate stop. A click on a marker selects it
// (stops can then be dragged, snapping onto the ticks), a click into the
// gradient adds a black stop, the context menu of a stop deletes it, and the
// colour button at the right recolours the selected marker.
//
// The control tells its parent when it gets the focus and after the user
// gave a marker a new colour: a GV_EVT_GRADIENT_EDITOR command event with the
// control's id whose int is kGradientEditorNotifyCode.

#include "viewer/colorgradient.h"
#include "viewer/gradienteditorgeometry.h"

#include <wx/control.h>

class GvColourButton;

wxDECLARE_EVENT(GV_EVT_GRADIENT_EDITOR, wxCommandEvent);

constexpr int kGradientEditorNotifyCode = 1024;

class GvGradientEditorCtrl : public wxControl
{
public:
  static constexpr int ID_COLOUR_BUTTON = 1234;

  // ticks: the class count of the legend to be coloured. Create makes the
  // window.
  explicit GvGradientEditorCtrl(int ticks);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxBORDER_SIMPLE);

  const GvColorGradient& GetGradient() const { return m_Gradient; }
  // Replaces the gradient; the selection is cleared.
  void SetGradient(const GvColorGradient& gradient);
  int GetTicks() const { return m_Ticks; }

  // GvGradientEditorGeometry::Item or a stop index.
  int GetSelection() const { return m_Selection; }
  // Selects an item; ITEM_NONE disables the colour button and shows its
  // automatic colour, any other item enables it with the item's colour.
  void SelectItem(int item);
  // Removes a stop and clears the selection.
  void DeleteStop(int stop);

  GvColourButton* GetColourButton() const { return m_ColourButton; }
  // The layout for the current size.
  const GvGradientEditorGeometry& GetGeometry();

  bool AcceptsFocus() const override { return true; }

protected:
  // Shows the stop's menu ("&Delete") at a point; true when it was chosen.
  // Tests answer it themselves.
  virtual bool AskDeleteStop(const wxPoint& point);
  wxSize DoGetBestSize() const override;

private:
  void EnsureLayout();
  void OnPaint();
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void EndDrag();
  void OnSetCursor(wxSetCursorEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnColourChosen();
  void Notify();
  COLORREF ItemColour(int item) const;
  void DrawMarker(wxDC& dc, int x, int y, COLORREF colour, bool selected) const;
  void DrawStopMarker(wxDC& dc, int x, int y, COLORREF colour, bool selected) const;

  GvGradientEditorGeometry m_Geometry;
  GvColorGradient m_Gradient{0x000000, 0xFFFFFF};
  GvColourButton* m_ColourButton = nullptr;
  int m_Selection = GvGradientEditorGeometry::ITEM_NONE;
  int m_Ticks;
  bool m_Dragging = false;
  wxPoint m_DragStart;
  int m_DragLower = 0;
  int m_DragUpper = 0;
  bool m_LayoutValid = false;
};
