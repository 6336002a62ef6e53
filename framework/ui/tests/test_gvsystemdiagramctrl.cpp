// The system-diagram control and the simulation clock on the test display:
// the picture at a scale, the hot areas under the mouse and their clicks,
// and where the clock draws.

#include "framework/ui/gvsimulationclock.h"
#include "framework/ui/gvsystemdiagramctrl.h"
#include "framework/ui/invertedrect.h"

#include "framework/services/timeutil.h"

#include "pixels.h"

#include "platform/wx/testing/wxtesting.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <wx/frame.h>
#include <wx/panel.h>

using ArdentaLib::DiagramRect;
using ArdentaLib::UI::GvSimulationClock;
using ArdentaLib::UI::GvSystemDiagramCtrl;
using namespace PixelTesting;

namespace
{
const wxColour kRed(255, 0, 0);
const wxColour kCyan(0, 255, 255);
const wxColour kGreen(0, 128, 0);
// Each channel of kGreen taken from 255: 255 - 0, 255 - 128, 255 - 0.
const wxColour kGreenInverted(255, 127, 255);

// Puts a small control on a panel and prepares a picture for the tests to hand over. The control
// starts at 30 by 30, smaller than the picture, so a change of size can be noticed. The picture is
// not set here, since one test draws without it.
class SystemDiagramCtrl : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, "diagram", wxDefaultPosition, wxSize(400, 300));
    auto* panel = new wxPanel(m_Frame);
    m_Control = new GvSystemDiagramCtrl(panel, wxID_ANY, wxPoint(0, 0), wxSize(30, 30));
    // A red picture of 100 by 50 with a green square from (10, 10) to (30, 30).
    m_Picture = FilledBitmap(100, 50, kRed);
    {
      wxMemoryDC dc(m_Picture);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(kGreen));
      dc.DrawRectangle(10, 10, 20, 20);
    }
    m_Frame->Show();
  }
  void TearDown() override { m_Frame->Destroy(); }

  void Mouse(wxEventType type, int x, int y)
  {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(m_Control);
    m_Control->GetEventHandler()->ProcessEvent(event);
  }

  // Draws into a bitmap larger than the scaled pictures used here, so a probe can also look beyond
  // the picture: pixels that Draw leaves alone keep the colour (1, 2, 3).
  wxImage Picture()
  {
    wxBitmap bitmap = FilledBitmap(250, 150, wxColour(1, 2, 3));
    {
      wxMemoryDC dc(bitmap);
      m_Control->Draw(dc);
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* m_Frame = nullptr;
  GvSystemDiagramCtrl* m_Control = nullptr;
  // A member, so the pointer passed to SetBackgroundBitmap stays valid for the whole test body.
  wxBitmap m_Picture;
};
} // namespace

