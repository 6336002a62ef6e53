#include "viewer/ui/gvgridlayerdrawers.h"

#include <wx/bitmap.h>
#include <wx/dc.h>

#include <new>

namespace
{
// New grid layers draw their runs as rectangles while this library is
// loaded.
struct Installer
{
  Installer()
  {
    GvGridLayer::SetDefaultDrawerFactory([] { return std::make_unique<GvGridLayerDrawerSolidRect>(); });
  }
  ~Installer() { GvGridLayer::SetDefaultDrawerFactory(nullptr); }
} kInstaller;

wxColour WxColour(COLORREF colour)
{
  return wxColour(static_cast<unsigned char>(GetRValue(colour)), static_cast<unsigned char>(GetGValue(colour)),
                  static_cast<unsigned char>(GetBValue(colour)));
}

// Fills rectangles without an outline and puts the device's pen and brush
// back afterwards.
class RectangleFiller
{
public:
  explicit RectangleFiller(wxDC& dc) : m_Dc(dc), m_Pen(dc.GetPen()), m_Brush(dc.GetBrush())
  {
    m_Dc.SetPen(*wxTRANSPARENT_PEN);
  }
  ~RectangleFiller()
  {
    m_Dc.SetPen(m_Pen);
    m_Dc.SetBrush(m_Brush);
  }
  RectangleFiller(const RectangleFiller&) = delete;
  RectangleFiller& operator=(const RectangleFiller&) = delete;

  void Fill(int x, int y, int width, int height, COLORREF colour)
  {
    if (colour != m_Colour || !m_HasColour)
    {
      m_Dc.SetBrush(wxBrush(WxColour(colour)));
      m_Colour = colour;
      m_HasColour = true;
    }
    m_Dc.DrawRectangle(x, y, width, height);
  }

private:
  wxDC& m_Dc;
  wxPen m_Pen;
  wxBrush m_Brush;
  COLORREF m_Colour = 0;
  bool m_HasColour = false;
};
} // namespace

void GvGridLayerDrawerCells::DrawCell(wxDC& dc, GvGridLayer& layer, GvCellLocation cell)
{
  if (layer.IsInGrid(cell))
    FillCell(dc, cell, layer.GetCellColorAt(cell));
}

void GvGridLayerDrawerCells::FillCell(wxDC& dc, GvCellLocation cell, COLORREF colour)
{
  RectangleFiller(dc).Fill(cell.column, cell.row, 1, 1, colour);
}

void GvGridLayerDrawerSolidRect::Draw(wxDC& dc, GvGridLayer& layer)
{
  RectangleFiller filler(dc);
  ForEachColourRun(layer, [&](const GvColourRun& run) { filler.Fill(run.column, run.row, run.length, 1, run.colour); });
}

wxImage GridImageToWxImage(const GvGridImage& image)
{
  wxImage picture(image.width, image.height, false);
  if (!picture.IsOk())
    return picture;
  unsigned char* out = picture.GetData();
  for (int row = 0; row < image.height; ++row)
  {
    const std::uint8_t* in = image.Pixel(row, 0);
    for (int column = 0; column < image.width; ++column, in += 3, out += 3)
    {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return picture;
}

void GvGridLayerDrawer24Bit::Draw(wxDC& dc, GvGridLayer& layer)
{
  try
  {
    wxImage picture;
    {
      // Each picture is let go as soon as the next is made from it, so that
      // at most two of a large grid are held at once.
      GvGridImage image;
      BuildGridImage(layer, image);
      if (image.width <= 0 || image.height <= 0)
        return;
      picture = GridImageToWxImage(image);
    }
    if (!picture.IsOk())
      return;
    wxBitmap bitmap(picture, 24);
    picture.Destroy();
    if (bitmap.IsOk())
      dc.DrawBitmap(bitmap, 0, 0, false);
  }
  catch (const std::bad_alloc&)
  {
    // Nothing can be drawn without the memory for the picture; the device
    // stays as it was.
  }
}
