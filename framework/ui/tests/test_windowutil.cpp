/*
 * Tests the window, greyscale, icon and pen style helpers on real wx windows and in-memory
 * bitmaps. The window tests share a fixture with a frame and a panel inside it, and each creates
 * its controls on that panel. The drawing tests paint on a red background and then compare single
 * pixels or count those that differ from an expected colour.
 */
#include "framework/ui/penstyle.h"
#include "framework/ui/penstylecombobox.h"
#include "framework/ui/windowutil.h"

#include "pixels.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

using namespace ArdentaLib;
using namespace PixelTesting;

namespace
{
class WindowUtil : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, "util", wxDefaultPosition, wxSize(400, 300));
    m_Panel = new wxPanel(m_Frame);
  }
  // Destroying the frame also deletes the panel and the controls on it, so the tests create them
  // with new and do not delete them.
  void TearDown() override { m_Frame->Destroy(); }

  wxFrame* m_Frame = nullptr;
  wxPanel* m_Panel = nullptr;
};
} // namespace

TEST_F(WindowUtil, MoveOrSizeChildMovesOnlyTheDirectChildWithThatId)
{
  auto* button = new wxButton(m_Panel, 1001, "OK", wxPoint(10, 10), wxSize(80, 30));
  MFCUtil::MoveOrSizeChild(m_Panel, 1001, 5, 6, 10, 4);
  // The offsets are added to the old rectangle: 10 + 5, 10 + 6, 80 + 10 and 30 + 4.
  EXPECT_EQ(button->GetRect(), wxRect(15, 16, 90, 34));

  MFCUtil::MoveOrSizeChild(m_Panel, 1002, 5, 6, 10, 4);
  MFCUtil::MoveOrSizeChild(nullptr, 1001, 5, 6, 10, 4);
  MFCUtil::MoveOrSizeChild(m_Frame, 1001, 5, 6, 10, 4); // a grandchild, not a child
  EXPECT_EQ(button->GetRect(), wxRect(15, 16, 90, 34));
}

TEST_F(WindowUtil, SizesToTextAndClientSize)
{
  auto* label = new wxStaticText(m_Panel, wxID_ANY, "A label of some length", wxPoint(7, 9), wxSize(5, 5));
  const wxSize extent = label->GetTextExtent("A label of some length");
  EXPECT_EQ(MFCUtil::SizeWindowToContent(label, true), extent);
  EXPECT_EQ(label->GetSize(), wxSize(5, 5)) << "measuring only";
  EXPECT_EQ(MFCUtil::SizeWindowToContent(label), extent);
  EXPECT_EQ(label->GetRect(), wxRect(wxPoint(7, 9), extent)) << "resized in place";

  const wxSize wanted(320, 210);
  m_Frame->SetSize(UI::Util::WindowSizeFromClientSize(m_Frame, wanted));
  EXPECT_EQ(m_Frame->GetClientSize(), wanted);
}

