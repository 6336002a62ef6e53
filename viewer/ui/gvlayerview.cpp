/*
 * Shows the layers of a layer window and turns mouse, key, scroll and menu events into zooming,
 * panning or calls on the selected layer. m_Geometry holds the pixel-to-world conversion and the
 * scroll bar state; code that changes it then calls ShowChange, which applies the bars and queues
 * a repaint. DrawView composes the layers in cell units into m_CellPicture, stretches that onto a
 * picture of the client's size and draws the other visible layers over it. Changed world
 * rectangles wait in m_PendingRects for the next composing, so a small edit need not redraw every
 * cell.
 */
#include "viewer/ui/gvlayerview.h"

#include "framework/base/debugoutput.h"
#include "framework/base/resourcemanager.h"
#include "framework/ui/resourcecursor.h"
#include "resources/lvresource.h"
#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvtitletip.h"
#include "viewer/ui/mouseflags.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{
// Menus take ids below 32768: commands above carry this offset, as in the
// program's menus.
constexpr int kMenuIdOffset = 30000;

// 57634 becomes 27634, while an id below 32768 stays as it is. A command can arrive in either
// form, so the constructor binds handlers to both.
int MenuId(int command)
{
  return command >= 32768 ? command - kMenuIdOffset : command;
}

// Commands of the edit and file menus that the view handles.
enum : int
{
  kEditCopy = 57634,
  kEditUndo = 57643,
  kEditRedo = 57644,
  kFilePrint = 57607,
  kFilePrintPreview = 57609,
};

// The Windows virtual-key code of a key, which layers expect; letters,
// digits and the keys below 128 that both share keep their code.
unsigned VirtualKey(int key)
{
  switch (key)
  {
  case WXK_LEFT:
    return 0x25;
  case WXK_UP:
    return 0x26;
  case WXK_RIGHT:
    return 0x27;
  case WXK_DOWN:
    return 0x28;
  case WXK_PAGEUP:
    return 0x21;
  case WXK_PAGEDOWN:
    return 0x22;
  case WXK_END:
    return 0x23;
  case WXK_HOME:
    return 0x24;
  case WXK_INSERT:
    return 0x2D;
  case WXK_DELETE:
    return 0x2E;
  case WXK_SHIFT:
    return 0x10;
  case WXK_CONTROL:
    return 0x11;
  case WXK_ALT:
    return 0x12;
  default:
    // Function keys are consecutive in both numberings, so the distance from F1 carries over: F5
    // gives 0x70 + 4 = 0x74.
    if (key >= WXK_F1 && key <= WXK_F24)
      return 0x70 + static_cast<unsigned>(key - WXK_F1);
    return static_cast<unsigned>(key);
  }
}

// A visible layer that is not part of the cell picture.
bool DrawsAtScreenResolution(GvLayer* layer)
{
  return layer->GetProperty("visible") == "true" && !layer->DrawsInCellUnits();
}

// Sorts the corners, which the conversion may give in either order, and moves each out by one
// pixel so that rounding leaves no stale edge. Corners (10, 40) and (30, 20) give the rectangle
// from (9, 19) to (31, 41), both ends included.
wxRect GrownPixelRect(const WorldRect& world, const Pixel2WorldConv& conv)
{
  const PixelRect pixels = WorldRectToPixelRect(world, conv);
  return wxRect(wxPoint(std::min(pixels.left, pixels.right) - 1, std::min(pixels.top, pixels.bottom) - 1),
                wxPoint(std::max(pixels.left, pixels.right) + 1, std::max(pixels.top, pixels.bottom) + 1));
}

int BarThickness(wxSystemMetric metric, const wxWindow* window)
{
  // The toolkit answers -1 for a metric the platform does not have; the geometry gets 15 pixels
  // then.
  const int thickness = wxSystemSettings::GetMetric(metric, window);
  return thickness > 0 ? thickness : 15;
}
} // namespace

