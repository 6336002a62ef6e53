// The second grid under a virtual display: the hint of the cell under the
// mouse, and sorting a column of numbers as numbers and one of texts as
// texts, both ways, the rows moving whole.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include "app/shell/mycug.h"

namespace
{
// Puts a real MyCug in a shown frame, so the tests can drive it through its own calls and
// wxWidgets events and read the cells back as text. A test builds its fixture, calls CreateGrid
// itself to set the size, then fills columns, sorts or sends mouse moves. Each sort case takes a
// new fixture, so no row order carries over to the next.
struct MyCugFixture
{
  MyCugFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(600, 400));
    grid = new MyCug(frame, wxID_ANY);
    frame->Show();
  }
  ~MyCugFixture()
  {
    // Destroy only queues a top-level window for deletion; the idle pass deletes it, and the grid
    // with it, before the next fixture is built.
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }

  // Fills a column from the top, making the rows as needed.
  void Fill(int column, const std::vector<std::string>& texts)
  {
    for (size_t row = 0; row < texts.size(); ++row)
      grid->SetCellValue(static_cast<int>(row), column, wxString::FromUTF8(texts[row]));
  }
  std::vector<std::string> Column(int column) const
  {
    std::vector<std::string> texts;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
      texts.push_back(grid->GetCellValue(row, column).utf8_string());
    return texts;
  }

  wxFrame* frame;
  MyCug* grid;
};
} // namespace

TEST(MyCug, TheCellUnderTheMouseGivesItsHintAndTheCellsAreWhite)
{
  MyCugFixture fixture;
  fixture.grid->CreateGrid(12, 4);
  // The size event makes the frame fit its only child to the client area, so the cells have a real
  // extent before the mouse position is worked out.
  fixture.frame->SendSizeEvent();
  wxYield();
  EXPECT_EQ(fixture.grid->GetDefaultCellBackgroundColour(), *wxWHITE);
  EXPECT_EQ(fixture.grid->OnHint(3, 11), "Col:3 Row:11");

  wxWindow* cells = fixture.grid->GetGridWindow();
  const wxRect cell = fixture.grid->CellToRect(2, 1);
  wxMouseEvent move(wxEVT_MOTION);
  move.SetEventObject(cells);
  // CellToRect gives unscrolled coordinates while a mouse event carries window ones, hence the
  // conversion; 3 pixels in keeps the point off the cell's border.
  move.SetPosition(fixture.grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(3, 3));
  cells->GetEventHandler()->ProcessEvent(move);
  EXPECT_EQ(fixture.grid->GetShownHint(), "Col:1 Row:2");
  ASSERT_NE(cells->GetToolTip(), nullptr);
  EXPECT_EQ(cells->GetToolTipText(), "Col:1 Row:2");

  // Below the last row: no hint.
  move.SetPosition(wxPoint(3, cells->GetClientSize().GetHeight() + 500));
  cells->GetEventHandler()->ProcessEvent(move);
  EXPECT_EQ(fixture.grid->GetShownHint(), "");
  EXPECT_EQ(cells->GetToolTip(), nullptr);
}

TEST(MyCug, NumberColumnsSortAsNumbersTextColumnsAsTextsEmptyCellsLastBothWays)
{
  struct Case
  {
    const char* name;
    int column;
    bool ascending;
    std::vector<std::string> expected;
  };
  // Going up, 9 stands before 10 as a number, but "a10" before "a9" and "B" before "a10" as texts.
  // Down is the exact reverse, so the empty cell comes first there.
  const Case cases[] = {
    {"whole numbers up", 0, true, {"-1", "9", "10", "100", ""}},
    {"whole numbers down", 0, false, {"", "100", "10", "9", "-1"}},
    {"reals up", 1, true, {"-0.5", "0", "2.5", "10.25", "10.3"}},
    {"reals down", 1, false, {"10.3", "10.25", "2.5", "0", "-0.5"}},
    {"texts up", 2, true, {"B", "a10", "a9", "b", ""}},
    {"texts down", 2, false, {"", "b", "a9", "a10", "B"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    MyCugFixture fixture;
    fixture.grid->CreateGrid(5, 4);
    fixture.grid->SetColFormatNumber(0);
    fixture.grid->SetColFormatFloat(1);
    fixture.Fill(0, {"10", "9", "", "100", "-1"});
    fixture.Fill(1, {"2.5", "10.25", "-0.5", "10.3", "0"});
    fixture.Fill(2, {"b", "a10", "", "a9", "B"});
    // The row's key: which row it was.
    fixture.Fill(3, {"r0", "r1", "r2", "r3", "r4"});
    const std::vector<std::vector<std::string>> before = {fixture.Column(0), fixture.Column(1), fixture.Column(2)};

    fixture.grid->SortBy(c.column, c.ascending);
    EXPECT_EQ(fixture.Column(c.column), c.expected);
    // Every row moved whole.
    for (int row = 0; row < 5; ++row)
    {
      // The digit in the key is the row's index before the sort, so "r3" gives 3; this works only
      // while there are at most ten rows.
      const int was = fixture.grid->GetCellValue(row, 3)[1] - '0';
      for (int column = 0; column < 3; ++column)
        EXPECT_EQ(fixture.grid->GetCellValue(row, column).utf8_string(), before[column][was]) << row << "," << column;
    }
  }
}

TEST(MyCug, ASortOfAMissingColumnChangesNothing)
{
  MyCugFixture fixture;
  fixture.grid->CreateGrid(2, 1);
  fixture.Fill(0, {"b", "a"});
  // With one column, 1 is just past the end and -1 just before the start. The texts begin out of
  // order, so a sort of column 0 by mistake would show.
  fixture.grid->SortBy(1, true);
  fixture.grid->SortBy(-1, true);
  EXPECT_EQ(fixture.Column(0), (std::vector<std::string>{"b", "a"}));
}
