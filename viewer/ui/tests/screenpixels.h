#pragma once
// Reading back what a shown window painted on the (virtual) screen. Test
// programs run side by side on one display, so another program's window
// may cover ours for a moment: the readers wait until the pixels show what
// the test expects, or give up after a timeout and answer the last read.
// Tests that read the screen take turns (ShowAside holds the turn), so two
// of them never keep raising their windows above each other. The turn is a
// lock file in the build folder, named by the display: tests of other
// checkouts on the machine never share it.

#include "platform/wx/testing/wxtesting.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>

namespace ScreenTesting
{

// The turn of one test on the display, until it goes out of scope.
class ScreenTurn
{
public:
  ScreenTurn()
  {
    const char* display = std::getenv("DISPLAY");
    std::string name = TULMOR_SCREEN_LOCK_DIR "/screen-tests";
    for (const char* c = display ? display : ""; *c; ++c)
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    m_File = open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_File >= 0)
      flock(m_File, LOCK_EX);
  }
  ~ScreenTurn()
  {
    if (m_File >= 0)
      close(m_File); // ends the turn
  }
  ScreenTurn(const ScreenTurn&) = delete;
  ScreenTurn& operator=(const ScreenTurn&) = delete;

private:
  int m_File = -1;
};

// Shows a frame above the others, whole on the screen (a frame no larger
// than the screen), once it is this test's turn to read the screen. Pixels
// beyond the screen's edge read black, so a wide frame (the main frame is
// 1024 wide on the 1280 x 1024 test screen) moves left or up as far as it
// must to stay whole.
[[nodiscard]] inline std::unique_ptr<ScreenTurn> ShowAside(wxTopLevelWindow& frame)
{
  auto turn = std::make_unique<ScreenTurn>();
  const int slot = static_cast<int>(getpid() % 8);
  const wxSize screen = wxGetDisplaySize();
  const wxSize size = frame.GetSize();
  frame.Move(std::max(0, std::min(20 + 40 * slot, screen.x - size.x)),
             std::max(0, std::min(20 + 30 * slot, screen.y - size.y)));
  frame.Show();
  frame.Raise();
  return turn;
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

// Reads the window's client area, after letting its pending events run,
// until pred holds or the time is up; before each read, step runs.
inline wxImage PixelsAfterEachStep(wxWindow& window, const std::function<void()>& step,
                                   const std::function<bool(const wxImage&)>& pred, std::chrono::milliseconds timeout)
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  wxImage image;
  do
  {
    step();
    TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(30));
    image = ReadClientPixels(window);
    if (pred(image))
      break;
  } while (std::chrono::steady_clock::now() < end);
  return image;
}

// Repaints the window and reads its client area until pred holds.
inline wxImage ClientPixelsWhen(wxWindow& window, const std::function<bool(const wxImage&)>& pred,
                                std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
{
  return PixelsAfterEachStep(
    window,
    [&window] {
      if (wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window)))
        top->Raise();
      window.Refresh();
      window.Update();
    },
    pred, timeout);
}

// Reads the client area as the window paints it by itself, letting the
// paints it asked for happen, until pred holds: what the user sees when
// nothing else makes the window repaint.
inline wxImage PaintedPixelsWhen(wxWindow& window, const std::function<bool(const wxImage&)>& pred,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
{
  return PixelsAfterEachStep(window, [] {}, pred, timeout);
}

} // namespace ScreenTesting