TEST_F(SystemDiagramCtrl, AtFactorTwoTheWindowTakesTwiceThePictureAndAnAreaReactsWhereItIsDrawn)
{
  int clicks = 0;
  m_Control->SetScalingFactor(2.0);
  m_Control->SetBackgroundBitmap(&m_Picture);
  // The area is given as left, top, right and bottom in picture pixels; factor 2 turns 10 and 20
  // into 20 and 40. The green square, 10 to 30 in the picture, is drawn from 20 to 60 and so
  // reaches beyond the area.
  auto* area = m_Control->AddHotArea("box", 10, 10, 20, 20, [&clicks] { ++clicks; });
  EXPECT_EQ(area->scaledRect, (DiagramRect{20, 20, 40, 40}));
  EXPECT_EQ(area->owner, m_Control);
  EXPECT_EQ(m_Control->GetOptimalSize(), wxSize(200, 100));
  m_Control->Refresh();
  // The resize happens while painting, and Refresh only asks for a paint, so events are pumped
  // until the new size is there.
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([&] { return m_Control->GetClientSize() == wxSize(200, 100); }))
    << "the window sizes itself to the scaled picture when it paints; it is " << m_Control->GetClientSize().x << "x"
    << m_Control->GetClientSize().y;

  wxImage picture = Picture();
  EXPECT_EQ(PixelOf(picture, 10, 10), kRed);
  EXPECT_EQ(PixelOf(picture, 30, 30), kGreen) << "the green square at twice its place";
  EXPECT_EQ(PixelOf(picture, 199, 99), kRed);
  EXPECT_EQ(PixelOf(picture, 200, 100), wxColour(1, 2, 3)) << "nothing beyond the scaled picture";

  Mouse(wxEVT_MOTION, 15, 15);
  EXPECT_TRUE(m_Control->GetHighlight().IsEmpty()) << "(15, 15) is inside the area's picture rectangle only";
  // The right and bottom edges are exclusive: 39 is the last pixel inside, and pixel 40 is not
  // inverted.
  Mouse(wxEVT_MOTION, 39, 39);
  EXPECT_EQ(m_Control->GetHighlight(), (DiagramRect{20, 20, 40, 40}));
  picture = Picture();
  EXPECT_EQ(PixelOf(picture, 30, 30), kGreenInverted);
  EXPECT_EQ(PixelOf(picture, 20, 20), kGreenInverted);
  EXPECT_EQ(PixelOf(picture, 40, 40), kGreen) << "the inversion ends at the area's right and bottom";
  EXPECT_EQ(PixelOf(picture, 50, 50), kGreen);

  Mouse(wxEVT_MOTION, 150, 80);
  EXPECT_TRUE(m_Control->GetHighlight().IsEmpty());
  EXPECT_EQ(PixelOf(Picture(), 30, 30), kGreen) << "leaving the area restores it";

  // Clicks are matched like motions, against the scaled rectangle: (15, 15) misses and (25, 35)
  // hits.
  Mouse(wxEVT_LEFT_DOWN, 15, 15);
  EXPECT_EQ(clicks, 0);
  Mouse(wxEVT_LEFT_DOWN, 25, 35);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SystemDiagramCtrl, OfOverlappingAreasTheFirstIsInvertedAndAClickEmitsBothInOrder)
{
  std::vector<std::string> emitted;
  m_Control->SetBackgroundBitmap(&m_Picture);
  m_Control->AddHotArea("first", 0, 0, 30, 30, [&] { emitted.push_back("first"); });
  m_Control->AddHotArea("second", 20, 20, 60, 40, [&] { emitted.push_back("second"); });
  // This lies in both areas, which share 20 to 30 in each direction. The highlight takes just the
  // first one added, while the click runs both callbacks in the order of adding.
  Mouse(wxEVT_MOTION, 25, 25);
  EXPECT_EQ(m_Control->GetHighlight(), (DiagramRect{0, 0, 30, 30}));
  const wxImage picture = Picture();
  EXPECT_EQ(PixelOf(picture, 5, 5), kCyan) << "red inverted";
  // This pixel is in the second area alone and right of the green square, so plain red shows that
  // the area was left as it is.
  EXPECT_EQ(PixelOf(picture, 45, 35), kRed) << "the second area is not inverted";
  Mouse(wxEVT_LEFT_DOWN, 25, 25);
  EXPECT_EQ(emitted, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SystemDiagramCtrl, NoPictureDrawsNothingAndAnImageWithAlphaIsBlendedOverTheBackground)
{
  // No picture is set yet, so the fill colour must survive.
  EXPECT_EQ(PixelOf(Picture(), 5, 5), wxColour(1, 2, 3));
  wxImage image(10, 10);
  image.SetRGB(wxRect(0, 0, 10, 10), 0, 0, 255);
  image.InitAlpha();
  // Columns 0 to 4 become fully transparent and the rest opaque. The colour stays blue throughout,
  // which is what shows once alpha is switched off.
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      image.SetAlpha(x, y, x < 5 ? 0 : 255);
  m_Control->SetBackgroundColour(*wxWHITE);
  m_Control->SetBackgroundImage(&image);
  wxImage picture = Picture();
  EXPECT_EQ(PixelOf(picture, 2, 2), *wxWHITE) << "transparent pixels show the background";
  EXPECT_EQ(PixelOf(picture, 7, 2), wxColour(0, 0, 255));
  m_Control->SetHasAlpha(false);
  EXPECT_EQ(PixelOf(Picture(), 2, 2), wxColour(0, 0, 255)) << "drawn opaque without alpha";
}

TEST(InvertedRect, TheCopyIsClippedToThePictureAndAnEmptyRectangleDrawsNothing)
{
  const wxBitmap picture = FilledBitmap(20, 10, kRed);
  // The rectangle runs to (25, 15) but the picture ends at (20, 10), so 5 by 5 pixels remain. The
  // one below, starting at x 30, shares nothing with the picture and gives an invalid bitmap.
  const wxBitmap copy = ArdentaLib::UI::InvertedCopy(picture, wxRect(15, 5, 10, 10));
  ASSERT_TRUE(copy.IsOk());
  EXPECT_EQ(copy.GetSize(), wxSize(5, 5));
  EXPECT_EQ(PixelOf(copy.ConvertToImage(), 0, 0), kCyan);
  EXPECT_FALSE(ArdentaLib::UI::InvertedCopy(picture, wxRect(30, 0, 5, 5)).IsOk());
  wxBitmap target = FilledBitmap(20, 10, kGreen);
  {
    wxMemoryDC dc(target);
    ArdentaLib::UI::DrawInvertedRect(dc, picture, wxRect());
  }
  EXPECT_EQ(CountOther(target.ConvertToImage(), wxRect(0, 0, 20, 10), kGreen), 0);
}

TEST(SimulationClock, AClockTwentyHighDrawsItsIconAtTwoTwoAndItsTextRightOfIt)
{
  auto* frame = new wxFrame(nullptr, wxID_ANY, "clock", wxDefaultPosition, wxSize(300, 100));
  auto* panel = new wxPanel(frame);
  auto* clock = new GvSimulationClock(panel, wxID_ANY, wxPoint(0, 0), wxSize(160, 20));
  clock->SetBackgroundColour(*wxWHITE);
  clock->SetForegroundColour(*wxBLACK);
  frame->Show();
  EXPECT_FALSE(clock->GetTime().is_not_a_date_time()) << "it starts with the time of its creation";

  // The format is not the clock's own but shared, so it is kept and put back. GetText is read
  // after that and must still give the date alone, so the text has to be settled in SetTime.
  const int mode = ArdentaLib::TimeUtil::GetTimeFormat();
  ArdentaLib::TimeUtil::SetTimeFormat(1);
  clock->SetTime(boost::posix_time::ptime(boost::gregorian::date(2015, 1, 22)));
  ArdentaLib::TimeUtil::SetTimeFormat(mode);
  EXPECT_EQ(clock->GetText(), "2015-Jan-22");

  wxBitmap bitmap = FilledBitmap(160, 20, wxColour(1, 2, 3));
  {
    wxMemoryDC dc(bitmap);
    clock->Draw(dc);
  }
  const wxImage picture = bitmap.ConvertToImage();
  EXPECT_EQ(PixelOf(picture, 0, 0), *wxWHITE) << "the background is filled";
  EXPECT_EQ(PixelOf(picture, 2 + 4, 2 + 10), *wxWHITE) << "the icon's face";
  EXPECT_EQ(PixelOf(picture, 2 + 8, 2 + 4), *wxBLACK) << "the icon's hand";
  EXPECT_EQ(PixelOf(picture, 2 + 8, 2 + 1), wxColour(32, 64, 128)) << "the rim near the icon's top";
  // The icon takes 16 pixels from (2, 2), so columns 0, 1, 18 and 19 stay white, and the text has
  // columns 20 to 159.
  EXPECT_EQ(CountOther(picture, wxRect(0, 0, 2, 20), *wxWHITE), 0) << "nothing left of the icon";
  EXPECT_EQ(CountOther(picture, wxRect(18, 0, 2, 20), *wxWHITE), 0) << "nothing between icon and text";
  const int text = CountOther(picture, wxRect(20, 0, 140, 20), *wxWHITE);
  EXPECT_GT(text, 20) << "the text is drawn right of x = 20";
  // The start values are the wrong way round so that the first text pixel replaces both. With no
  // text they would average 80, outside 90 plus or minus 3.
  int left = 160, right = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 160; ++x)
      if (PixelOf(picture, x, y) != *wxWHITE)
      {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // The middle is (20 + 160) / 2 = 90; the tolerance leaves room for blank edges around the
  // letters.
  EXPECT_NEAR((left + right) / 2.0, 90.0, 3.0) << "centred in (20, 160)";
  frame->Destroy();
}
