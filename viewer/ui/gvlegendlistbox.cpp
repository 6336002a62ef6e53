/*
 * Draws a legend's classes as rows of a virtual list and lets the mouse pick a class, run the
 * legend editor or copy the rows as a picture. SetLegend registers the list with the legend for
 * two events, change and destruction; a change comes back through FillLabels, which resets the row
 * count and repaints. The rows hold no data: DrawLegendItem reads values, names and the selected
 * index from the legend at paint time, and MakeLegendPicture runs the same routine on a bitmap. A
 * null m_Legend stands for an empty list.
 */
#include "viewer/ui/gvlegendlistbox.h"

#include "framework/base/resourcemanager.h"
#include "framework/ui/controldrawer.h"
#include "resources/lvresource.h"
#include "viewer/legenddisplay.h"
#include "viewer/ui/legendeditorrunner.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{
constexpr int kMenuCopy = 1;
constexpr int kItemMargin = 4;
// The gap between the radio button, the colour box and the label.
constexpr int kGap = 5;

wxColour ToWx(COLORREF colour)
{
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
} // namespace

GvLegendListBox::GvLegendListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxVListBox(parent, id, pos, size, style)
{
  m_Font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_Font.SetPointSize(8);
  m_UnderlinedFont = m_Font;
  m_UnderlinedFont.SetUnderlined(true);
  // Measured from the window's own font, not from the 8-point m_Font that draws the labels. Row
  // height, radio button and colour box are all sized from this one value.
  m_TextHeight = GetCharHeight();
  SetBackgroundColour(*wxWHITE);

  // Handlers added with Bind run before the base class's event table, and one that does not call
  // Skip ends the handling. That is why OnLeftDown has to call the wxVListBox handler itself.
  Bind(wxEVT_LEFT_DOWN, &GvLegendListBox::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &GvLegendListBox::OnLeftDoubleClick, this);
  Bind(wxEVT_MOTION, &GvLegendListBox::OnMouseMove, this);
  Bind(wxEVT_CONTEXT_MENU, &GvLegendListBox::OnContextMenu, this);
}

GvLegendListBox::~GvLegendListBox()
{
  // Without this the legend would keep a pointer to a destroyed list and call it on its next
  // change.
  StopFollowing();
}

void GvLegendListBox::StopFollowing()
{
  if (!m_Legend)
    return;
  m_Legend->DelObserver(this);
  m_Legend->remove_destroy_notify_callback(this);
  m_Legend = nullptr;
}

// The pointer handed over at registration comes back here as list. Clearing m_Legend also makes a
// later StopFollowing return at once, so the destructor does not try to unregister from a legend
// that is gone.
void* GvLegendListBox::OnLegendDestroyed(void* list)
{
  auto* self = static_cast<GvLegendListBox*>(list);
  // The legend is going: nothing of it may be touched any more.
  self->m_Legend = nullptr;
  self->m_Layer = nullptr;
  self->SetItemCount(0);
  self->Refresh();
  return nullptr;
}

void GvLegendListBox::SetLegend(GvMapLegend* legend, GvLayer* layer, int legendIndex)
{
  // Registering only when the legend differs keeps the list from being added twice as an observer
  // when the same legend is set again.
  if (legend != m_Legend)
  {
    // Must run before m_Legend is overwritten, since it unregisters from the legend that m_Legend
    // still points to.
    StopFollowing();
    if (legend)
    {
      legend->AddObserver(this);
      legend->add_destroy_notify_callback(this, &GvLegendListBox::OnLegendDestroyed);
    }
    m_Legend = legend;
  }
  m_Layer = layer;
  m_LegendIndex = legendIndex;
}

void GvLegendListBox::FillLabels()
{
  SetItemCount(m_Legend ? static_cast<size_t>(m_Legend->GetNClasses()) : 0);
  Refresh();
}

void GvLegendListBox::EnsureSelection()
{
  if (!m_Layer && m_Legend && m_Legend->GetSelectedIndex() < 0)
    m_Legend->SetSelectedIndex(0);
}

wxCoord GvLegendListBox::OnMeasureItem(size_t) const
{
  return GetItemHeight();
}

void GvLegendListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const
{
  // No highlight: the radio button shows the chosen class.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(rect);
}

void GvLegendListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
  DrawLegendItem(dc, rect, static_cast<int>(n));
}