GvLayerView::GvLayerView(wxWindow* parent, wxWindowID id)
    : m_Geometry(BarThickness(wxSYS_HSCROLL_Y, parent), BarThickness(wxSYS_VSCROLL_X, parent))
{
  // The flag is shared by all views, so only the first one made writes the line to the debug
  // output.
  static bool announced = false;
  if (!announced)
  {
    announced = true;
    static const int kHere = 0;
    ArdentaLib::OutputDebugText(ArdentaLib::LibraryLoadLine(&kHere));
  }
  // With this style the toolkit erases no background before a paint, which would flicker; what
  // DrawView draws is all that appears.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // wxWANTS_CHARS lets the arrow keys reach OnKeyDown instead of moving the focus in a dialog. The
  // full repaint on resize is needed because the message and the map are laid out for the whole
  // client area, not just for the strip that a resize uncovers.
  Create(parent, id, wxDefaultPosition, wxDefaultSize,
         wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE);
  m_TitleTip = new GvTitleTip;
  m_TitleTip->Create(this);
  m_TitleTip->Enable(false);
  if (GvLayerWindow* window = GetLayerWindow())
  {
    // The pointer is kept so that the destructor can sign off from the same history without asking
    // for the window again. The history must therefore outlive the view.
    m_History = &window->GetLayerCollection().GetCommandHistory();
    m_History->AddObserver(this);
  }
  m_Geometry.SetUnitConversion();
  ApplyScrollBars();

  Bind(wxEVT_PAINT, &GvLayerView::OnPaint, this);
  Bind(wxEVT_SIZE, &GvLayerView::OnSize, this);
  Bind(wxEVT_SCROLLWIN_TOP, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &GvLayerView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &GvLayerView::OnScroll, this);
  Bind(wxEVT_LEFT_DOWN, &GvLayerView::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &GvLayerView::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &GvLayerView::OnLeftDoubleClick, this);
  Bind(wxEVT_RIGHT_DOWN, &GvLayerView::OnRightDown, this);
  Bind(wxEVT_CONTEXT_MENU, &GvLayerView::OnContextMenu, this);
  Bind(wxEVT_MOTION, &GvLayerView::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &GvLayerView::OnLeave, this);
  Bind(wxEVT_MOUSEWHEEL, &GvLayerView::OnWheel, this);
  Bind(wxEVT_SET_CURSOR, &GvLayerView::OnSetCursor, this);
  Bind(wxEVT_KEY_DOWN, &GvLayerView::OnKeyDown, this);
  Bind(wxEVT_KILL_FOCUS, &GvLayerView::OnKillFocus, this);
  Bind(wxEVT_TIMER, &GvLayerView::OnTimer, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &GvLayerView::OnCaptureLost, this);
  // The whole range of layer commands is bound at its full ids and again at the lowered ids used
  // in menus. Both ranges have the same length; only the start differs.
  for (const int command : {int(ID_FIRST_LAYER_COMMAND), MenuId(ID_FIRST_LAYER_COMMAND)})
    Bind(wxEVT_MENU, &GvLayerView::OnLayerCommand, this, command,
         command + ID_LAST_LAYER_COMMAND - ID_FIRST_LAYER_COMMAND);
  for (const int command : {int(ID_COPY_MAP), int(kEditCopy)})
  {
    Bind(wxEVT_MENU, &GvLayerView::OnCopy, this, command);
    Bind(wxEVT_MENU, &GvLayerView::OnCopy, this, MenuId(command));
  }
  Bind(wxEVT_MENU, &GvLayerView::OnInfo, this, ID_INFO);
  Bind(wxEVT_MENU, &GvLayerView::OnInfo, this, MenuId(ID_INFO));
  Bind(wxEVT_MENU, &GvLayerView::OnUndo, this, kEditUndo);
  Bind(wxEVT_MENU, &GvLayerView::OnUndo, this, MenuId(kEditUndo));
  Bind(wxEVT_MENU, &GvLayerView::OnRedo, this, kEditRedo);
  Bind(wxEVT_MENU, &GvLayerView::OnRedo, this, MenuId(kEditRedo));
  for (const int command : {int(kEditCopy), MenuId(kEditCopy)})
    Bind(wxEVT_UPDATE_UI, &GvLayerView::OnUpdateCopy, this, command);
  for (const int command : {int(kEditUndo), MenuId(kEditUndo), int(kEditRedo), MenuId(kEditRedo)})
    Bind(wxEVT_UPDATE_UI, &GvLayerView::OnUpdateUndoOrRedo, this, command);
  Bind(wxEVT_MENU, &GvLayerView::OnPrint, this, kFilePrint);
  Bind(wxEVT_MENU, &GvLayerView::OnPrint, this, MenuId(kFilePrint));
  Bind(wxEVT_MENU, &GvLayerView::OnPrintPreview, this, kFilePrintPreview);
  Bind(wxEVT_MENU, &GvLayerView::OnPrintPreview, this, MenuId(kFilePrintPreview));
}

GvLayerView::~GvLayerView()
{
  // The history must not call an observer that is gone, and the toolkit demands that a window
  // gives up the mouse capture before it is destroyed.
  if (m_History)
    m_History->RemoveObserver(this);
  if (HasCapture())
    ReleaseMouse();
}

// ---- the window's state ---------------------------------------------------------

WorldRect GvLayerView::MapExtent() const
{
  const GvLayerWindow* window = GetLayerWindow();
  return window ? window->GetWorldRect() : WorldRect{};
}

PixelRect GvLayerView::ClientRect() const
{
  const wxSize size = GetClientSize();
  return PixelRect{0, 0, size.x, size.y};
}

std::vector<GvLayer*> GvLayerView::Layers() const
{
  GvLayerWindow* window = GetLayerWindow();
  return window ? window->GetLayerCollection().GetLayers() : std::vector<GvLayer*>{};
}

// Gives the layer the address of this view's conversion before handing it out, so that pixel
// positions passed to it afterwards are read as this view shows them. Event handlers should get
// the layer here and not directly from the window, or that step is missed.
GvLayer* GvLayerView::SelectedLayer()
{
  const GvLayerWindow* window = GetLayerWindow();
  GvLayer* layer = window ? window->GetSelectedLayer() : nullptr;
  if (layer)
    layer->SetViewConversion(&m_Geometry.GetConversion());
  return layer;
}

int GvLayerView::ToolMode() const
{
  // Modes 0 to 4 are the view's own tools. The 5 given without a window is none of them, so the
  // handlers take their default branch, where the missing layer is checked for.
  const GvLayerWindow* window = GetLayerWindow();
  return window ? window->GetToolMode() : 5;
}

WorldRect GvLayerView::GetVisibleMapRect() const
{
  return m_Geometry.GetVisibleMapRect(MapExtent());
}

// ---- what is shown --------------------------------------------------------------

