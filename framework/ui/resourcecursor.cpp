/*
 * Turns a cursor stored as rows of characters into an image and then a wxCursor: '#' becomes
 * opaque black, '.' opaque white and any other character transparent. Without rows or with a size
 * of zero or less the image is invalid, and MakeCursor answers wxNullCursor.
 */
#include "framework/ui/resourcecursor.h"

#include <cstring>

namespace ArdentaLib
{
namespace UI
{

wxImage CursorImage(const ArdentaCursorResource* cursor)
{
  if (!cursor || cursor->width <= 0 || cursor->height <= 0 || !cursor->rows)
    return wxImage();
  wxImage image(cursor->width, cursor->height);
  image.InitAlpha();
  for (int y = 0; y < cursor->height; ++y)
  {
    const char* row = cursor->rows[y];
    // A null row counts as empty and comes out fully transparent.
    const size_t length = row ? std::strlen(row) : 0;
    for (int x = 0; x < cursor->width; ++x)
    {
      // A short row is transparent at its end.
      const char pixel = static_cast<size_t>(x) < length ? row[x] : ' ';
      const unsigned char grey = pixel == '.' ? 255 : 0;
      image.SetRGB(x, y, grey, grey, grey);
      image.SetAlpha(x, y, (pixel == '#' || pixel == '.') ? 255 : 0);
    }
  }
  // wxCursor takes its hot spot from these image options.
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor->hotSpotX);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor->hotSpotY);
  return image;
}

wxCursor MakeCursor(const ArdentaCursorResource* cursor)
{
  const wxImage image = CursorImage(cursor);
  return image.IsOk() ? wxCursor(image) : wxNullCursor;
}

} // namespace UI
} // namespace ArdentaLib
