/*
 * Tests the gradient drawer, the list of predefined gradients and the gradient editor. The drawer
 * paints into a bitmap whose pixels are read back. The editor sits in a shown frame and gets
 * made-up mouse and menu events, at positions taken from its own geometry so that the tests do not
 * depend on a fixed layout. EditorFixture holds the frame and the editor and counts the
 * notifications that reach the parent, and TestEditor answers the question whether to delete a
 * stop.
 */
#include "framework/ui/gvcolourbutton.h"
#include "framework/ui/tests/pixels.h"
#include "platform/wx/testing/wxtesting.h"
#include "viewer/ui/gvgradientdrawer.h"
#include "viewer/ui/gvgradienteditorctrl.h"
#include "viewer/ui/gvgradientlistbox.h"

#include <wx/frame.h>

#include <stdexcept>

using namespace PixelTesting;

namespace
{
// An editor whose stop menu answers as the test says.
class TestEditor : public GvGradientEditorCtrl
{
public:
  using GvGradientEditorCtrl::GvGradientEditorCtrl;
  bool deleteAnswer = true;
  int asked = 0;

protected:
  // Counting the calls lets a test tell a menu that was never offered from one that was declined.
  bool AskDeleteStop(const wxPoint&) override
  {
    ++asked;
    return deleteAnswer;
  }
};

// An editor of five ticks in a frame that counts its notifications.
struct EditorFixture
{
  EditorFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "gradient");
    // There is no matching delete: wxWidgets deletes child windows with their parent, so
    // destroying the frame frees the editor too.
    editor = new TestEditor(5);
    editor->Create(frame, 1144, "Gradient editor", wxDefaultPosition, wxSize(400, 120), wxBORDER_NONE);
    frame->Bind(GV_EVT_GRADIENT_EDITOR, [this](wxCommandEvent& event) {
      EXPECT_EQ(event.GetInt(), kGradientEditorNotifyCode);
      EXPECT_EQ(event.GetId(), 1144);
      ++notified;
    });
    frame->SetClientSize(400, 120);
    frame->Show();
    // The size may arrive through events, and the tests compute pixel positions from the geometry,
    // so the fixture waits until the editor has its 400 pixels.
    TulmorTesting::PumpEventsUntil([this] { return editor->GetClientSize().x == 400; });
  }
  ~EditorFixture() { frame->Destroy(); }

  void Mouse(wxEventType type, int x, int y)
  {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetEventObject(editor);
    // A motion event carries the left button as pressed even after a release, so the editor has to
    // know by itself whether a drag is going on.
    event.m_leftDown = type != wxEVT_LEFT_UP;
    editor->GetEventHandler()->ProcessEvent(event);
  }

  void ContextMenu(int x, int y)
  {
    // Context menu events carry screen coordinates, unlike mouse events, hence the conversion.
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, editor->GetId(), editor->ClientToScreen(wxPoint(x, y)));
    event.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* frame = nullptr;
  TestEditor* editor = nullptr;
  int notified = 0;
};
} // namespace

TEST(GvGradientDrawer, ASegmentIsPaintedInOnePixelStrips)
{
  wxBitmap bitmap = FilledBitmap(12, 8, wxColour(1, 2, 3));
  {
    // The block ends the DC before the bitmap is converted, since a bitmap should not be read
    // while it is selected into a DC.
    wxMemoryDC dc(bitmap);
    GvGradientDrawer drawer;
    // The rectangle covers x 1 to 10 and y 1 to 6. One pixel stays free on each side, which leaves
    // strips at x 2 to 9 over the rows 2 to 5.
    drawer.DrawSegment(wxRect(1, 1, 10, 6), dc, RGB(200, 0, 0), RGB(0, 0, 200));
    drawer.DrawSegment(wxRect(0, 0, 2, 8), dc, RGB(9, 9, 9), RGB(9, 9, 9)); // too narrow: nothing
  }
  const wxImage image = bitmap.ConvertToImage();
  const wxColour untouched(1, 2, 3);
  // CountOther counts the pixels that differ from the given colour: 32 means the area is painted
  // completely, 0 that it was left alone.
  EXPECT_EQ(CountOther(image, wxRect(2, 2, 8, 4), untouched), 8 * 4) << "8 strips of rows 2 to 5";
  EXPECT_EQ(PixelOf(image, 2, 3), wxColour(200, 0, 0)) << "the first strip in the left colour";
  EXPECT_EQ(PixelOf(image, 9, 3), wxColour(0, 0, 200)) << "the last in the right colour";
  for (int x : {0, 1, 10, 11})
    EXPECT_EQ(CountOther(image, wxRect(x, 0, 1, 8), untouched), 0) << "column " << x;
  for (int y : {0, 1, 6, 7})
    EXPECT_EQ(CountOther(image, wxRect(0, y, 12, 1), untouched), 0) << "row " << y;
}

TEST(GvGradientListBox, HoldsTheEightPredefinedGradients)
{
  auto* frame = new wxFrame(nullptr, wxID_ANY, "list");
  auto* list = new GvGradientListBox(frame, 1143);
  EXPECT_THROW(list->GetSelectedGradient(), std::out_of_range);
  list->FillPredefined();
  ASSERT_EQ(list->GetCount(), 8u);
  EXPECT_EQ(list->GetString(6), "Red-Yellow-Green");
  EXPECT_THROW(list->GetSelectedGradient(), std::out_of_range) << "nothing selected yet";
  list->SetSelection(6);
  EXPECT_EQ(list->GetSelectedGradient(), PredefinedGradients()[6].gradient);
  frame->Destroy();
}