void GvLayerView::Zoom(int mode, int x, int y)
{
  // Mode 0 zooms in and mode 1 zooms out, as the two zoom tools and the wheel pass it. The point
  // is in client pixels.
  m_Geometry.Zoom(mode, x, y, MapExtent(), ClientRect());
  ShowChange();
}

void GvLayerView::ZoomToWorldRect(const WorldRect& rect)
{
  m_Geometry.ZoomToWorldRect(rect, MapExtent(), ClientRect());
  ShowChange();
}

void GvLayerView::ZoomToPixelRect(int left, int top, int right, int bottom)
{
  m_Geometry.ZoomToPixelRect(left, top, right, bottom, MapExtent(), ClientRect());
  ShowChange();
}

void GvLayerView::CenterOn(double x, double y)
{
  m_Geometry.CenterOn(x, y, MapExtent(), ClientRect());
  ShowChange();
}

void GvLayerView::SetWorldRect(const WorldRect& rect)
{
  m_Geometry.SetWorldRect(rect);
  // Setting the rectangle takes neither the map's extent nor the client size, so the bars are
  // computed in a step of their own before ShowChange applies them.
  m_Geometry.UpdateScrollBars(MapExtent(), ClientRect());
  ShowChange();
}

void GvLayerView::Redraw()
{
  // A full redraw covers whatever the list holds, so the single rectangles are dropped and the
  // cell picture is marked as outdated.
  ClearPendingRects();
  m_CellPicture.MarkStale();
  if (m_Geometry.IsComplete())
  {
    // The map may have changed its extent since the last redraw. The view is brought back onto it
    // first, because the bars are computed from the clamped position.
    m_Geometry.Clamp(MapExtent(), ClientRect());
    m_Geometry.UpdateScrollBars(MapExtent(), ClientRect());
  }
  ShowChange();
}

void GvLayerView::RedrawChanged()
{
  // Without listed cells, or without a picture to draw them into, only a full redraw can show the
  // change.
  if (m_PendingRects.empty() || !m_CellPicture.IsOk())
  {
    Redraw();
    return;
  }
  // The cells on the list are drawn into the cell picture at the next
  // paint; only their pixels need repainting.
  // Those refreshed by an earlier call stay refreshed: each cell of an undo
  // that changes many, one at a time, is refreshed once, not once for every
  // cell after it.
  m_CellPicture.MarkStale();
  // With three rectangles on the list and two already refreshed, the loop starts at index 2 and
  // the count then becomes 3. The minimum keeps the start inside the list.
  for (std::size_t i = std::min(m_RefreshedPending, m_PendingRects.size()); i < m_PendingRects.size(); ++i)
    RefreshRect(GrownPixelRect(m_PendingRects[i], m_Geometry.GetConversion()), false);
  m_RefreshedPending = m_PendingRects.size();
}

// The count must go back to zero together with the list; otherwise the next rectangles would pass
// for refreshed and their pixels would stay as they were.
void GvLayerView::ClearPendingRects()
{
  m_PendingRects.clear();
  m_RefreshedPending = 0;
}

void GvLayerView::InvalidateWorldRect(const WorldRect& rect, int defer)
{
  // A nonzero defer only puts the rectangle on the list, where a later RedrawChanged or paint
  // picks it up. With zero, the pixels of all waiting rectangles are queued for repainting at
  // once, including those deferred by earlier calls.
  m_PendingRects.push_back(rect);
  if (defer)
    return;
  for (const WorldRect& pending : m_PendingRects)
    RefreshRect(GrownPixelRect(pending, m_Geometry.GetConversion()), false);
  ClearPendingRects();
}

// The last step after every change of the geometry. Refresh only queues a paint, so several
// changes within one event cost a single repaint.
void GvLayerView::ShowChange()
{
  ApplyScrollBars();
  Refresh(false);
  RepaintOverview();
}

void GvLayerView::ApplyScrollBars()
{
  const GvScrollBar& horizontal = m_Geometry.GetHorizontalBar();
  const GvScrollBar& vertical = m_Geometry.GetVerticalBar();
  // A range that the page covers hides the bar.
  if (horizontal.shown)
    SetScrollbar(wxHORIZONTAL, horizontal.position, horizontal.page, horizontal.range);
  else
    SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  if (vertical.shown)
    SetScrollbar(wxVERTICAL, vertical.position, vertical.page, vertical.range);
  else
    SetScrollbar(wxVERTICAL, 0, 0, 0);
}

void GvLayerView::RepaintOverview()
{
  if (m_OverviewControl)
    m_OverviewControl->Refresh(false);
}

void GvLayerView::HideTitleTip()
{
  if (m_TitleTip && m_TitleTip->IsShown())
    m_TitleTip->Hide();
}

void GvLayerView::OnInitialUpdate()
{
  m_Geometry.SetUnitConversion();
}

void GvLayerView::OnUpdate()
{
  if (GvLayerWindow* window = GetLayerWindow())
    window->RefreshBars();
  Redraw();
}

// ---- drawing --------------------------------------------------------------------

void GvLayerView::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  OnDraw(dc);
}

void GvLayerView::OnDraw(wxDC& dc)
{
  DrawView(dc, false);
}

void GvLayerView::DrawForPrint(wxDC& dc)
{
  DrawView(dc, true);
}

