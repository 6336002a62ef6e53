#include "viewer/ui/maplistitemdrawernameonly.h"

#include "framework/ui/tests/pixels.h"
#include "viewer/tests/fakelayer.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

using namespace PixelTesting;

namespace
{
const wxColour kWhite(255, 255, 255);
const wxColour kGrey(128, 128, 128);

// Draws the row of a layer named "Rivers" at (0, 10)-(200, 34) of a grey
// picture, selected or not.
wxImage DrawRow(bool selected)
{
  FakeLayer layer(GridInfo(), kGridLayerDefaults);
  layer.SetProperty("mapname", "Rivers");
  layer.SetMapListItemDrawer(std::make_unique<GvLayer::GvMapListItemDrawerNameOnly>(layer));
  wxBitmap bitmap = FilledBitmap(200, 44, kGrey);
  {
    wxMemoryDC dc(bitmap);
    dc.SetTextForeground(*wxBLACK);
    const wxColour before = dc.GetTextForeground();
    layer.GetMapListItemDrawer()->Draw(GvOwnerDrawItem{&dc, 0, 10, 200, 34, selected});
    EXPECT_EQ(dc.GetTextForeground(), before) << "the text colour is put back";
    EXPECT_FALSE(layer.GetMapListItemDrawer()->OnLButtonDown(GV_MK_LBUTTON, 5, 15));
    EXPECT_FALSE(layer.GetMapListItemDrawer()->OnLButtonUp(0, 5, 15));
  }
  return bitmap.ConvertToImage();
}
} // namespace

TEST(GvMapListItemDrawerNameOnly, PlainRowShowsTheNameOnWhite)
{
  const wxImage image = DrawRow(false);
  EXPECT_EQ(PixelOf(image, 190, 12), kWhite);
  EXPECT_EQ(PixelOf(image, 100, 5), kGrey) << "nothing outside the row";
  EXPECT_EQ(PixelOf(image, 100, 38), kGrey);
  // Dark text pixels where the name is written, none near the row's end.
  EXPECT_GT(CountOther(image, wxRect(4, 16, 80, 16), kWhite), 20);
  EXPECT_EQ(CountOther(image, wxRect(150, 11, 45, 22), kWhite), 0);
}

TEST(GvMapListItemDrawerNameOnly, SelectedRowIsHighlightedWithWhiteText)
{
  const wxImage image = DrawRow(true);
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  EXPECT_EQ(PixelOf(image, 190, 20), highlight);
  EXPECT_EQ(PixelOf(image, 100, 5), kGrey);
  // Light pixels where the name is written (its edges are blended with the
  // highlight).
  int white = 0;
  for (int y = 14; y < 30; ++y)
    for (int x = 4; x < 80; ++x)
    {
      const wxColour pixel = PixelOf(image, x, y);
      if (pixel.Red() > 200 && pixel.Green() > 200 && pixel.Blue() > 200)
        ++white;
    }
  EXPECT_GT(white, 20) << "the name is written in white";
}