TEST(GvGradientEditorCtrl, AClickAddsABlackStopAwayFromTheOthers)
{
  EditorFixture f;
  GvColorGradient gradient(RGB(255, 0, 0), RGB(0, 0, 255));
  gradient.AddStop({RGB(0, 255, 0), 0.5});
  f.editor->SetGradient(gradient);
  EXPECT_EQ(f.editor->GetSelection(), GvGradientEditorGeometry::ITEM_NONE);
  EXPECT_FALSE(f.editor->GetColourButton()->IsEnabled());
  const GvGradientEditorGeometry& g = f.editor->GetGeometry();
  const int stopX = g.StopMarkerX(0.5);
  // Half way down the gradient bar; the markers are clicked below it, at 10 or 15 pixels under its
  // bottom.
  const int y = (g.GetGradient().top + g.GetGradient().bottom) / 2;

  f.Mouse(wxEVT_LEFT_DOWN, stopX + 9, y);
  f.Mouse(wxEVT_LEFT_UP, stopX + 9, y);
  EXPECT_EQ(f.editor->GetGradient().GetStops().size(), 1u) << "9 pixels from a stop";

  // Ten pixels is the smallest distance at which a click adds a stop; the click at nine, just
  // before, added none.
  f.Mouse(wxEVT_LEFT_DOWN, stopX + 10, y);
  f.Mouse(wxEVT_LEFT_UP, stopX + 10, y);
  const auto& stops = f.editor->GetGradient().GetStops();
  ASSERT_EQ(stops.size(), 2u);
  // The new stop lies to the right of the one at 0.5 and so has index 1.
  EXPECT_EQ(stops[1].colour, RGB(0, 0, 0));
  EXPECT_EQ(f.editor->GetSelection(), 1) << "the new stop";
  EXPECT_TRUE(f.editor->GetColourButton()->IsEnabled());
  EXPECT_EQ(f.editor->GetColourButton()->GetColour(), RGB(0, 0, 0));

  f.Mouse(wxEVT_LEFT_DOWN, g.StartMarkerX(), g.GetGradient().bottom + 10);
  f.Mouse(wxEVT_LEFT_UP, g.StartMarkerX(), g.GetGradient().bottom + 10);
  EXPECT_EQ(f.editor->GetSelection(), GvGradientEditorGeometry::ITEM_START);
  EXPECT_EQ(f.editor->GetColourButton()->GetColour(), RGB(255, 0, 0));
}

TEST(GvGradientEditorCtrl, DraggingAStopSnapsItOntoATick)
{
  EditorFixture f;
  GvColorGradient gradient;
  gradient.AddStop({RGB(0, 255, 0), 0.5});
  f.editor->SetGradient(gradient);
  const GvGradientEditorGeometry& g = f.editor->GetGeometry();
  const int y = g.GetGradient().bottom + 15;
  // Five ticks divide the range 0 to 1 into quarters, so the column with index 1 stands for 0.25.
  const int tick = g.TickColumns(5)[1];
  f.Mouse(wxEVT_LEFT_DOWN, g.StopMarkerX(0.5), y);
  // Two pixels beside the tick still gives exactly 0.25, a value a double holds without rounding,
  // so EXPECT_EQ is enough.
  f.Mouse(wxEVT_MOTION, tick + 2, y);
  f.Mouse(wxEVT_LEFT_UP, tick + 2, y);
  EXPECT_EQ(f.editor->GetGradient().GetStops()[0].position, 0.25);
  f.Mouse(wxEVT_MOTION, tick + 40, y);
  EXPECT_EQ(f.editor->GetGradient().GetStops()[0].position, 0.25) << "the drag has ended";
  EXPECT_EQ(f.notified, 0) << "moving a stop tells the parent nothing";
}

TEST(GvGradientEditorCtrl, ANewColourIsReportedAndADeletedStopClearsTheSelection)
{
  EditorFixture f;
  GvColorGradient gradient;
  gradient.AddStop({RGB(0, 255, 0), 0.5});
  f.editor->SetGradient(gradient);
  const GvGradientEditorGeometry& g = f.editor->GetGeometry();
  const int x = g.StopMarkerX(0.5), y = g.GetGradient().bottom + 15;
  f.Mouse(wxEVT_LEFT_DOWN, x, y);
  f.Mouse(wxEVT_LEFT_UP, x, y);
  ASSERT_EQ(f.editor->GetSelection(), 0);
  f.notified = 0; // the click gave the control the focus

  f.editor->GetColourButton()->ChoosePaletteColour(13); // red
  EXPECT_EQ(f.editor->GetGradient().GetStops()[0].colour, RGB(255, 0, 0));
  EXPECT_EQ(f.notified, 1);
  // The automatic choice carries no colour, and the stop has to keep the red set just before.
  f.editor->GetColourButton()->ChooseAutomatic();
  EXPECT_EQ(f.editor->GetGradient().GetStops()[0].colour, RGB(255, 0, 0)) << "no colour is no colour for a stop";

  f.ContextMenu(g.StartMarkerX(), y);
  EXPECT_EQ(f.editor->asked, 0) << "the start marker has no menu";
  // Declining raises the count but leaves the stop; accepting, below, removes it and with it the
  // selection and the colour button's use.
  f.editor->deleteAnswer = false;
  f.ContextMenu(x, y);
  EXPECT_EQ(f.editor->GetGradient().GetStops().size(), 1u);
  f.editor->deleteAnswer = true;
  f.ContextMenu(x, y);
  EXPECT_TRUE(f.editor->GetGradient().GetStops().empty());
  EXPECT_EQ(f.editor->GetSelection(), GvGradientEditorGeometry::ITEM_NONE);
  EXPECT_FALSE(f.editor->GetColourButton()->IsEnabled());
  // One declined and one accepted menu on the stop; the right click on the start marker added
  // nothing.
  EXPECT_EQ(f.editor->asked, 2);
}