// Draws nothing until the geometry is complete and the window has an area, and a message text
// replaces the map altogether. onPage decides where the picture is kept and whether the layers at
// screen resolution go into it or onto the device itself.
void GvLayerView::DrawView(wxDC& dc, bool onPage)
{
  if (!m_Geometry.IsComplete())
    return;
  const wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0)
    return;
  if (!m_MessageText.empty())
  {
    DrawMessage(dc, size);
    return;
  }

  // A page gets a picture of its own: the back buffer stays as the last
  // paint left it, for the clipboard.
  GvCairoImage pagePicture;
  GvCairoImage& picture = onPage ? pagePicture : m_BackBuffer;
  // Paints at an unchanged client size reuse the picture's memory. When a new picture cannot be
  // made, the device is left as it was.
  if ((picture.Width() != size.x || picture.Height() != size.y) && !picture.Create(size.x, size.y))
    return;
  const std::vector<GvLayer*> layers = Layers();
  DrawCellLayers(picture, layers);
  if (onPage)
  {
    // The other layers draw on the page itself, where their lines stay
    // lines at the page's resolution.
    picture.DrawOn(dc, 0, 0);
    DrawScreenLayers(dc, layers);
  }
  else
  {
    // A device context on the picture is made only if some layer needs it. It lives no longer than
    // this statement, so its drawing has ended before DrawOn copies the picture.
    if (std::any_of(layers.begin(), layers.end(), DrawsAtScreenResolution))
      if (std::unique_ptr<wxGCDC> back = picture.MakeDC())
        DrawScreenLayers(*back, layers);
    picture.DrawOn(dc, 0, 0);
  }
  // Drawn on the device after the picture, so that neither the marker nor the band gets into the
  // back buffer, from which the clipboard copy is taken.
  DrawMarkerAndBand(dc);
}

void GvLayerView::DrawMarkerAndBand(wxDC& dc)
{
  if (m_Marker)
  {
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(5, 5, 20, 20);
  }
  if (m_Banding)
  {
    // The constructor orders the two corners, so the band can be dragged in any direction.
    const wxRect band(m_BandStart, m_BandEnd);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // A white outline under black dashes stays visible on light and on dark maps.
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(band);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SHORT_DASH));
    dc.DrawRectangle(band);
  }
}

void GvLayerView::DrawMessage(wxDC& dc, const wxSize& size)
{
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(*wxBLACK);
  const wxString text = wxString::FromUTF8(m_MessageText);
  const wxSize extent = dc.GetTextExtent(text);
  dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
  if (!m_MessageBitmap.IsOk())
    return;
  const int width = m_MessageBitmap.GetWidth();
  // The bitmap may take the middle half of the width. In a client 800 pixels wide the quarter is
  // 200 and the room 400: a bitmap 300 wide is drawn unscaled at x = 250, while one of 600 by 300
  // is scaled to 400 by 200 and drawn at x = 200.
  const int quarter = size.x / 4;
  if (width < size.x - 2 * quarter)
    dc.DrawBitmap(m_MessageBitmap, size.x / 2 - width / 2, 50, false);
  else if (width > 0)
  {
    const int scaledWidth = size.x - 2 * quarter;
    const int scaledHeight = m_MessageBitmap.GetHeight() * scaledWidth / width;
    // A very wide, flat bitmap can come out with height zero, which cannot be scaled to.
    if (scaledHeight > 0)
      dc.DrawBitmap(wxBitmap(m_MessageBitmap.ConvertToImage().Scale(scaledWidth, scaledHeight, wxIMAGE_QUALITY_HIGH)),
                    quarter, 50, false);
  }
}

void GvLayerView::DrawCellLayers(GvCairoImage& image, const std::vector<GvLayer*>& layers)
{
  // Without a cell picture the image is filled white, which also wipes the previous frame out of a
  // reused back buffer.
  if (ComposeCellPicture(layers))
    m_CellPicture.StretchOnto(image, m_Geometry.GetConversion());
  else
    image.Fill(kCairoWhite);
}

void GvLayerView::DrawScreenLayers(wxDC& dc, const std::vector<GvLayer*>& layers)
{
  // The last layer first, so that the first ends on top.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
  {
    if (!DrawsAtScreenResolution(*it))
      continue;
    (*it)->SetViewConversion(&m_Geometry.GetConversion());
    (*it)->Draw(dc);
  }
}

// Brings the cell picture up to date with the layers and the pending rectangles and answers
// whether there is one to show. The note is passed on before the outcome is looked at, so one left
// by a failed attempt reaches the status bar as well.
bool GvLayerView::ComposeCellPicture(const std::vector<GvLayer*>& layers)
{
  const GvCellPicture::Composed composed = m_CellPicture.Compose(layers, m_Geometry.GetConversion(), m_PendingRects);
  ShowStatusNote(m_CellPicture.TakeNote());
  switch (composed)
  {
  case GvCellPicture::Composed::None:
    ClearPendingRects();
    return false;
  // The list is kept after a failure, so the next attempt still knows which cells changed.
  case GvCellPicture::Composed::Failed:
    return false;
  case GvCellPicture::Composed::Current:
    return true;
  // The pending cells are now in the picture and leave the list. The overview is repainted only
  // here, since an unchanged picture gives it nothing new to show.
  case GvCellPicture::Composed::Drawn:
    ClearPendingRects();
    RepaintOverview();
    return true;
  }
  return false;
}

void GvLayerView::ShowStatusNote(const std::string& note)
{
  // The message pane of the status bar of the frame the view is in (the
  // program's main frame); none in a frame without one.
  auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
  if (!note.empty() && frame && frame->GetStatusBar())
    frame->SetStatusText(wxString::FromUTF8(note), 0);
}

