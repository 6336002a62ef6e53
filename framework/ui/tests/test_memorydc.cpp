/*
 * Tests a device context that draws into an off-screen bitmap and copies the result to its target
 * when it is destroyed. The tests hold it in an inner block, or declare it after the target, so
 * that the copy takes place while the target still exists. The bitmap is converted and compared
 * only after the target is gone as well. With the printing flag there is no buffer, and drawing
 * goes straight to the target.
 */
#include "framework/ui/memorydc.h"

#include "pixels.h"

#include <wx/dcmemory.h>

using namespace PixelTesting;

namespace
{
const wxColour kRed(255, 0, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kGreen(0, 255, 0);

// Covers -1000 to 2000 in both directions, far past the bitmap, so that just the clip box bounds
// the result.
void FillEverything(wxDC& dc, const wxColour& colour)
{
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(-1000, -1000, 3000, 3000);
}
} // namespace

TEST(MemoryDC, BuffersOnlyTheClipBoxAndCopiesItBackAtTheEnd)
{
  wxBitmap bitmap = FilledBitmap(100, 80, kRed);
  {
    wxMemoryDC target(bitmap);
    target.SetClippingRegion(10, 20, 30, 40);
    {
      CMemoryDC memory(target);
      ASSERT_TRUE(memory.IsMemory());
      EXPECT_EQ(memory.GetRect(), wxRect(10, 20, 30, 40));
      EXPECT_EQ(memory.GetBitmapSize(), wxSize(30, 40));
      FillEverything(memory, kBlue);
      wxColour before;
      target.GetPixel(15, 25, &before);
      EXPECT_EQ(before, kRed) << "nothing reaches the target before the end";
    }
    target.DestroyClippingRegion();
  }
  const wxImage image = bitmap.ConvertToImage();
  EXPECT_EQ(CountOther(image, wxRect(10, 20, 30, 40), kBlue), 0);
  // The box spans columns 10 to 39 and rows 20 to 59; these four pixels each lie one step outside
  // an edge.
  EXPECT_EQ(PixelOf(image, 9, 20), kRed);
  EXPECT_EQ(PixelOf(image, 40, 20), kRed);
  EXPECT_EQ(PixelOf(image, 10, 60), kRed);
  EXPECT_EQ(PixelOf(image, 10, 19), kRed);
}

TEST(MemoryDC, StartsFilledWithTheTargetBackground)
{
  wxBitmap bitmap = FilledBitmap(20, 20, kRed);
  {
    wxMemoryDC target(bitmap);
    target.SetBackground(wxBrush(kGreen));
    CMemoryDC memory(target);
    memory->SetPen(wxPen(kBlue));
    memory->DrawPoint(5, 5);
  }
  const wxImage image = bitmap.ConvertToImage();
  EXPECT_EQ(PixelOf(image, 0, 0), kGreen);
  EXPECT_EQ(PixelOf(image, 19, 19), kGreen);
  EXPECT_EQ(PixelOf(image, 5, 5), kBlue);
}

TEST(MemoryDC, ScaledAndShiftedTargetDrawsAtTheSameLogicalCoordinates)
{
  const auto draw = [](wxDC& dc) {
    dc.SetBrush(wxBrush(kBlue));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(10, 5, 8, 6);
  };
  // Device x becomes (x - 4) * 2 + 3 and device y (y + 3) * 2 + 1. The rectangle at (10, 5) thus
  // starts at (15, 17) and measures 16 by 12, inside the clip box that starts at (7, 11) and
  // measures 40 by 30.
  const auto setUp = [](wxDC& dc) {
    dc.SetUserScale(2.0, 2.0);
    dc.SetLogicalOrigin(4, -3);
    dc.SetDeviceOrigin(3, 1);
    // The buffer starts out in this colour, so it has to match the bitmap's red, or the pictures
    // would differ around the rectangle.
    dc.SetBackground(wxBrush(kRed));
    dc.SetClippingRegion(6, 2, 20, 15);
  };

  wxBitmap direct = FilledBitmap(80, 60, kRed);
  {
    wxMemoryDC target(direct);
    setUp(target);
    draw(target);
  }
  wxBitmap buffered = FilledBitmap(80, 60, kRed);
  {
    wxMemoryDC target(buffered);
    setUp(target);
    CMemoryDC memory(target);
    ASSERT_TRUE(memory.IsMemory());
    draw(memory);
  }
  const wxImage a = direct.ConvertToImage();
  const wxImage b = buffered.ConvertToImage();
  int differing = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y))
        ++differing;
  EXPECT_EQ(differing, 0);
  // Without this check two empty pictures would pass as equal.
  EXPECT_GT(CountOther(b, wxRect(0, 0, 80, 60), kRed), 0) << "the rectangle was drawn";
}

TEST(MemoryDC, PrintingTargetIsDrawnOnDirectlyAndStaysUsable)
{
  wxBitmap bitmap = FilledBitmap(20, 20, kRed);
  {
    wxMemoryDC target(bitmap);
    {
      CMemoryDC memory(target, true);
      EXPECT_FALSE(memory.IsMemory());
      EXPECT_EQ(&memory.GetDC(), static_cast<wxDC*>(&target));
      EXPECT_EQ(memory.GetBitmapSize(), wxSize(0, 0));
      memory->SetPen(wxPen(kBlue));
      memory->DrawPoint(3, 3);
      wxColour now;
      target.GetPixel(3, 3, &now);
      EXPECT_EQ(now, kBlue);
    }
    target.SetPen(wxPen(kGreen));
    target.DrawPoint(4, 4);
  }
  const wxImage image = bitmap.ConvertToImage();
  EXPECT_EQ(PixelOf(image, 4, 4), kGreen) << "the target was not released";
  EXPECT_FALSE(CMemoryDC::IsPrinting(wxMemoryDC()));
}
