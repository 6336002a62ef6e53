// The spline graph control on the test display: what it draws, the values
// list beside it, and editing by mouse.

#include "framework/ui/editpointdlg.h"
#include "framework/ui/gvsplinectrl.h"
#include "framework/ui/splineutil.h"

#include "pixels.h"

#include "platform/wx/testing/wxtesting.h"

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

using namespace PixelTesting;

namespace
{
const wxColour kWhite(255, 255, 255);
const wxColour kBlue(0, 0, 255);
const wxColour kRed(255, 0, 0);
const wxColour kHistoryGrey(211, 211, 211);

// The curve is drawn smoothly: its pixels are blue, not always pure blue.
bool Bluish(const wxColour& colour)
{
  // Smoothing against white raises red and green while blue stays at 255, so (100, 100, 255)
  // passes and (200, 200, 255) does not.
  return colour.Blue() == 255 && colour.Red() < 128 && colour.Green() < 128;
}

// A control whose history the tests may set.
class TestSplineCtrl : public GvSplineCtrl
{
public:
  using GvSplineCtrl::GvSplineCtrl;
  using GvSplineCtrl::SetHistory;
};

// Puts one control with the spline (0, 0), (5, 0.5), (10, 1) on a shown frame. The plot starts 8
// pixels in and is 300 by 200, so a point lies at pixel (8 + 30x, 208 - 200y): the middle point is
// at (158, 108) and the last at (308, 8). The tests click and probe at pixels found this way.
class SplineCtrl : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, "spline", wxDefaultPosition, wxSize(600, 400));
    // 300 by 200 pixels of plot, with room for the values list; on a panel,
    // so the frame does not size it.
    auto* panel = new wxPanel(m_Frame);
    m_Control =
      new TestSplineCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(316 + GvSplineCtrl::kValuesListRoom, 216));
    m_Frame->Show();
    CSpline spline;
    spline.Add(0, 0);
    spline.Add(5, 0.5);
    spline.Add(10, 1);
    spline.SetMaxX(10);
    spline.SetMinY(0);
    m_Control->SetSpline(spline, false, 0);
    m_Control->SetShowValuesList(true);
  }
  void TearDown() override { m_Frame->Destroy(); }

  // Hands the event straight to the control's handler, so no real pointer is needed and the
  // handler has run when this returns.
  void Mouse(wxEventType type, int x, int y)
  {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(m_Control);
    // A motion is sent as a drag, with the left button held; a release carries the button as up.
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    m_Control->GetEventHandler()->ProcessEvent(event);
  }

  wxListBox& ValuesList() { return *dynamic_cast<wxListBox*>(m_Control->FindWindow(GvSplineCtrl::IDC_VALUES_LIST)); }

  wxImage Picture()
  {
    const wxSize size = m_Control->GetClientSize();
    // The odd fill colour shows wherever Draw leaves a pixel untouched.
    wxBitmap bitmap = FilledBitmap(size.x, size.y, wxColour(1, 2, 3));
    {
      // The inner block ends the DC, which lets go of the bitmap before it is converted.
      wxMemoryDC dc(bitmap);
      m_Control->Draw(dc);
    }
    return bitmap.ConvertToImage();
  }

  const CSpline& Spline() { return m_Control->GetSpline(); }

  wxFrame* m_Frame = nullptr;
  TestSplineCtrl* m_Control = nullptr;
};
} // namespace

TEST_F(SplineCtrl, TheValuesListTakesTheRightOfTheControlAndListsThePoints)
{
  ASSERT_TRUE(ValuesList().IsShown());
  const wxRect list = ValuesList().GetRect();
  // GetRight is the last column inside the rectangle, hence the width less one.
  EXPECT_EQ(list.GetRight(), m_Control->GetClientSize().x - 1);
  EXPECT_EQ(list.width, GvSplineCtrl::kValuesListWidth);
  EXPECT_EQ(ValuesList().GetCount(), 3u);
  EXPECT_EQ(ValuesList().GetString(1), "5   0.5");

  const wxImage picture = Picture();
  EXPECT_EQ(PixelOf(picture, 315, 100), wxColour(0, 0, 0)) << "the graph's frame ends 150 pixels from the right";
  EXPECT_EQ(PixelOf(picture, 320, 100), kWhite);

  m_Control->SetShowValuesList(false);
  EXPECT_FALSE(ValuesList().IsShown());
}

TEST_F(SplineCtrl, DrawsTheCurveTheBubblesAndTheHistory)
{
  // The history ends at pixel 8 + 2 * 30 = 68: the probe at 38 lies left of it, the one at 98
  // right of it. The spline is 0.2 there, so the knot is centred at (68, 168).
  m_Control->SetHistory(2);
  const wxImage picture = Picture();
  EXPECT_TRUE(Bluish(PixelOf(picture, 8 + 240, 208 - 160))) << "the curve at x 8";
  EXPECT_EQ(PixelOf(picture, 8 + 30, 30), kHistoryGrey) << "shaded left of the history";
  EXPECT_EQ(PixelOf(picture, 8 + 90, 30), kWhite);
  EXPECT_EQ(PixelOf(picture, 70, 165), wxColour(170, 165, 211)) << "the history's knot at x 2";
  EXPECT_EQ(PixelOf(picture, 160, 105), kWhite) << "the inside of a plain bubble";

  // A press and release on one spot selects the middle point without moving it; red then shows 4
  // pixels below its centre.
  Mouse(wxEVT_LEFT_DOWN, 158, 108);
  Mouse(wxEVT_LEFT_UP, 158, 108);
  EXPECT_EQ(PixelOf(Picture(), 158, 112), kRed) << "the selected point";
}