void GvLegendListBox::DrawLegendItem(wxDC& dc, const wxRect& itemRect, int i) const
{
  // The index is checked against the legend and not the row count, because MakeLegendPicture calls
  // this without going through the rows.
  if (!m_Legend || i < 0 || i >= m_Legend->GetNClasses())
    return;
  // The margin of 4 on both sides takes up the 8 that GetItemHeight adds, so r is as high as the
  // text and the box comes out square. With a text height of 16, an item at x 0 has its radio area
  // at 4 to 24, its box at 25 to 40 and its label from 46. A change of kItemMargin needs the same
  // change in GetItemHeight.
  const wxRect r = wxRect(itemRect).Deflate(kItemMargin);
  const int h = m_TextHeight;
  int boxLeft = r.x;
  const int selected = m_Legend->GetSelectedIndex();
  if (selected >= 0)
  {
    const ArdentaLib::UI::Util::CControlDrawer drawer;
    const wxRect radio(r.x, r.y, h + kGap, r.height);
    auto* window = const_cast<GvLegendListBox*>(this);
    if (i == selected)
      drawer.DrawRadioButtonSelected(window, dc, radio);
    else
      drawer.DrawRadioButtonDefault(window, dc, radio);
    boxLeft += h + kGap;
  }

  // The box: outlined with a black pen on white, its inside one pixel within.
  const wxRect box(boxLeft, r.y, h, r.height);
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(box);
  const wxRect inside = wxRect(box).Deflate(1);
  const COLORREF value = m_Legend->GetColorItems()[i];
  // The same item value is read in two ways: as the source of a line width when the value type is
  // not 0, otherwise as a fill colour. A line width of 0 or less leaves the box white.
  if (m_Legend->GetLegendValueType() != 0)
  {
    const int width = LineSampleWidth(value, inside.height);
    if (width > 0)
    {
      wxPen pen(*wxBLACK, width);
      // The default round cap would carry a thick line past its ends and over the box outline.
      pen.SetCap(wxCAP_BUTT);
      dc.SetPen(pen);
      const int y = inside.y + inside.height / 2;
      dc.DrawLine(inside.x, y, inside.x + inside.width, y);
    }
  }
  else
  {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWx(value)));
    dc.DrawRectangle(inside);
  }

  const std::vector<std::string>& names = m_Legend->GetNameItems();
  const LegendLabel label = MakeLegendLabel(i < static_cast<int>(names.size()) ? names[i] : std::string());
  dc.SetFont(label.underlined ? m_UnderlinedFont : m_Font);
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawText(wxString::FromUTF8(label.text), box.GetRight() + 1 + kGap, r.y);
}

wxBitmap GvLegendListBox::MakeLegendPicture() const
{
  if (!m_Legend || m_Legend->GetNClasses() == 0)
    return wxNullBitmap;
  const int classes = m_Legend->GetNClasses();
  const int itemHeight = GetItemHeight();
  wxClientDC screen(const_cast<GvLegendListBox*>(this));
  // The names must be measured in the font they are drawn with, or the picture's width would not
  // fit them.
  screen.SetFont(m_Font);
  int widest = 0;
  for (const std::string& name : m_Legend->GetNameItems())
    widest = std::max(widest, screen.GetTextExtent(wxString::FromUTF8(name)).x);
  // The item heights leave room for what stands before the label. With an item height of 24 and a
  // widest name of 50, a radio legend gets 50 + 72 = 122 pixels, and its label ends at 46 + 50 =
  // 96.
  const int width = widest + (m_Legend->GetSelectedIndex() >= 0 ? 3 : 2) * itemHeight;

  wxBitmap picture(width, classes * itemHeight, 24);
  wxMemoryDC dc(picture);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  for (int i = 0; i < classes; ++i)
    DrawLegendItem(dc, wxRect(0, i * itemHeight, width, itemHeight), i);
  // The bitmap has to be released from the memory DC before others may use it.
  dc.SelectObject(wxNullBitmap);
  return picture;
}

void GvLegendListBox::CopyToClipboard()
{
  const wxBitmap picture = MakeLegendPicture();
  if (!picture.IsOk())
    return;
  // GTK hands bitmaps to other programs as PNG.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  if (!wxTheClipboard->Open())
    return;
  wxTheClipboard->Clear();
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  wxTheClipboard->SetData(new wxBitmapDataObject(picture));
  wxTheClipboard->Close();
}

void GvLegendListBox::OnLeftDown(wxMouseEvent& event)
{
  // The base handler comes first because it turns the click into the selection that GetSelection
  // returns below.
  wxVListBox::OnLeftDown(event);
  if (!m_Legend || m_Legend->GetSelectedIndex() < 0 || GetSelection() == wxNOT_FOUND)
    return;
  // Picking a class tells nobody: the layers draw the same either way.
  m_Legend->SetSelectedIndex(GetSelection());
  // Only the radio column changes, but in two rows, the old choice and the new one, so the strip
  // runs over the full height. With a text height of 16 it is 4 + 16 + 5 = 25 pixels wide.
  RefreshRect(wxRect(0, 0, kItemMargin + m_TextHeight + kGap, GetClientSize().y));
}

// The first click of the pair has already gone through OnLeftDown, so a radio legend has its class
// picked before the editor runs.
void GvLegendListBox::OnLeftDoubleClick(wxMouseEvent&)
{
  if (m_Legend)
    RunLegendEditor(*m_Legend, m_Layer, m_LegendIndex);
}

void GvLegendListBox::OnMouseMove(wxMouseEvent& event)
{
  SetFocus();
  event.Skip();
}

void GvLegendListBox::OnContextMenu(wxContextMenuEvent& event)
{
  std::string text = GvResourceManagerSingleton::Instance().GetString(IDS_LV_MENU_COPY);
  wxMenu menu;
  menu.Append(kMenuCopy, text.empty() ? wxString("Copy") : wxString::FromUTF8(text));
  wxPoint point = event.GetPosition();
  // A menu asked for from the keyboard arrives with wxDefaultPosition. That is a marker and not a
  // point, so it is passed on unconverted.
  point = point == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(point);
  if (GetPopupMenuSelectionFromUser(menu, point) == kMenuCopy)
    CopyToClipboard();
}
