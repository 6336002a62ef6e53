#pragma once
// Reading back what a shown window painted on the (virtual) screen. Test
// programs run side by side on one display, so another program's window
// may cover ours for a moment: the readers wait until the pixels show what
// the test expects, or give up after a timeout and answer the last read.

#include "platform/wx/testing/wxtesting.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <unistd.h>

#include <chrono>
#include <functional>

namespace ScreenTesting
{

// Shows a frame where windows of other test programs are less likely to be,
// above them, and whole on the 1280 x 1024 test screen (a frame up to
// 900 x 700).
inline void ShowAside(wxTopLevelWindow& frame)
{
  const int slot = static_cast<int>(getpid() % 8);
  frame.Move(20 + 40 * slot, 20 + 30 * slot);
  frame.Show();
  frame.Raise();
}

inline wxImage ReadClientPixels(wxWindow& window)
{
  const wxSize size = window.GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxClientDC screen(&window);
    wxMemoryDC copy(bitmap);
    copy.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  return bitmap.ConvertToImage();
}

// Repaints the window and reads its client area until pred holds.
inline wxImage ClientPixelsWhen(wxWindow& window, const std::function<bool(const wxImage&)>& pred,
                                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  wxImage image;
  do
  {
    if (wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window)))
      top->Raise();
    window.Refresh();
    window.Update();
    TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(30));
    image = ReadClientPixels(window);
    if (pred(image))
      break;
  } while (std::chrono::steady_clock::now() < end);
  return image;
}

} // namespace ScreenTesting
