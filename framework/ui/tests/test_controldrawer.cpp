/*
 * Draws the button, radio button and combo box operations of the control drawer into a small
 * magenta bitmap and looks at the pixels. Magenta marks what was left untouched, so a pixel of
 * another colour counts as drawn. The fixture gives each drawing a fresh bitmap, and whole images
 * are compared byte for byte to tell whether two modes or states look alike.
 */
#include "framework/ui/controldrawer.h"

#include "pixels.h"

#include <wx/frame.h>

#include <functional>
#include <memory>

using ArdentaLib::UI::Util::CControlDrawer;
using namespace PixelTesting;

namespace
{
const wxColour kMagenta(255, 0, 255);
// Covers columns 10 to 49 and rows 5 to 24 of the 60 by 30 bitmap, which leaves a margin on each
// side where drawing too far shows.
const wxRect kArea(10, 5, 40, 20);

// A desktop without a theme renderer.
class ClassicOnlyDrawer : public CControlDrawer
{
public:
  ClassicOnlyDrawer() : CControlDrawer(DRAW_THEMED, false) {}
};

using Operation = void (CControlDrawer::*)(wxWindow*, wxDC&, const wxRect&) const;

class ControlDrawer : public testing::Test
{
protected:
  void SetUp() override { m_Frame = new wxFrame(nullptr, wxID_ANY, "drawer"); }
  void TearDown() override { m_Frame->Destroy(); }

  wxImage Draw(const CControlDrawer& drawer, Operation operation)
  {
    wxBitmap bitmap = FilledBitmap(60, 30, kMagenta);
    {
      // The block ends the DC first and so releases the bitmap, which should not be selected into
      // a DC while it is converted.
      wxMemoryDC dc(bitmap);
      (drawer.*operation)(m_Frame, dc, kArea);
    }
    return bitmap.ConvertToImage();
  }

  static bool Same(const wxImage& a, const wxImage& b)
  {
    // Sizes come first because memcmp reads the same number of bytes from both: three a pixel, 60
    // × 30 × 3 = 5400 here.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
  }

  wxFrame* m_Frame = nullptr;
};

struct Named
{
  const char* name;
  Operation operation;
};
// An operation added here goes through both the rectangle check and the classic comparison.
const Named kOperations[] = {
  {"DrawButtonDefault", &CControlDrawer::DrawButtonDefault},
  {"DrawButtonPushed", &CControlDrawer::DrawButtonPushed},
  {"DrawButtonDisabled", &CControlDrawer::DrawButtonDisabled},
  {"DrawRadioButtonDefault", &CControlDrawer::DrawRadioButtonDefault},
  {"DrawRadioButtonSelected", &CControlDrawer::DrawRadioButtonSelected},
  {"DrawRadioButtonDisabled", &CControlDrawer::DrawRadioButtonDisabled},
  {"DrawScrollComboboxDefault", &CControlDrawer::DrawScrollComboboxDefault},
};
} // namespace

TEST_F(ControlDrawer, EveryOperationDrawsInsideItsRectangleOnly)
{
  const CControlDrawer themed(CControlDrawer::DRAW_THEMED);
  const CControlDrawer classic(CControlDrawer::DRAW_CLASSIC);
  for (const CControlDrawer* drawer : {&themed, &classic})
    for (const Named& op : kOperations)
    {
      SCOPED_TRACE(testing::Message() << op.name << (drawer == &themed ? " themed" : " classic"));
      const wxImage image = Draw(*drawer, op.operation);
      EXPECT_GT(CountOther(image, kArea, kMagenta), 0) << "something was drawn";
      // The area is part of the bitmap, so the two counts agree only when no pixel outside it
      // changed.
      EXPECT_EQ(CountOther(image, wxRect(0, 0, 60, 30), kMagenta), CountOther(image, kArea, kMagenta))
        << "nothing outside the rectangle";
    }
}

TEST_F(ControlDrawer, ClassicModeAndMissingThemeDrawTheClassicControls)
{
  const CControlDrawer themed(CControlDrawer::DRAW_THEMED);
  // Without a renderer the themed drawer has no look of its own, and the closing check that the
  // two differ could not hold.
  if (!themed.IsThemeActive())
    GTEST_SKIP() << "this desktop has no theme renderer";
  const CControlDrawer classic(CControlDrawer::DRAW_CLASSIC);
  // A mode other than DRAW_THEMED counts as classic.
  const CControlDrawer otherMode(7);
  const ClassicOnlyDrawer noTheme;
  EXPECT_TRUE(themed.DrawsThemed());
  EXPECT_FALSE(classic.DrawsThemed());
  EXPECT_FALSE(otherMode.DrawsThemed());
  EXPECT_FALSE(noTheme.IsThemeActive());

  for (const Named& op : kOperations)
  {
    SCOPED_TRACE(op.name);
    const wxImage classicImage = Draw(classic, op.operation);
    EXPECT_TRUE(Same(classicImage, Draw(noTheme, op.operation)));
    EXPECT_TRUE(Same(classicImage, Draw(otherMode, op.operation)));
  }
  // The theme renderer does draw differently, so the comparisons above mean
  // something.
  EXPECT_FALSE(
    Same(Draw(themed, &CControlDrawer::DrawButtonDefault), Draw(classic, &CControlDrawer::DrawButtonDefault)));
}

TEST_F(ControlDrawer, StatesLookDifferent)
{
  // This needs no skip: the states must differ in whichever look the first pass gets.
  for (int mode : {CControlDrawer::DRAW_THEMED, CControlDrawer::DRAW_CLASSIC})
  {
    SCOPED_TRACE(mode);
    const CControlDrawer drawer(mode);
    EXPECT_FALSE(Same(Draw(drawer, &CControlDrawer::DrawRadioButtonDefault),
                      Draw(drawer, &CControlDrawer::DrawRadioButtonSelected)));
    EXPECT_FALSE(
      Same(Draw(drawer, &CControlDrawer::DrawButtonDefault), Draw(drawer, &CControlDrawer::DrawButtonPushed)));
  }
}
