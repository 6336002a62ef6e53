/*
 * Draws a small grid layer with both of its drawers and compares the pixels with the class
 * colours. AttachedGrid builds the layer and DrawInto gives it a bitmap with one pixel per cell,
 * so column and row serve directly as pixel coordinates. The conversion to a wxImage and the
 * drawers that a new layer starts with are checked too.
 */
#include "viewer/ui/gvgridlayerdrawers.h"

#include "framework/ui/tests/pixels.h"
#include "viewer/tests/gridlayerfixture.h"
#include "viewer/ui/maplistitemdrawernameonly.h"

#include <wx/dcmemory.h>

#include <functional>
#include <memory>

using namespace PixelTesting;

namespace
{
// Grey marks pixels nobody drew, while white is what a no-data cell and the mark give; keeping
// them apart tells "drawn white" from "not drawn".
const wxColour kGrey(128, 128, 128);
const wxColour kWhite(255, 255, 255);

wxColour Colour(COLORREF colour)
{
  // A COLORREF holds red in its lowest byte, so the channels are taken out one by one.
  return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A 3-row, 4-column grid of the four test classes with a no-data cell
// (-1) at row 2, column 3.
const std::vector<std::vector<double>> kCells = {{0, 0, 1, 1}, {2, 2, 2, 3}, {3, 0, 1, -1}};

// Draws into a grey bitmap one pixel per cell (the view's cell bitmap) and
// reads it back.
wxImage DrawInto(const std::function<void(wxDC&)>& draw, int width = 4, int height = 3)
{
  wxBitmap bitmap = FilledBitmap(width, height, kGrey);
  {
    // The DC has to be gone before the bitmap is converted below.
    wxMemoryDC dc(bitmap);
    draw(dc);
  }
  return bitmap.ConvertToImage();
}

std::unique_ptr<GridLayerFixture<float>> AttachedGrid()
{
  auto fixture = std::make_unique<GridLayerFixture<float>>(kCells);
  // The no-data value is set on the reader first, so that it is in place when the layer is
  // attached.
  fixture->m_Reader->m_HasNoData = true;
  fixture->m_Reader->m_NoData = -1;
  fixture->Attach();
  return fixture;
}
} // namespace

TEST(GridLayerDrawers, BothDrawersPaintEveryCellInItsColour)
{
  for (bool bitmapDrawer : {false, true})
  {
    // A fresh layer for each drawer, so that nothing from the first pass can carry over.
    auto fixture = AttachedGrid();
    GvGridLayer& layer = fixture->m_Layer;
    if (bitmapDrawer)
      layer.SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
    const wxImage image = DrawInto([&](wxDC& dc) { layer.Draw(dc); });
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column)
      {
        const double value = kCells[row][column];
        // The sign is tested before the value becomes an index, because -1 is no valid one.
        const wxColour expected = value < 0 ? kWhite : Colour(kClassColours[static_cast<std::size_t>(value)]);
        EXPECT_EQ(PixelOf(image, column, row), expected) << row << "," << column << (bitmapDrawer ? " 24-bit" : "");
      }
  }
}

TEST(GridLayerDrawers, OneCellAndTheMarkFillTheirUnitSquare)
{
  for (bool bitmapDrawer : {false, true})
  {
    auto fixture = AttachedGrid();
    GvGridLayer& layer = fixture->m_Layer;
    if (bitmapDrawer)
      layer.SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
    // World points: cell (1, 3) is centred at (3.5, 1.5), cell (0, 0) at
    // (0.5, 2.5).
    const wxImage image = DrawInto([&](wxDC& dc) {
      // World y grows upwards while rows count downwards: row 1 of 3 is centred at 3 - 1 - 0.5 =
      // 1.5.
      layer.DrawCell(dc, 3.5, 1.5);
      layer.MarkPoint(dc, 0.5, 2.5);
    });
    EXPECT_EQ(PixelOf(image, 3, 1), Colour(kClassColours[3]));
    EXPECT_EQ(PixelOf(image, 0, 0), kWhite);
    // Exactly two pixels have changed, the cell and the mark, so neither spills into a neighbour.
    EXPECT_EQ(CountOther(image, wxRect(0, 0, 4, 3), kGrey), 2) << "nothing else is drawn";
  }
}

TEST(GridLayerDrawers, BitmapPictureAndWxImageAgree)
{
  auto fixture = AttachedGrid();
  GvGridImage image;
  BuildGridImage(fixture->m_Layer, image);
  const wxImage picture = GridImageToWxImage(image);
  ASSERT_TRUE(picture.IsOk());
  EXPECT_EQ(PixelOf(picture, 3, 1), Colour(kClassColours[3]));
  // The cell at row 2, column 3 holds -1 and so comes out white, not in a class colour.
  EXPECT_EQ(PixelOf(picture, 3, 2), kWhite);
  EXPECT_EQ(PixelOf(picture, 0, 2), Colour(kClassColours[3]));
}

TEST(GridLayerDrawers, ALayerWithoutGridDrawsNothing)
{
  GvGridLayer layer;
  layer.SetDrawer(std::make_unique<GvGridLayerDrawer24Bit>());
  const wxImage image = DrawInto([&](wxDC& dc) { layer.Draw(dc); });
  EXPECT_EQ(CountOther(image, wxRect(0, 0, 4, 3), kGrey), 0);
}

TEST(GridLayerDrawers, NewLayersDrawRectanglesAndListTheirName)
{
  GvGridLayer layer;
  EXPECT_NE(dynamic_cast<GvGridLayerDrawerSolidRect*>(layer.GetDrawer()), nullptr);
  EXPECT_NE(dynamic_cast<GvLayer::GvMapListItemDrawerNameOnly*>(layer.GetMapListItemDrawer()), nullptr);
}