GvRgbPicture GvLayerView::CellPicture()
{
  // Composed here, so the caller gets the current state even if nothing was painted since the last
  // change; without a cell picture the result is empty.
  if (!ComposeCellPicture(Layers()))
    return GvRgbPicture();
  return m_CellPicture.Rgb();
}

void GvLayerView::DrawCellImage(wxDC& dc, const wxRect& dest)
{
  // Draws the picture as it was last composed and does not update it first, unlike CellPicture.
  m_CellPicture.DrawScaled(dc, dest);
}

// ---- the clipboard, the context menu and the info tip ---------------------------

bool GvLayerView::CanCopy() const
{
  return !WorldRectToPixelRect(GetVisibleMapRect(), m_Geometry.GetConversion()).IsEmpty();
}

void GvLayerView::CopyToClipboard()
{
  if (!CanCopy())
    return;
  const PixelRect pixels = WorldRectToPixelRect(GetVisibleMapRect(), m_Geometry.GetConversion());
  // The back buffer as the last paint left it; drawn first when the view
  // was never painted.
  const wxSize size = GetClientSize();
  if (m_BackBuffer.Width() != size.x || m_BackBuffer.Height() != size.y)
  {
    // The scratch bitmap only gives OnDraw a device to draw on; what is wanted is the back buffer
    // that DrawView fills on the way. Its sides are at least 1 because a bitmap cannot be empty.
    wxBitmap scratch(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(scratch);
    OnDraw(dc);
  }
  // The pixel rectangle ends before right and bottom, while a wxRect made from two points includes
  // both. A left of 10 and a right of 50 therefore copy columns 10 to 49, 40 in all.
  const wxImage image =
    m_BackBuffer.ToImage(wxRect(wxPoint(pixels.left, pixels.top), wxPoint(pixels.right - 1, pixels.bottom - 1)));
  if (!image.IsOk())
    return;
  // The toolkit hands bitmaps to other programs as PNG.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxClipboard* clipboard = wxTheClipboard;
  if (!clipboard->Open())
    return;
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  clipboard->SetData(new wxBitmapDataObject(wxBitmap(image, 24)));
  clipboard->Close();
}

void GvLayerView::AppendStandardMenuItems(int x, int y)
{
  // The point is remembered because the info command arrives later without a position; OnInfo
  // reads it back from here.
  LastContextMenuPoint() = ContextMenuPoint{x, y};
  std::vector<ContextMenuItem>& items = ContextMenuItems();
  // A separator is needed only when the layer has put items of its own on the list before.
  if (!items.empty())
    items.push_back(ContextMenuItem{"GV_SEPARATOR", 0});
  const GvResourceManager& resources = GvResourceManagerSingleton::Instance();
  items.push_back(ContextMenuItem{resources.GetString(IDS_LV_MENU_INFO), ID_INFO});
  items.push_back(ContextMenuItem{resources.GetString(IDS_LV_MENU_COPY), ID_COPY_MAP});
  AppendWindowMenuItems(items);
}

std::unique_ptr<wxMenu> GvLayerView::BuildContextMenu()
{
  auto menu = std::make_unique<wxMenu>();
  for (const ContextMenuItem& item : ContextMenuItems())
  {
    // The list has no item kind: this exact text stands for a separator, and its id is ignored.
    if (item.text == "GV_SEPARATOR")
      menu->AppendSeparator();
    else
      menu->Append(MenuId(item.id), wxString::FromUTF8(item.text));
  }
  return menu;
}

void GvLayerView::ShowContextMenu(int x, int y)
{
  std::unique_ptr<wxMenu> menu = BuildContextMenu();
  // The list is shared and outlives the menu. It is emptied before the popup, which runs until the
  // menu closes, so that these items do not turn up again in the next menu.
  ContextMenuItems().clear();
  if (menu->GetMenuItemCount() > 0)
    PopupContextMenu(*menu, wxPoint(x, y));
}

void GvLayerView::PopupContextMenu(wxMenu& menu, const wxPoint& point)
{
  PopupMenu(&menu, point);
}

void GvLayerView::ShowInfoTip(int x, int y)
{
  GvLayerWindow* window = GetLayerWindow();
  const std::vector<GvLayer*> layers = Layers();
  if (!window || layers.empty())
    return;
  const Pixel2WorldConv& conv = m_Geometry.GetConversion();
  const double worldX = conv.PixelToWorldX(x);
  const double worldY = conv.PixelToWorldY(y);
  // A listener that answers true has dealt with the request itself, and the view's own tip is left
  // out.
  if (window->SignalInfoRequest.emit(worldX, worldY))
    return;
  // The text is gathered from all layers, not just the selected one, so each of them needs this
  // view's conversion first.
  for (GvLayer* layer : layers)
    layer->SetViewConversion(&conv);
  const wxPoint screen = ClientToScreen(wxPoint(x, y));
  m_TitleTip->Show(InfoTipText(layers, worldX, worldY), screen.x, screen.y);
}

// ---- history observer -----------------------------------------------------------

void GvLayerView::OnCommandStart()
{
  // Busy cursors nest, so each start needs exactly one matching end, which OnCommandEnd supplies.
  wxBeginBusyCursor();
}

void GvLayerView::OnCommandEnd()
{
  wxEndBusyCursor();
}

// ---- events ---------------------------------------------------------------------

void GvLayerView::OnSize(wxSizeEvent& event)
{
  event.Skip();
  HideTitleTip();
  const wxSize size = GetClientSize();
  if (!m_Geometry.Resize(size.x, size.y, MapExtent()))
    return;
  ShowChange();
}

void GvLayerView::OnScroll(wxScrollWinEvent& event)
{
  const wxEventType type = event.GetEventType();
  const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
  // Dragging and releasing the thumb need no branch below, as they are already a track to the
  // event's position. Top and bottom are expressed as tracks too, to 0 and to the end of the bar's
  // range.
  GvScrollCode code = GvScrollCode::TRACK;
  int position = event.GetPosition();
  if (type == wxEVT_SCROLLWIN_LINEUP)
    code = GvScrollCode::LINE_UP;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN)
    code = GvScrollCode::LINE_DOWN;
  else if (type == wxEVT_SCROLLWIN_PAGEUP)
    code = GvScrollCode::PAGE_UP;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
    code = GvScrollCode::PAGE_DOWN;
  else if (type == wxEVT_SCROLLWIN_TOP)
    position = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    position = (horizontal ? m_Geometry.GetHorizontalBar() : m_Geometry.GetVerticalBar()).range;
  m_Geometry.Scroll(horizontal, code, position, MapExtent(), ClientRect());
  ShowChange();
}

