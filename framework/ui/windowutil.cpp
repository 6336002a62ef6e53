/*
 * Stateless helpers that move and measure wx windows, draw icons and turn images grey. The combo
 * box helpers accept a plain wxWindow and find out by dynamic_cast what it can do, so a window of
 * another kind is left alone. Filling a combo box ends by sizing its drop-down list, and the
 * greyscale conversion uses one formula for pixels and palette.
 */
#include "framework/ui/windowutil.h"

#include <wx/bitmap.h>
#include <wx/combo.h>
#include <wx/ctrlsub.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/palette.h>
#include <wx/settings.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>

namespace ArdentaLib
{
namespace MFCUtil
{

void MoveOrSizeChild(wxWindow* parent, int id, int dx, int dy, int dwidth, int dheight)
{
  if (!parent)
    return;
  for (wxWindow* child : parent->GetChildren())
  {
    // A parent's child list can also hold dialogs and frames it owns; these are skipped even if
    // their id matches.
    if (child->GetId() != id || child->IsTopLevel())
      continue;
    const wxRect rect = child->GetRect();
    child->SetSize(rect.x + dx, rect.y + dy, rect.width + dwidth, rect.height + dheight);
    child->Refresh();
    return;
  }
}

wxSize SizeWindowToContent(wxWindow* window, bool measureOnly)
{
  if (!window)
    return wxSize(0, 0);
  const wxTextEntry* entry = dynamic_cast<const wxTextEntry*>(window);
  // A text entry's content is its value, not its label.
  const wxString text = entry ? entry->GetValue() : window->GetLabel();
  const wxSize extent = window->GetTextExtent(text);
  if (!measureOnly)
    window->SetSize(extent);
  return extent;
}

int SizeDroppedWidthToContent(wxWindow* combo)
{
  const wxItemContainer* items = dynamic_cast<const wxItemContainer*>(combo);
  if (!items)
    return 0;
  int widest = 0;
  for (unsigned i = 0; i < items->GetCount(); ++i)
    widest = std::max(widest, combo->GetTextExtent(items->GetString(i)).x);
  // Some desktops report no value for a metric (-1).
  const int edge = std::max(0, wxSystemSettings::GetMetric(wxSYS_EDGE_X, combo));
  const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, combo));
  const int width = widest + 2 * edge + scrollBar;
  // Only a wxComboCtrl has its popup widened here; for other item containers the caller just gets
  // the width.
  if (auto* comboCtrl = dynamic_cast<wxComboCtrl*>(combo))
    comboCtrl->SetPopupMinWidth(width);
  return width;
}

void FillComboBoxWithStrings(wxWindow* combo, const std::vector<std::string>& texts)
{
  auto* items = dynamic_cast<wxItemContainer*>(combo);
  if (!items)
    return;
  for (const std::string& text : texts)
    items->Append(wxString::FromUTF8(text.c_str()));
  SizeDroppedWidthToContent(combo);
}

} // namespace MFCUtil

namespace UI
{
namespace Util
{

wxSize WindowSizeFromClientSize(const wxWindow* window, const wxSize& clientSize)
{
  // The difference of the two sizes is the border and title bar. A 400 by 300 window with a 390 by
  // 270 client area needs 330 by 240 for a client area of 320 by 210.
  return window->GetSize() - window->GetClientSize() + clientSize;
}

void DrawIcon(wxDC& dc, const wxBitmap& bitmap, int x, int y, int width, int height)
{
  if (!bitmap.IsOk())
    return;
  // The bitmap is clipped to its top left part and not scaled; a requested size beyond the bitmap
  // is cut to the bitmap's own.
  const int w = std::min(width, bitmap.GetWidth());
  const int h = std::min(height, bitmap.GetHeight());
  if (w <= 0 || h <= 0)
    return;
  if (w == bitmap.GetWidth() && h == bitmap.GetHeight())
    dc.DrawBitmap(bitmap, x, y, true);
  else
    dc.DrawBitmap(bitmap.GetSubBitmap(wxRect(0, 0, w, h)), x, y, true);
}

namespace
{
// Integer arithmetic: the exact truncation of 0.59 g + 0.3 r + 0.11 b, so
// white stays 255.
unsigned char Grey(unsigned char red, unsigned char green, unsigned char blue)
{
  // The weights add up to 100, so the result cannot exceed 255. Pure green gives 15045 / 100, so
  // 150.
  return static_cast<unsigned char>((59 * green + 30 * red + 11 * blue) / 100);
}
} // namespace

void ConvertToGreyscale(wxImage& image)
{
  if (!image.IsOk())
    return;
  unsigned char* data = image.GetData();
  const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
  // wxImage keeps alpha in a separate array, so stepping by 3 touches colours only.
  for (long i = 0; i < pixels; ++i, data += 3)
    data[0] = data[1] = data[2] = Grey(data[0], data[1], data[2]);

#if wxUSE_PALETTE
  if (image.HasPalette())
  {
    const wxPalette& palette = image.GetPalette();
    const int count = palette.GetColoursCount();
    // The entries are copied out and made grey, then a new palette replaces the old one.
    std::vector<unsigned char> red(count), green(count), blue(count);
    for (int i = 0; i < count; ++i)
    {
      palette.GetRGB(i, &red[i], &green[i], &blue[i]);
      red[i] = green[i] = blue[i] = Grey(red[i], green[i], blue[i]);
    }
    image.SetPalette(wxPalette(count, red.data(), green.data(), blue.data()));
  }
#endif
}

} // namespace Util
} // namespace UI
} // namespace ArdentaLib
