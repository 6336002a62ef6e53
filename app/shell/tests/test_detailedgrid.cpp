// The detailed table's grid under a virtual display: the pie of a block's
// ten loads drawn in their slice colours in the joined cell, and the key
// squares beside the loads.

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <chrono>

#include "viewer/ui/tests/screenpixels.h"
#include "app/shell/detailedgrid.h"
#include "platform/wx/testing/wxtesting.h"

namespace
{
// Two blocks; in the first, the water network (blue) and the plants'
// residual (red) carry one half each.
QuaskoDetailedTable HalfAndHalf()
{
  std::vector<QuaskoModelOutputSet> sets;
  for (int k = 0; k < 2; ++k)
  {
    QuaskoModelOutputSet set(QuaskoDetailedTable::LoadFileNames());
    set.SetValue("7_waternetwork.bin", 3);
    set.SetValue("20_wwtpResidual.bin", 3);
    sets.push_back(set);
  }
  return QuaskoDetailedTable(std::move(sets), {"North", "Whole area"}, "Cu");
}

// What the grid's renderer of a cell draws on a white picture of the size.
wxImage DrawCell(QuaskoDetailedGrid& grid, int row, int col, const wxSize& size)
{
  wxBitmap bitmap(size);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  auto* attr = new wxGridCellAttr(*wxBLACK, *wxWHITE, *wxNORMAL_FONT, wxALIGN_LEFT, wxALIGN_CENTRE);
  wxGridCellRenderer* renderer = grid.GetCellRenderer(row, col);
  renderer->Draw(grid, *attr, dc, wxRect(size), row, col, false);
  renderer->DecRef();
  attr->DecRef();
  dc.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

std::string Pixel(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
    .GetAsString(wxC2S_CSS_SYNTAX)
    .ToStdString();
}
std::string Css(const wxColour& colour)
{
  return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

struct DetailedGridFixture
{
  DetailedGridFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "detailed", wxDefaultPosition, wxSize(900, 600));
    grid = new QuaskoDetailedGrid(frame, 1005);
    grid->SetData(&table);
    frame->Show();
    TulmorTesting::PumpEventsUntil([this] { return frame->IsShownOnScreen(); });
  }
  // The frame goes at idle, after the table: it must not paint the table then.
  ~DetailedGridFixture()
  {
    grid->ShowTable(nullptr);
    frame->Destroy();
  }

  QuaskoDetailedTable table = HalfAndHalf();
  wxFrame* frame = nullptr;
  QuaskoDetailedGrid* grid = nullptr;
};
} // namespace

TEST(QuaskoDetailedGrid, DrawsThePieOfABlockInTheJoinedCell)
{
  DetailedGridFixture fixture;
  QuaskoDetailedGrid& grid = *fixture.grid;
  ASSERT_EQ(grid.GetNumberRows(), 24);
  EXPECT_EQ(grid.GetColSize(QuaskoDetailedTable::kKeyColumn), QuaskoDetailedGrid::kKeyColumnWidth);
  EXPECT_EQ(grid.GetColSize(QuaskoDetailedTable::kPieColumn), QuaskoDetailedGrid::kPieColumnWidth);

  // The pie cell of each block joins its ten load rows.
  int rows = 0, cols = 0;
  EXPECT_EQ(grid.GetCellSize(12, 6, &rows, &cols), wxGrid::CellSpan_Main);
  EXPECT_EQ(rows, 10);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(grid.GetCellSize(15, 6, &rows, &cols), wxGrid::CellSpan_Inside);
  EXPECT_EQ(rows, -3);
  EXPECT_EQ(grid.GetCellSize(22, 6, &rows, &cols), wxGrid::CellSpan_None);

  // Clockwise from twelve o'clock: the first load the right half, the
  // fifth the left.
  const wxImage pie = DrawCell(grid, 12, 6, wxSize(200, 200));
  EXPECT_EQ(Pixel(pie, 150, 100), Css(wxColour(0, 0, 255)));
  EXPECT_EQ(Pixel(pie, 50, 100), Css(wxColour(255, 0, 0)));
  EXPECT_EQ(Pixel(pie, 2, 2), Css(*wxWHITE)) << "a circle, not the whole cell";

  const wxImage key = DrawCell(grid, 16, 5, wxSize(20, 20));
  EXPECT_EQ(Pixel(key, 10, 10), Css(wxColour(255, 0, 0)));
  const wxImage none = DrawCell(grid, 17, 5, wxSize(20, 20));
  EXPECT_EQ(Pixel(none, 10, 10), Css(wxColour(128, 0, 0))) << "the key of a load of 0 is still shown";
}

TEST(QuaskoDetailedGrid, ThePieShowsOnScreen)
{
  DetailedGridFixture fixture;
  // Other test programs share the display: this one reads it in its turn,
  // its frame above theirs.
  const auto turn = ScreenTesting::ShowAside(*fixture.frame);
  QuaskoDetailedGrid& grid = *fixture.grid;
  wxWindow* cells = grid.GetGridWindow();
  const wxRect pie = grid.CellToRect(0, QuaskoDetailedTable::kPieColumn);
  EXPECT_EQ(pie.height, grid.CellToRect(9, 0).GetBottom() - grid.CellToRect(0, 0).GetTop() + 1);
  const wxPoint centre(pie.x + pie.width / 2, pie.y + pie.height / 2);
  const auto right = [&](const wxImage& image) { return Pixel(image, centre.x + 30, centre.y); };
  const auto left = [&](const wxImage& image) { return Pixel(image, centre.x - 30, centre.y); };
  const wxImage image = ScreenTesting::ClientPixelsWhen(*cells, [&](const wxImage& shot) {
    return centre.x + 30 < shot.GetWidth() && centre.y < shot.GetHeight() && right(shot) == Css(wxColour(0, 0, 255)) &&
           left(shot) == Css(wxColour(255, 0, 0));
  });
  ASSERT_LT(centre.x + 30, image.GetWidth());
  ASSERT_LT(centre.y, image.GetHeight());
  EXPECT_EQ(right(image), Css(wxColour(0, 0, 255)));
  EXPECT_EQ(left(image), Css(wxColour(255, 0, 0)));
}
