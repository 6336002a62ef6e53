#pragma once
// Reading back what a shown window painted on the (virtual) screen.

#include "platform/wx/testing/wxtesting.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

namespace ScreenTesting
{

// Lets the window paint what is pending, then copies its client area.
inline wxImage ClientPixels(wxWindow& window)
{
  window.Refresh();
  window.Update();
  TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(100));
  const wxSize size = window.GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxClientDC screen(&window);
    wxMemoryDC copy(bitmap);
    copy.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  return bitmap.ConvertToImage();
}

} // namespace ScreenTesting
