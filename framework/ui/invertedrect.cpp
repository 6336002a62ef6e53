/*
 * Makes a colour-inverted copy of part of a bitmap and draws it back over the place it was taken
 * from, with both functions clipping to the bitmap first.
 */
#include "framework/ui/invertedrect.h"

#include <wx/dc.h>
#include <wx/image.h>

namespace ArdentaLib
{
namespace UI
{

wxBitmap InvertedCopy(const wxBitmap& picture, const wxRect& rect)
{
  if (!picture.IsOk())
    return wxBitmap();
  const wxRect part = rect.Intersect(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
  if (part.IsEmpty())
    return wxBitmap();
  wxImage image = picture.GetSubBitmap(part).ConvertToImage();
  unsigned char* data = image.GetData();
  const std::size_t bytes = std::size_t(image.GetWidth()) * image.GetHeight() * 3;
  for (std::size_t i = 0; i < bytes; ++i)
    data[i] = static_cast<unsigned char>(255 - data[i]);
  // Without its alpha the copy is opaque and fully covers the pixels beneath.
  if (image.HasAlpha())
    image.ClearAlpha();
  return wxBitmap(image);
}

void DrawInvertedRect(wxDC& dc, const wxBitmap& picture, const wxRect& rect)
{
  // The drawing position needs the clipped corner too: x = -5 must draw at 0.
  const wxRect part = rect.Intersect(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
  const wxBitmap inverted = InvertedCopy(picture, part);
  if (inverted.IsOk())
    dc.DrawBitmap(inverted, part.x, part.y, false);
}

} // namespace UI
} // namespace ArdentaLib
