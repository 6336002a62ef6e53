/*
 * Drives a colour button in a shown frame through its drop-down and checks the colour it ends up
 * with, the choices its parent hears of and the layout of the entries. Clicks are mouse events
 * made by hand and given to the drop-down's handler. Each test replaces the colour chooser with a
 * function that records the colour offered and answers from m_Answer, so no dialog opens. The
 * drop-down closes and the chooser opens in later events, so the tests pump the event loop before
 * checking either.
 */
#include "framework/ui/gvcolourbutton.h"

#include "framework/ui/gvcolourchooser.h"
#include "pixels.h"
#include "platform/wx/testing/wxtesting.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

using namespace PixelTesting;

namespace
{
// A frame with a colour button that has both extra entries; the frame
// counts the choices that reach it.
class ColourButtonTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, "colour button");
    m_Button = new GvColourButton(m_Frame, 77, wxPoint(10, 10), wxSize(80, 26));
    m_Button->EnableAutomaticButton("Automatic", RGB(1, 2, 3));
    m_Button->EnableOtherButton("More colours...");
    m_Button->SetColumnsNumber(10);
    m_Frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_Chosen.push_back(event.GetId()); });
    m_Frame->SetClientSize(200, 100);
    m_Frame->Show();
    TulmorTesting::PumpEventsUntil([this] { return m_Frame->IsShownOnScreen(); });
    // The chooser is set for the whole program, so the one installed before is kept for TearDown
    // to put back.
    m_Previous = SetColourChooser([this](wxWindow*, COLORREF& colour) {
      ++m_Asked;
      m_Offered = colour;
      // Zero stands for cancelling, so black, which has the same value, cannot serve as an answer
      // here.
      if (!m_Answer)
        return false;
      colour = m_Answer;
      return true;
    });
  }
  void TearDown() override
  {
    SetColourChooser(m_Previous);
    m_Frame->Destroy();
  }

  // A click on an entry of the open drop-down, as the mouse makes it.
  void ClickEntry(int entry)
  {
    GvColourDropDown* dropDown = m_Button->GetDropDown();
    ASSERT_NE(dropDown, nullptr);
    const wxRect rect = dropDown->GetLayout().EntryRect(entry);
    ASSERT_FALSE(rect.IsEmpty()) << entry;
    // The release alone makes the choice; no press is sent before it.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    up.SetEventObject(dropDown);
    dropDown->GetEventHandler()->ProcessEvent(up);
  }

  // The middle of the button as shown on the screen.
  wxColour ShownMiddle()
  {
    // Refresh only marks the button for painting. Update paints it now, so that the copy does not
    // pick up the old colour.
    m_Button->Refresh();
    m_Button->Update();
    const wxSize size = m_Button->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
      wxClientDC screen(m_Button);
      wxMemoryDC copy(bitmap);
      copy.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return PixelOf(bitmap.ConvertToImage(), size.x / 2 - 5, size.y / 2);
  }

  wxFrame* m_Frame = nullptr;
  GvColourButton* m_Button = nullptr;
  std::vector<int> m_Chosen;
  GvColourChooser m_Previous;
  COLORREF m_Answer = 0;
  COLORREF m_Offered = 0;
  int m_Asked = 0;
};
} // namespace

TEST_F(ColourButtonTest, TheDropDownChoosesTheAutomaticColourOrOneOfTheGrid)
{
  EXPECT_EQ(m_Button->GetColour(), GvColourButton::kNoColour);
  m_Button->SetColour(RGB(0, 0, 255));
  EXPECT_TRUE(m_Chosen.empty()) << "a colour set by code is no choice";

  m_Button->ShowDropDown();
  ClickEntry(GvColourButton::ENTRY_AUTOMATIC);
  EXPECT_EQ(m_Button->GetColour(), RGB(1, 2, 3));
  EXPECT_EQ(m_Chosen, std::vector<int>{77});
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([this] { return m_Button->GetDropDown() == nullptr; }))
    << "a choice closes the drop-down";

  m_Button->ShowDropDown();
  const std::vector<COLORREF>& palette = m_Button->GetPalette();
  const auto red = std::find(palette.begin(), palette.end(), RGB(255, 0, 0));
  ASSERT_NE(red, palette.end());
  // The grid's entries are numbered by their place in the palette, so the index found is the entry
  // to click.
  ClickEntry(static_cast<int>(red - palette.begin()));
  EXPECT_EQ(m_Button->GetColour(), RGB(255, 0, 0));
  EXPECT_EQ(m_Chosen.size(), 2u);
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([this] { return ShownMiddle() == wxColour(255, 0, 0); }))
    << "the button shows the colour chosen";
  EXPECT_EQ(m_Asked, 0);
}

TEST_F(ColourButtonTest, OtherColoursComeFromTheColourChooserUnlessItIsCancelled)
{
  m_Button->SetColour(RGB(10, 20, 30));
  m_Answer = RGB(40, 50, 60);
  m_Button->ShowDropDown();
  ClickEntry(GvColourButton::ENTRY_OTHER);
  EXPECT_TRUE(TulmorTesting::PumpEventsUntil([this] { return m_Asked == 1; }))
    << "the chooser opens once the drop-down is closed";
  EXPECT_EQ(m_Offered, RGB(10, 20, 30));
  EXPECT_EQ(m_Button->GetColour(), RGB(40, 50, 60));
  EXPECT_EQ(m_Chosen.size(), 1u);

  // From here the chooser answers as cancelled: the colour stays and the frame hears of no further
  // choice.
  m_Answer = 0;
  EXPECT_FALSE(m_Button->ChooseOther());
  EXPECT_EQ(m_Button->GetColour(), RGB(40, 50, 60));
  EXPECT_EQ(m_Chosen.size(), 1u);
}

TEST_F(ColourButtonTest, TheDropDownLaysOutOnlyTheEntriesItHas)
{
  GvColourDropDownLayout layout = ColourDropDownLayout(*m_Button);
  // Twenty colours at ten a row make two rows, entries 0 to 9 above 10 to 19. A point one pixel
  // inside entry 19 must lead back to 19.
  EXPECT_EQ(layout.colours, 20);
  EXPECT_EQ(layout.EntryAt(layout.EntryRect(19).x + 1, layout.EntryRect(19).y + 1), 19);
  EXPECT_EQ(layout.EntryRect(10).y, layout.EntryRect(0).GetBottom() + 1) << "ten colours a row";
  EXPECT_EQ(layout.EntryAt(0, 0), GvColourButton::ENTRY_NONE);

  m_Button->EnableAutomaticButton("", 0, false);
  m_Button->EnableOtherButton("", false);
  layout = ColourDropDownLayout(*m_Button);
  EXPECT_TRUE(layout.EntryRect(GvColourButton::ENTRY_AUTOMATIC).IsEmpty());
  EXPECT_TRUE(layout.EntryRect(GvColourButton::ENTRY_OTHER).IsEmpty());
  // Without the extra entries the grid starts right below the top margin, so EntryRect(0).y is
  // that margin. The height is then the margin, two rows of colours and the same margin again.
  EXPECT_EQ(layout.height, 2 * layout.EntryRect(0).y + 2 * layout.EntryRect(0).height);

  m_Button->Disable();
  m_Button->ShowDropDown();
  EXPECT_EQ(m_Button->GetDropDown(), nullptr) << "a disabled button opens nothing";
}
