/*
 * Shows a scaled picture with clickable areas, highlighting by inversion. The setters record the
 * picture, factor or alpha choice and discard the cached scaled bitmap, which the next paint
 * rebuilds through ScaledPicture. Mouse moves update the highlight and clicks emit the signals of
 * the areas hit, both using the areas' scaled rectangles. Set the factor before adding named
 * areas, because their rectangles are scaled as they are added.
 */
#include "framework/ui/gvsystemdiagramctrl.h"

#include "framework/ui/invertedrect.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace ArdentaLib
{
namespace UI
{

namespace
{
wxRect ToWx(const DiagramRect& rect)
{
  return wxRect(rect.left, rect.top, rect.Width(), rect.Height());
}
} // namespace

GvSystemDiagramCtrl::GvSystemDiagramCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)
{
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &GvSystemDiagramCtrl::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &GvSystemDiagramCtrl::OnEraseBackground, this);
  Bind(wxEVT_MOTION, &GvSystemDiagramCtrl::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &GvSystemDiagramCtrl::OnLeftDown, this);
}

GvSystemDiagramCtrl::~GvSystemDiagramCtrl() = default;

void GvSystemDiagramCtrl::SetBackgroundBitmap(wxBitmap* bitmap)
{
  // The pointer is kept and read again when the scaled copy is rebuilt, so the bitmap must stay
  // alive while it is set here.
  m_Bitmap = bitmap;
  m_PictureWidth = bitmap && bitmap->IsOk() ? bitmap->GetWidth() : 0;
  m_PictureHeight = bitmap && bitmap->IsOk() ? bitmap->GetHeight() : 0;
  CalculateScaledSize();
}

void GvSystemDiagramCtrl::SetBackgroundImage(wxImage* image)
{
  m_Image = image;
  // A bitmap takes precedence over an image, here for the size and in ScaledPicture for the
  // pixels, so the image's size counts only without one.
  if (!m_Bitmap)
  {
    m_PictureWidth = image && image->IsOk() ? image->GetWidth() : 0;
    m_PictureHeight = image && image->IsOk() ? image->GetHeight() : 0;
  }
  CalculateScaledSize();
}

void GvSystemDiagramCtrl::SetScalingFactor(double factor)
{
  m_Factor = factor;
  CalculateScaledSize();
}

void GvSystemDiagramCtrl::SetHasAlpha(bool hasAlpha)
{
  m_HasAlpha = hasAlpha;
  // An empty bitmap marks the cache as stale; the alpha choice is applied while it is rebuilt.
  m_Scaled = wxBitmap();
  Refresh();
}

void GvSystemDiagramCtrl::CalculateScaledSize()
{
  m_ScaledWidth = ScaledLength(m_PictureWidth, m_Factor);
  m_ScaledHeight = ScaledLength(m_PictureHeight, m_Factor);
  m_Scaled = wxBitmap();
  Refresh();
}

GvSystemDiagramCtrl::MBBArea* GvSystemDiagramCtrl::AddHotArea()
{
  // Each area is its own heap object, so the returned pointer stays valid when the vector grows.
  // The control keeps ownership.
  m_Areas.push_back(std::make_unique<MBBArea>());
  m_Areas.back()->owner = this;
  return m_Areas.back().get();
}

GvSystemDiagramCtrl::MBBArea* GvSystemDiagramCtrl::AddHotArea(const wxString& name, int left, int top, int right,
                                                              int bottom, const sigc::slot<void>& slot)
{
  MBBArea* area = AddHotArea();
  area->name = name;
  area->pictureRect = {left, top, right, bottom};
  // Uses the factor in force at this call.
  area->scaledRect = ScaleRect(area->pictureRect, m_Factor);
  area->clicked.connect(slot);
  return area;
}

