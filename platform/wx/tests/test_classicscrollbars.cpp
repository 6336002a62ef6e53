// Classic scroll bars take their room beside the content while it goes
// beyond the window, and give it back when it fits.

#include "platform/wx/classicscrollbars.h"
#include "platform/wx/testing/wxtesting.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

TEST(ClassicScrollbars, ABarTakesItsRoomWhileTheContentGoesBeyondTheWindowOnly)
{
  auto* frame = new wxFrame(nullptr, wxID_ANY, "scrolling", wxDefaultPosition, wxSize(300, 300));
  auto* window = new wxScrolledWindow(frame, wxID_ANY);
  ArdentaLib::UseClassicScrollbars(*window);
  window->SetScrollRate(10, 10);
  frame->Show();
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([window] { return window->GetSize().y > 100; }));
  const wxSize size = window->GetSize();

  // Wider than the window: a bar below the content, none beside it.
  window->SetVirtualSize(size.x * 2, size.y / 2);
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil(
    [window, size] { return window->GetClientSize().y < size.y && window->GetClientSize().x == size.x; }))
    << "the bar takes its room: " << window->GetClientSize().x << " x " << window->GetClientSize().y << " of " << size.x
    << " x " << size.y;

  window->SetVirtualSize(size.x / 2, size.y / 2);
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([window, size] { return window->GetClientSize() == size; }))
    << "no bar once the content fits";
  frame->Destroy();
  TulmorTesting::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(50));
}