void GvLayerView::OnLeftDown(wxMouseEvent& event)
{
  event.Skip();
  HideTitleTip();
  const wxPoint point = event.GetPosition();
  if (!Layers().empty())
  {
    // Mode 0 shows the info tip, 1 and 2 zoom in and out at the point, 3 starts panning and 4
    // starts a rubber band. Any other mode passes the click to the selected layer.
    switch (ToolMode())
    {
    case 0:
      ShowInfoTip(point.x, point.y);
      break;
    case 1:
      Zoom(0, point.x, point.y);
      break;
    case 2:
      Zoom(1, point.x, point.y);
      break;
    case 3:
      m_Panning = true;
      SetCursor(ResourceCursor(IDC_LV_PANNING));
      // With the capture, the release of the button reaches the view even outside its window, so
      // the drag is not left hanging.
      if (!HasCapture())
        CaptureMouse();
      break;
    case 4:
      m_Banding = true;
      m_BandStart = m_BandEnd = point;
      if (!HasCapture())
        CaptureMouse();
      break;
    default:
      if (GvLayer* layer = SelectedLayer())
        layer->OnLButtonDown(GvMouseFlagsOf(event), point.x, point.y);
      break;
    }
  }
  // Panning measures its first step from this point, and a context menu asked for by keyboard
  // opens at it.
  m_LastMouse = point;
}

void GvLayerView::OnLeftUp(wxMouseEvent& event)
{
  event.Skip();
  if (Layers().empty())
    return;
  const wxPoint point = event.GetPosition();
  const int mode = ToolMode();
  if (mode == 4 && m_Banding)
  {
    // The band ends before the repaint is queued, so the next paint no longer draws it.
    m_Banding = false;
    if (HasCapture())
      ReleaseMouse();
    m_BandEnd = point;
    Refresh(false);
    // A plain click, or a drag straight along one axis, leaves a band without an area, and there
    // is nothing to zoom to.
    if (m_BandStart.x != m_BandEnd.x && m_BandStart.y != m_BandEnd.y)
    {
      ZoomToPixelRect(m_BandStart.x, m_BandStart.y, m_BandEnd.x, m_BandEnd.y);
      if (GvLayer* layer = SelectedLayer())
        layer->OnLButtonUp(GvMouseFlagsOf(event), m_BandEnd.x, m_BandEnd.y);
    }
    return;
  }
  if (mode == 3)
  {
    m_Panning = false;
    SetCursor(ResourceCursor(IDC_LV_PAN));
    if (HasCapture())
      ReleaseMouse();
    return;
  }
  if (GvLayer* layer = SelectedLayer())
    layer->OnLButtonUp(GvMouseFlagsOf(event), point.x, point.y);
}

void GvLayerView::OnLeftDoubleClick(wxMouseEvent& event)
{
  event.Skip();
  const int mode = ToolMode();
  // The zoom, pan and band tools ignore double clicks; mode 0 lets them through to the layer.
  if (Layers().empty() || (mode >= 1 && mode <= 4))
    return;
  if (GvLayer* layer = SelectedLayer())
    layer->OnLButtonDblClk(GvMouseFlagsOf(event), event.GetX(), event.GetY());
}

void GvLayerView::OnRightDown(wxMouseEvent& event)
{
  HideTitleTip();
  const int mode = ToolMode();
  if (mode == GvLayerWindow::TOOL_PAN)
  {
    // Panning takes the left button only: the right one still asks for
    // the context menu, but the layer, which would edit, is not told.
    event.Skip();
    return;
  }
  if (mode >= 1 && mode <= 4)
    return; // handled: no context menu either
  if (GvLayer* layer = SelectedLayer())
    layer->OnRButtonDown(GvMouseFlagsOf(event), event.GetX(), event.GetY());
  if (!ContextMenuItems().empty())
    ShowContextMenu(event.GetX(), event.GetY());
  event.Skip(); // the toolkit then asks for the context menu
}