TEST_F(SplineCtrl, DraggingMovesAPointWithinItsNeighboursOnly)
{
  Mouse(wxEVT_LEFT_DOWN, 158, 108);
  EXPECT_TRUE(m_Control->HasCapture());
  Mouse(wxEVT_MOTION, 188, 108);
  // (188 - 8) / 30 = 6.
  EXPECT_NEAR(Spline().GetXAt(1), 6, 1e-6);
  // This is right of the last point at 308, so the dragged point must stop short of x 10. One
  // pixel is 10 / 300 = 0.0333, and a stop one pixel before gives 9.9667, whose text starts with
  // 9.96.
  Mouse(wxEVT_MOTION, 315, 60);
  Mouse(wxEVT_LEFT_UP, 315, 60);
  EXPECT_FALSE(m_Control->HasCapture());
  ASSERT_EQ(Spline().GetSize(), 3u);
  EXPECT_GT(Spline().GetXAt(1), 9.9);
  EXPECT_LT(Spline().GetXAt(1), 10) << "not onto or past the last point";
  EXPECT_EQ(Spline().GetXAt(2), 10);
  EXPECT_EQ(ValuesList().GetString(1).substr(0, 4), "9.96") << "the list follows at the release";

  // The first point only moves up and down.
  Mouse(wxEVT_LEFT_DOWN, 8, 208);
  // Column 100 must be ignored, while row 158 gives (208 - 158) / 200 = 0.25.
  Mouse(wxEVT_MOTION, 100, 158);
  Mouse(wxEVT_LEFT_UP, 100, 158);
  EXPECT_EQ(Spline().GetXAt(0), 0);
  EXPECT_NEAR(Spline().GetYAt(0), 0.25, 1e-6);
}

TEST_F(SplineCtrl, ADoubleClickRemovesAnInnerPointOnly)
{
  // The first two hit the end points, which stay, and the third is far from all three points. Only
  // the later (160, 110), two pixels off the middle point each way, removes one.
  Mouse(wxEVT_LEFT_DCLICK, 8, 208);
  Mouse(wxEVT_LEFT_DCLICK, 308, 8);
  Mouse(wxEVT_LEFT_DCLICK, 100, 100);
  EXPECT_EQ(Spline().GetSize(), 3u);
  Mouse(wxEVT_LEFT_DCLICK, 160, 110);
  EXPECT_EQ(Spline().GetSize(), 2u);
  EXPECT_EQ(ValuesList().GetCount(), 2u);
}

TEST_F(SplineCtrl, ARightClickEditsThePointBetweenItsNeighbours)
{
  std::string note;
  // Starts as true, so the check for false fails if the callback never runs.
  bool xEditable = true;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    note = dynamic_cast<wxWindow*>(dialog.FindWindow(CEditPointDlg::IDC_NOTE))->GetLabel().utf8_string();
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CEditPointDlg::IDC_X))->SetValue("7");
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CEditPointDlg::IDC_Y))->SetValue("0.25");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.GetEventHandler()->ProcessEvent(ok);
  });
  Mouse(wxEVT_RIGHT_DOWN, 158, 108);
  // One pixel of x, 10 / 300, is kept free towards each neighbour: 0 + 0.0333333 and 10 -
  // 0.0333333.
  EXPECT_EQ(note, "N.B.: X between 0.0333333 and 9.96667");
  EXPECT_EQ(Spline().GetXAt(1), 7);
  EXPECT_EQ(Spline().GetYAt(1), 0.25);
  EXPECT_EQ(ValuesList().GetString(1), "7   0.25");

  TulmorTesting::EndNextModal(wxID_CANCEL, [&](wxDialog& dialog) {
    xEditable = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CEditPointDlg::IDC_X))->IsEditable();
    note = dynamic_cast<wxWindow*>(dialog.FindWindow(CEditPointDlg::IDC_NOTE))->GetLabel().utf8_string();
  });
  Mouse(wxEVT_RIGHT_DOWN, 308, 8);
  EXPECT_FALSE(xEditable) << "the last point keeps its x";
  EXPECT_EQ(note, "");
  EXPECT_EQ(Spline().GetSize(), 3u);
}

TEST(SplineUtil, DrawSplineSpansTheRectangleAndBreaksOutsideIt)
{
  CSpline spline;
  spline.Add(0, 1);
  spline.Add(10, -1);
  spline.SetMaxX(10);
  wxBitmap bitmap = FilledBitmap(120, 80, kWhite);
  {
    wxMemoryDC dc(bitmap);
    const wxPen pen(kBlue);
    dc.SetPen(*wxBLACK_PEN);
    // The rectangle covers columns 10 to 109 and rows 20 to 69. As y falls from 1 to -1, the curve
    // runs from its top left to its bottom right; rows 0 to 19 and 70 to 79 must stay white.
    ArdentaLib::SplineUtil::DrawSpline(&dc, &pen, wxRect(10, 20, 100, 50), spline);
    EXPECT_EQ(dc.GetPen().GetColour(), wxColour(0, 0, 0)) << "the pen is put back";
  }
  const wxImage picture = bitmap.ConvertToImage();
  EXPECT_TRUE(Bluish(PixelOf(picture, 11, 20))) << "the maximum y on the top row";
  EXPECT_TRUE(Bluish(PixelOf(picture, 108, 68))) << "towards the minimum y on the bottom row less one";
  EXPECT_EQ(CountOther(picture, wxRect(0, 0, 120, 20), kWhite), 0);
  EXPECT_EQ(CountOther(picture, wxRect(0, 70, 120, 10), kWhite), 0);
}