TEST_F(WindowUtil, ComboDropWidthFitsTheWidestItem)
{
  auto* combo = new GvPenStyleComboBox(m_Panel, wxID_ANY);
  MFCUtil::FillComboBoxWithStrings(combo, {"a", "a much longer item text", "\xC3\xA9t\xC3\xA9"});
  ASSERT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(combo->GetString(2), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
  EXPECT_GE(MFCUtil::SizeDroppedWidthToContent(combo), combo->GetTextExtent("a much longer item text").x);
  EXPECT_EQ(MFCUtil::SizeDroppedWidthToContent(m_Panel), 0) << "a window without items";
}

TEST(Greyscale, WeightsAreTruncatedAndWhiteStaysWhite)
{
  struct Case
  {
    unsigned char r, g, b, grey;
  };
  // Each grey is (59 g + 30 r + 11 b) / 100 without rounding up: pure red gives 76.5 and so 76,
  // and {10, 20, 30} gives 1810 / 100, so 18.
  const Case cases[] = {
    {255, 255, 255, 255}, {255, 0, 0, 76}, {0, 255, 0, 150}, {0, 0, 255, 28}, {10, 20, 30, 18}, {0, 0, 0, 0},
  };
  wxImage image(int(std::size(cases)), 1);
  image.InitAlpha();
  for (int i = 0; i < int(std::size(cases)); ++i)
  {
    image.SetRGB(i, 0, cases[i].r, cases[i].g, cases[i].b);
    // A different alpha per pixel (0, 10, 20 and so on) shows below that the conversion leaves
    // transparency alone.
    image.SetAlpha(i, 0, static_cast<unsigned char>(i * 10));
  }
  UI::Util::ConvertToGreyscale(image);
  for (int i = 0; i < int(std::size(cases)); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(PixelOf(image, i, 0), wxColour(cases[i].grey, cases[i].grey, cases[i].grey));
    EXPECT_EQ(image.GetAlpha(i, 0), i * 10);
  }

  unsigned char red[] = {255, 0}, green[] = {0, 255}, blue[] = {0, 0};
  wxImage paletted(1, 1);
  paletted.SetPalette(wxPalette(2, red, green, blue));
  UI::Util::ConvertToGreyscale(paletted);
  unsigned char r = 0, g = 0, b = 0;
  // Entry 1 was pure green, so it must become the same 150 as a green pixel.
  ASSERT_TRUE(paletted.GetPalette().GetRGB(1, &r, &g, &b));
  EXPECT_EQ(wxColour(r, g, b), wxColour(150, 150, 150));
}

TEST(DrawIcon, BlendsTheTopLeftPartWithItsAlpha)
{
  wxImage icon(4, 4);
  icon.SetRGB(wxRect(0, 0, 4, 4), 0, 0, 255);
  icon.InitAlpha();
  // Column 0 is transparent and the rest opaque. Drawn 3 by 3 at (2, 2), the icon covers target
  // pixels 2 to 4 each way, with x 2 keeping the red background.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      icon.SetAlpha(x, y, x == 0 ? 0 : 255);
  const wxBitmap bitmap(icon, 32);

  wxBitmap target = FilledBitmap(10, 10, *wxRED);
  {
    wxMemoryDC dc(target);
    UI::Util::DrawIcon(dc, bitmap, 2, 2, 3, 3);
  }
  const wxImage result = target.ConvertToImage();
  EXPECT_EQ(PixelOf(result, 2, 2), *wxRED) << "transparent pixel";
  EXPECT_EQ(PixelOf(result, 3, 3), wxColour(0, 0, 255));
  EXPECT_EQ(PixelOf(result, 4, 4), wxColour(0, 0, 255));
  EXPECT_EQ(PixelOf(result, 5, 3), *wxRED) << "the fourth column is not drawn";
  EXPECT_EQ(PixelOf(result, 3, 5), *wxRED) << "the fourth row is not drawn";
}

TEST_F(WindowUtil, PenStyleItemsDrawALineOrNothing)
{
  auto* combo = new GvPenStyleComboBox(m_Panel, wxID_ANY);
  combo->AppendPenStyle("none", -1);
  combo->AppendPenStyle("solid", UI::PEN_STYLE_SOLID);
  combo->AppendPenStyle("dot", UI::PEN_STYLE_DOT);
  EXPECT_EQ(combo->GetPenStyle(2), UI::PEN_STYLE_DOT);
  EXPECT_EQ(combo->GetPenStyle(9), -1);

  const wxRect item(0, 0, 60, 16);
  // The red background makes any pixel the item leaves unpainted count as neither white nor black.
  // The inner scope ends the memory DC before the bitmap is read.
  const auto draw = [&](int index) {
    wxBitmap bitmap = FilledBitmap(60, 16, *wxRED);
    {
      wxMemoryDC dc(bitmap);
      combo->DrawPenStyleItem(dc, item, index);
    }
    return bitmap.ConvertToImage();
  };

  EXPECT_EQ(CountOther(draw(0), item, *wxWHITE), 0) << "style -1: white only";
  EXPECT_EQ(CountOther(draw(wxNOT_FOUND), item, *wxWHITE), 0);

  const wxImage solid = draw(1);
  // From the 60 by 16 item: 60 - 2 * 4 = 52 pixels wide, on rows 7 and 8.
  const wxRect line(4, 7, 52, 2); // width 2 through the middle, 4 pixels in from each side
  EXPECT_EQ(CountOther(solid, line, *wxBLACK), 0);
  EXPECT_EQ(CountOther(solid, wxRect(0, 0, 60, 7), *wxWHITE), 0);
  EXPECT_EQ(CountOther(solid, wxRect(0, 9, 60, 7), *wxWHITE), 0);
  EXPECT_EQ(CountOther(solid, wxRect(0, 7, 4, 2), *wxWHITE), 0);
  EXPECT_EQ(CountOther(solid, wxRect(56, 7, 4, 2), *wxWHITE), 0);

  // The line covers 52 * 2 = 104 pixels. More than 10 that are not black rule out a solid line,
  // and fewer than 104 rule out an empty one.
  const int gaps = CountOther(draw(2), line, *wxBLACK);
  EXPECT_GT(gaps, 10) << "a dotted line has gaps";
  EXPECT_LT(gaps, line.width * line.height);
}