void GvLayerView::OnContextMenu(wxContextMenuEvent& event)
{
  const int mode = ToolMode();
  if (mode >= 1 && mode <= 4 && mode != GvLayerWindow::TOOL_PAN)
    return;
  wxPoint point = event.GetPosition();
  // A menu asked for by keyboard carries no position, so the last mouse point is used, which is
  // already in client pixels. A real position is in screen pixels and has to be converted.
  point = point == wxDefaultPosition ? m_LastMouse : ScreenToClient(point);
  // The layer fills the shared list first, so its items stand above the separator and the standard
  // ones.
  if (GvLayer* layer = SelectedLayer())
    layer->GetContextMenuItems(point.x, point.y);
  AppendStandardMenuItems(point.x, point.y);
  ShowContextMenu(point.x, point.y);
}

void GvLayerView::OnMotion(wxMouseEvent& event)
{
  event.Skip();
  // The focus follows the mouse, so that the arrow keys and shortcuts work without a click into
  // the view.
  if (FindFocus() != this)
    SetFocus();
  // The first motion after OnLeave counts as entering the view; the flag keeps later motions from
  // reporting it again.
  if (!m_Tracking)
  {
    m_Tracking = true;
    SignalViewEntered.emit();
  }
  const wxPoint point = event.GetPosition();
  const Pixel2WorldConv& conv = m_Geometry.GetConversion();
  const WorldRect map = MapExtent();
  const double worldX = conv.PixelToWorldX(point.x);
  const double worldY = conv.PixelToWorldY(point.y);
  // The edges belong to the map. The signals below go out only when the mouse crosses them, not at
  // every motion.
  const bool overMap = worldX >= map.xMin && worldX <= map.xMax && worldY >= map.yMin && worldY <= map.yMax;
  if (m_OverMap && !overMap)
  {
    m_OverMap = false;
    SignalMapLeft.emit();
  }
  else if (!m_OverMap && overMap)
  {
    m_OverMap = true;
    SignalMapEntered.emit();
  }

  // While the mouse is captured, motions from outside the client area arrive too; a band or a pan
  // stands still until the mouse is back inside.
  if (Layers().empty() || !wxRect(GetClientSize()).Contains(point))
    return;
  const int mode = ToolMode();
  if (mode == 4 && m_Banding)
  {
    m_BandEnd = point;
    Refresh(false);
  }
  else if (mode == 3)
  {
    if (m_Panning)
    {
      // The step is the old point minus the new one, since the visible part moves against the
      // hand: dragging from x = 100 to x = 90 pans by 10. The last point then moves along, so each
      // motion adds only its own distance.
      m_Geometry.Pan(m_LastMouse.x - point.x, m_LastMouse.y - point.y, map, ClientRect());
      ShowChange();
    }
    m_LastMouse = point;
  }
  else if (GvLayer* layer = SelectedLayer())
    layer->OnMouseMove(GvMouseFlagsOf(event), point.x, point.y);
}

void GvLayerView::OnLeave(wxMouseEvent& event)
{
  event.Skip();
  // Sent even if the mouse had left the map before, so listeners must bear a second report in a
  // row. Clearing both flags makes the next motion report the entry again.
  SignalMapLeft.emit();
  SignalViewLeft.emit();
  m_Tracking = false;
  m_OverMap = false;
}

void GvLayerView::OnWheel(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  // One event is one zoom step, however far the wheel was turned; turning it towards the user
  // zooms out.
  Zoom(event.GetWheelRotation() < 0 ? 1 : 0, point.x, point.y);
}

void GvLayerView::OnSetCursor(wxSetCursorEvent& event)
{
  const wxPoint point(event.GetX(), event.GetY());
  if (Layers().empty() || !wxRect(GetClientSize()).Contains(point))
  {
    event.SetCursor(*wxSTANDARD_CURSOR);
    return;
  }
  switch (ToolMode())
  {
  case 1:
    event.SetCursor(ResourceCursor(IDC_LV_ZOOM_IN));
    return;
  case 2:
    event.SetCursor(ResourceCursor(IDC_LV_ZOOM_OUT));
    return;
  case 3:
    event.SetCursor(ResourceCursor(m_Panning ? IDC_LV_PANNING : IDC_LV_PAN));
    return;
  case 4:
    event.SetCursor(ResourceCursor(IDC_LV_ZOOM_RECT));
    return;
  default:
    break;
  }
  GvLayer* layer = SelectedLayer();
  if (!layer)
  {
    event.SetCursor(*wxSTANDARD_CURSOR);
    return;
  }
  const Pixel2WorldConv& conv = m_Geometry.GetConversion();
  const GvLayer::EditPermission& permission = layer->GetEditPermission();
  // A layer without a permission function may be edited everywhere. With one, the layer's own
  // cursor appears only where editing is allowed at the mouse position.
  if (permission && !permission(conv.PixelToWorldX(point.x), conv.PixelToWorldY(point.y)))
  {
    event.SetCursor(*wxSTANDARD_CURSOR);
    return;
  }
  const GvLayerCursor cursor = layer->GetCursor();
  event.SetCursor(cursor.kind == GvLayerCursor::RESOURCE && cursor.resource ? CursorOf(cursor.resource)
                                                                            : *wxSTANDARD_CURSOR);
}

