#pragma once
// The small pop-up in which the map view shows its info texts: the lines
// of the text at a screen point, without taking the focus.
//
// Not finished: it is neither kept inside its parent's area nor given its
// own font yet.

#include <wx/popupwin.h>

#include <string>

class GvTitleTip : public wxPopupWindow
{
public:
  GvTitleTip() = default;

  bool Create(wxWindow* parent);
  using wxPopupWindow::Show;
  // Shows the text (lines split at "\n") with its top-left corner near the
  // screen point (x, y).
  void Show(const std::string& text, int x, int y);
  const std::string& GetText() const { return m_Text; }

private:
  void OnPaint(wxPaintEvent& event);

  std::string m_Text;
};
