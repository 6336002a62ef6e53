#pragma once
// Small helpers for windows, combo boxes and images.

#include <wx/gdicmn.h>

#include <string>
#include <vector>

#include <wx/defs.h>

class WXDLLIMPEXP_FWD_CORE wxBitmap;
class WXDLLIMPEXP_FWD_CORE wxDC;
class WXDLLIMPEXP_FWD_CORE wxImage;
class WXDLLIMPEXP_FWD_CORE wxWindow;

namespace ArdentaLib
{
namespace MFCUtil
{

// Moves the direct child with control id by (dx, dy) in the parent's client
// coordinates and grows it by (dwidth, dheight), then repaints it. Does
// nothing without a parent or without such a child.
void MoveOrSizeChild(wxWindow* parent, int id, int dx, int dy, int dwidth, int dheight);

// The extent of the window's text (the value of a text entry, else the
// label) in the window's font. Unless measureOnly, the window is resized to
// it without moving. A null window measures nothing.
wxSize SizeWindowToContent(wxWindow* window, bool measureOnly = false);

// The drop-down width that shows every item of the combo box (a window with
// items: wxComboBox, wxChoice, wxOwnerDrawnComboBox): the widest item text in
// the combo's font plus twice the system edge width plus a vertical scroll
// bar. Combo controls that have a settable pop-up width get it; native combo
// boxes size their list themselves. Answers the width, 0 for a window without
// items.
int SizeDroppedWidthToContent(wxWindow* combo);

// Appends every text as an item, then sizes the drop-down width as above.
void FillComboBoxWithStrings(wxWindow* combo, const std::vector<std::string>& texts);

} // namespace MFCUtil

namespace UI
{
namespace Util
{

// The window size that gives the window the wanted client size.
wxSize WindowSizeFromClientSize(const wxWindow* window, const wxSize& clientSize);

// Draws the top-left width × height pixels of bitmap at (x, y), blended with
// the bitmap's alpha channel (opaque without one).
void DrawIcon(wxDC& dc, const wxBitmap& bitmap, int x, int y, int width, int height);

// Replaces every colour (and every palette entry, when the image has a
// palette) by its grey 0.59 green + 0.3 red + 0.11 blue, truncated. Alpha is
// kept.
void ConvertToGreyscale(wxImage& image);

} // namespace Util
} // namespace UI
} // namespace ArdentaLib