void GvLayerView::OnKeyDown(wxKeyEvent& event)
{
  const int key = event.GetKeyCode();
  GvLayerWindow* window = GetLayerWindow();
  // Keys handled in the two branches return at once. The rest, such as an arrow key with Shift or
  // Ctrl with another letter, goes on to the selected layer at the end.
  if (event.ControlDown())
  {
    switch (key)
    {
    case WXK_UP:
      if (window)
        window->Zoom(0, 0, 0);
      return;
    case WXK_DOWN:
      if (window)
        window->Zoom(1, 0, 0);
      return;
    case 'C':
      CopyToClipboard();
      return;
    case 'Y':
      UndoOrRedo(true);
      return;
    case 'Z':
      UndoOrRedo(false);
      return;
    default:
      break;
    }
  }
  else if (!event.ShiftDown() && !event.AltDown())
  {
    const PixelRect client = ClientRect();
    switch (key)
    {
    case WXK_LEFT:
      // The scroll codes serve both directions: for the horizontal bar LINE_UP is a step to the
      // left. The position 0 has no meaning for a line step.
      m_Geometry.Scroll(true, GvScrollCode::LINE_UP, 0, MapExtent(), client);
      ShowChange();
      return;
    case WXK_RIGHT:
      m_Geometry.Scroll(true, GvScrollCode::LINE_DOWN, 0, MapExtent(), client);
      ShowChange();
      return;
    case WXK_UP:
      m_Geometry.Scroll(false, GvScrollCode::LINE_UP, 0, MapExtent(), client);
      ShowChange();
      return;
    case WXK_DOWN:
      m_Geometry.Scroll(false, GvScrollCode::LINE_DOWN, 0, MapExtent(), client);
      ShowChange();
      return;
    default:
      break;
    }
  }
  if (GvLayer* layer = SelectedLayer())
    layer->OnKeyDown(VirtualKey(key), 1, 0);
}

void GvLayerView::OnKillFocus(wxFocusEvent& event)
{
  event.Skip();
  const wxWindow* next = event.GetWindow();
  // The tip can take the focus itself when it is shown; hiding it then would close it at once.
  if (next != m_TitleTip && next != this)
    HideTitleTip();
}

void GvLayerView::OnTimer(wxTimerEvent&)
{
  m_Marker = !m_Marker;
  // The area covers the marker, a square of 20 pixels at (5, 5), so nothing else is repainted for
  // the blinking.
  RefreshRect(wxRect(0, 0, 30, 30), false);
}

void GvLayerView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
  // The capture is already gone here and must not be released again. The gesture is dropped
  // without a zoom, and the repaint removes the band.
  m_Panning = false;
  m_Banding = false;
  Refresh(false);
}

void GvLayerView::OnLayerCommand(wxCommandEvent& event)
{
  int command = event.GetId();
  // An id from a menu was lowered by MenuId; adding the offset gives back the number that the
  // layer's commands are defined with.
  if (command < ID_FIRST_LAYER_COMMAND)
    command += kMenuIdOffset;
  if (GvLayer* layer = SelectedLayer())
    layer->OnCommand(command);
}

void GvLayerView::OnCopy(wxCommandEvent&)
{
  CopyToClipboard();
}

void GvLayerView::OnInfo(wxCommandEvent&)
{
  const ContextMenuPoint point = LastContextMenuPoint();
  ShowInfoTip(point.x, point.y);
}

void GvLayerView::OnUndo(wxCommandEvent&)
{
  UndoOrRedo(false);
}

void GvLayerView::OnRedo(wxCommandEvent&)
{
  UndoOrRedo(true);
}

void GvLayerView::OnUpdateCopy(wxUpdateUIEvent& event)
{
  event.Enable(CanCopy());
}

void GvLayerView::OnUpdateUndoOrRedo(wxUpdateUIEvent& event)
{
  GvLayerWindow* window = GetLayerWindow();
  // Undo and redo share this handler, each with two ids, so the id tells which of them is asked
  // about.
  const bool redo = event.GetId() == kEditRedo || event.GetId() == MenuId(kEditRedo);
  const GvCommandHistory* history = window ? &window->GetLayerCollection().GetCommandHistory() : nullptr;
  event.Enable(history && (redo ? history->CanRedo() : history->CanUndo()));
}

void GvLayerView::UndoOrRedo(bool redo)
{
  GvLayerWindow* window = GetLayerWindow();
  if (!window)
    return;
  GvCommandHistory& history = window->GetLayerCollection().GetCommandHistory();
  const int position = history.GetPosition();
  if (redo)
    history.Redo();
  else
    history.Undo();
  // An unchanged position means there was nothing to undo or redo, and the full redraw is spared.
  if (history.GetPosition() != position)
    Redraw();
}

void GvLayerView::OnPrint(wxCommandEvent&)
{
  Print();
}

void GvLayerView::OnPrintPreview(wxCommandEvent&)
{
  PrintPreview();
}

wxCursor GvLayerView::ResourceCursor(unsigned id)
{
  return CursorOf(GvResourceManagerSingleton::Instance().GetCursor(static_cast<unsigned short>(id)));
}

// Makes each cursor once and keeps it under the address of its resource, because the toolkit asks
// for the cursor again and again while the mouse moves. A resource that gives no valid cursor is
// stored as the standard one, so the attempt is not repeated.
wxCursor GvLayerView::CursorOf(const ArdentaCursorResource* resource)
{
  auto found = m_Cursors.find(resource);
  if (found == m_Cursors.end())
  {
    const wxCursor cursor = ArdentaLib::UI::MakeCursor(resource);
    found = m_Cursors.emplace(resource, cursor.IsOk() ? cursor : *wxSTANDARD_CURSOR).first;
  }
  return found->second;
}
