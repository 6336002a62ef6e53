#pragma once
// What the shell's tests of map windows share: the picture a map view
// draws, read back.

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "viewer/ui/gvlayerview.h"

// What the view shows, drawn into a bitmap as onto the screen.
inline wxImage ViewPicture(GvLayerView& view)
{
  const wxSize size = view.GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxMemoryDC dc(bitmap);
    view.OnDraw(dc);
  }
  return bitmap.ConvertToImage();
}