std::vector<DiagramRect> GvSystemDiagramCtrl::ScaledRects() const
{
  std::vector<DiagramRect> rects;
  rects.reserve(m_Areas.size());
  // The order matches m_Areas, since OnLeftDown uses positions in this list as indices into
  // m_Areas.
  for (const auto& area : m_Areas)
    rects.push_back(area->scaledRect);
  return rects;
}

const wxBitmap& GvSystemDiagramCtrl::ScaledPicture()
{
  // Returns the cached bitmap, or an invalid one when there is no area to fill; callers must check
  // IsOk.
  if (m_Scaled.IsOk() || m_ScaledWidth <= 0 || m_ScaledHeight <= 0)
    return m_Scaled;
  wxImage image;
  if (m_Bitmap && m_Bitmap->IsOk())
    image = m_Bitmap->ConvertToImage();
  else if (m_Image && m_Image->IsOk())
    image = *m_Image;
  if (!image.IsOk())
    return m_Scaled;
  // wxImage copies its shared data before a change, so dropping the alpha or rescaling here leaves
  // the host's image as it was.
  if (!m_HasAlpha && image.HasAlpha())
    image.ClearAlpha();
  if (image.GetWidth() != m_ScaledWidth || image.GetHeight() != m_ScaledHeight)
    image.Rescale(m_ScaledWidth, m_ScaledHeight, wxIMAGE_QUALITY_NORMAL);
  m_Scaled = wxBitmap(image);
  return m_Scaled;
}

void GvSystemDiagramCtrl::Draw(wxDC& dc)
{
  const wxBitmap& picture = ScaledPicture();
  if (!picture.IsOk())
    return;
  // The picture blended over the background, in a bitmap, so that the
  // highlight can be inverted from what was drawn.
  wxBitmap buffer(m_ScaledWidth, m_ScaledHeight, 24);
  {
    // The inner block ends the memory DC and so releases the bitmap, which must not be selected
    // into a DC when it is drawn below.
    wxMemoryDC memory(buffer);
    memory.SetBackground(wxBrush(GetBackgroundColour()));
    memory.Clear();
    memory.DrawBitmap(picture, 0, 0, true);
  }
  dc.DrawBitmap(buffer, 0, 0, false);
  DrawInvertedRect(dc, buffer, ToWx(GetHighlight()));
}

void GvSystemDiagramCtrl::OnPaint(wxPaintEvent&)
{
  // Created even when there is nothing to draw, because a paint handler must make a wxPaintDC; on
  // Windows the area would otherwise stay invalid and paint events would keep coming.
  wxPaintDC dc(this);
  if (!m_Bitmap && !m_Image)
    return;
  Draw(dc);
  // The window fits itself to its optimal size; the comparison stops the resizing and repainting
  // once the sizes agree.
  if (GetClientSize() != GetOptimalSize())
    SetClientSize(GetOptimalSize());
}

void GvSystemDiagramCtrl::OnEraseBackground(wxEraseEvent&)
{
  // The paint covers the picture; erasing first would only flicker.
}

void GvSystemDiagramCtrl::OnMouseMove(wxMouseEvent& event)
{
  // Only the rectangles returned by the highlight's move are repainted, so moving the mouse does
  // not redraw the whole picture each time.
  for (const DiagramRect& rect : m_Highlight.MoveTo(ScaledRects(), event.GetX(), event.GetY()))
    RefreshRect(ToWx(rect), true);
  event.Skip();
}

void GvSystemDiagramCtrl::OnLeftDown(wxMouseEvent& event)
{
  // Collected first: a slot may add areas.
  std::vector<MBBArea*> hit;
  for (int index : RectsAt(ScaledRects(), event.GetX(), event.GetY()))
    hit.push_back(m_Areas[index].get());
  // Where areas overlap, each one under the pointer gets its signal. The collected pointers
  // survive a growing m_Areas, as only the owning pointers move.
  for (MBBArea* area : hit)
    area->clicked.emit();
  event.Skip();
}

} // namespace UI
} // namespace ArdentaLib
