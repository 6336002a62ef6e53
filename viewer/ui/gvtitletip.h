#pragma once
// The small pop-up in which the map view shows its info texts: the lines
// of a text at a screen point, kept inside the parent's client area, in a
// small font on the tool-tip colours. It never takes the focus; the view
// hides it on a click, a resize and when the focus goes elsewhere.

#include <wx/popupwin.h>

#include <string>

class GvTitleTip : public wxPopupWindow
{
public:
  GvTitleTip() = default;

  // Creates the (hidden) pop-up above parent, whose client area it stays
  // in.
  bool Create(wxWindow* parent);
  using wxPopupWindow::Show;
  // Shows the text (lines split at "\n") 3 pixels around, its top-left
  // corner 3 pixels above and left of the screen point (x, y), moved back
  // inside the parent's client area where it would leave it.
  void Show(const std::string& text, int x, int y);
  const std::string& GetText() const { return m_Text; }

private:
  void OnPaint(wxPaintEvent& event);

  wxWindow* m_Parent = nullptr;
  std::string m_Text;
};
