#pragma once
// A tool bar of the main frame that may be shorter than its tools: what it
// has no room for lies behind its overflow button at its end, whose click
// the frame answers with a menu of those tools. The toolkit draws no button
// past that point, but places a control (a combo box) there all the same,
// where it would stand over the overflow button; such a control is moved out
// of the bar's sight until the bar has room for it again.

#include <wx/aui/auibar.h>

class OverflowToolBar : public wxAuiToolBar
{
public:
  // A horizontal bar with its grip and overflow button; its window id is id.
  OverflowToolBar(wxWindow* parent, int id);

  // The overflow button in the bar's client area; empty when the bar shows
  // none.
  wxRect GetOverflowButtonRect() const;

  // The length of the bar along a dock of that direction with its grip and
  // overflow button and no tool: the least it is shortened to.
  int GetLeastLength(int dockDirection) const;

private:
  void OnSize(wxSizeEvent& event);
  // Moves each control that does not fit out of sight (the toolkit has just
  // placed every tool where the bar's full length puts it).
  void HideControlsThatDoNotFit();
};
