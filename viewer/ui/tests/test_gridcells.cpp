/*
 * Tests the grid cells that show a colour or a line width and the dialog that steps the width.
 * GridFixture puts a plain grid into a frame; a test replaces a cell of the first column with
 * SetColorCell or SetLineWidthCell and then draws it into a bitmap or clicks on it. A click leads
 * to the colour chooser, which FixedColourChooser replaces with a fixed answer, or to the width
 * dialog, which a callback registered beforehand operates. An accepted new value has to come back
 * as a cell-changed event at the frame.
 */
#include "viewer/ui/gvgridcells.h"

#include "framework/ui/gvcolourchooser.h"
#include "framework/ui/tests/pixels.h"
#include "platform/wx/testing/wxtesting.h"
#include "viewer/ui/gvlinewidthchooserdialog.h"

#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

using namespace PixelTesting;

namespace
{
// A frame with a 3 x 2 grid whose cell (1, 0) is read-only on yellow; the
// frame counts the ended edits that reach it.
struct GridFixture
{
  GridFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "grid");
    grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(3, 2);
    grid->SetCellValue(1, 0, "old");
    // The cell's settings are made before a test replaces it, so that the test can see whether the
    // replacement keeps them.
    grid->SetReadOnly(1, 0);
    grid->SetCellBackgroundColour(1, 0, *wxYELLOW);
    // Bound to the frame and not to the grid, which shows that the event travels up to the parent.
    frame->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& event) {
      changed.push_back({event.GetRow(), event.GetCol()});
    });
    frame->SetClientSize(300, 200);
    frame->Show();
  }
  ~GridFixture() { frame->Destroy(); }

  // A click on a cell, as the grid reports it.
  void Click(int row, int column)
  {
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, column);
    grid->GetEventHandler()->ProcessEvent(click);
  }

  // The cell as drawn on screen.
  wxImage DrawnCell(int row, int column)
  {
    const wxRect rect = grid->CellToRect(row, column);
    // The odd starting colour makes pixels that the renderer leaves out stand out in the result.
    wxBitmap bitmap = FilledBitmap(rect.width, rect.height, wxColour(1, 2, 3));
    {
      wxMemoryDC dc(bitmap);
      wxGridCellAttrPtr attr = grid->GetOrCreateCellAttrPtr(row, column);
      wxGridCellRenderer* renderer = grid->GetCellRenderer(row, column);
      renderer->Draw(*grid, *attr, dc, wxRect(0, 0, rect.width, rect.height), row, column, false);
      // GetCellRenderer hands out a counted reference that the caller has to release; the
      // attribute's smart pointer releases its own.
      renderer->DecRef();
    }
    return bitmap.ConvertToImage();
  }

  wxFrame* frame = nullptr;
  wxGrid* grid = nullptr;
  std::vector<std::pair<int, int>> changed;
};

// Answers colour choices with a fixed colour and counts them.
struct FixedColourChooser
{
  explicit FixedColourChooser(COLORREF answer)
  {
    // The chooser is shared by the whole process. The lambda holds this object's address, so the
    // object must not be copied or moved while installed, and of two such objects the later must
    // end first for the right one to be restored.
    previous = SetColourChooser([this, answer](wxWindow*, COLORREF& colour) {
      ++asked;
      // The colour goes both ways: it comes in as the one to start from and leaves as the answer.
      // Returning true means the user accepted.
      shown = colour;
      colour = answer;
      return true;
    });
  }
  ~FixedColourChooser() { SetColourChooser(previous); }

  GvColourChooser previous;
  int asked = 0;
  COLORREF shown = 0;
};
} // namespace

TEST(GvGridCellColor, TextRulesOfTheCell)
{
  GvGridCellColor cell;
  EXPECT_TRUE(cell.SetText("300 -1 7"));
  // Each number keeps its low byte: 300 - 256 gives 44, and -1 gives 255.
  EXPECT_EQ(cell.GetColor(), RGB(44, 255, 7));
  EXPECT_EQ(cell.GetText(), "300 -1 7") << "the text as given";
  // A leading blank is refused, and so are two numbers in place of three; neither may touch the
  // colour.
  EXPECT_FALSE(cell.SetText(" 1 2 3"));
  EXPECT_FALSE(cell.SetText("1 2"));
  EXPECT_EQ(cell.GetColor(), RGB(44, 255, 7)) << "unchanged";
  cell.SetColor(RGB(255, 0, 128));
  EXPECT_EQ(cell.GetText(), "255 0 128");
}

TEST(GvGridCellColor, ReplacesTheFirstCellKeepingItsSettingsAndDrawsTheColour)
{
  GridFixture f;
  // The valid rows are 0 to 2, so -1 and 3 lie just outside on either side.
  EXPECT_EQ(SetColorCell(*f.grid, -1), nullptr);
  EXPECT_EQ(SetColorCell(*f.grid, 3), nullptr);
  GvGridCellColor* cell = SetColorCell(*f.grid, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(GetColorCell(*f.grid, 1, 0), cell);
  EXPECT_EQ(GetColorCell(*f.grid, 0, 0), nullptr);
  EXPECT_EQ(cell->GetText(), "old") << "the old cell's text";
  // The text "old" holds no numbers, so the colour stays at 0, which is black.
  EXPECT_EQ(cell->GetColor(), 0u);
  EXPECT_TRUE(f.grid->IsReadOnly(1, 0));
  EXPECT_EQ(f.grid->GetCellBackgroundColour(1, 0), *wxYELLOW);

  cell->SetColor(RGB(10, 20, 30));
  const wxImage drawn = f.DrawnCell(1, 0);
  EXPECT_EQ(CountOther(drawn, wxRect(0, 0, drawn.GetWidth(), drawn.GetHeight()), wxColour(10, 20, 30)), 0)
    << "the whole cell, no text, no frame";

  // Declared after the fixture and so destroyed before it: the grid leaves the frame's children
  // before the frame, which deletes its children, goes.
  wxGrid empty(f.frame, wxID_ANY);
  EXPECT_EQ(SetColorCell(empty, 0), nullptr) << "no table";
  empty.CreateGrid(2, 0);
  EXPECT_EQ(SetLineWidthCell(empty, 0), nullptr) << "no columns";
}

TEST(GvGridCellColor, AClickChoosesAColourAndReportsTheEditOnlyWhenItChanged)
{
  GridFixture f;
  GvGridCellColor* cell = SetColorCell(*f.grid, 2);
  cell->SetColor(RGB(1, 2, 3));
  {
    // The inner block puts the previous chooser back before the second one is installed.
    FixedColourChooser chooser(RGB(1, 2, 3));
    f.Click(2, 0);
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.shown, RGB(1, 2, 3)) << "the chooser starts at the cell's colour";
    EXPECT_TRUE(f.changed.empty()) << "the same colour is no change";
    f.Click(2, 1);
    EXPECT_EQ(chooser.asked, 1) << "other cells open nothing";
  }
  FixedColourChooser chooser(RGB(9, 8, 7));
  f.Click(2, 0);
  EXPECT_EQ(cell->GetColor(), RGB(9, 8, 7));
  EXPECT_EQ(cell->GetText(), "1 2 3") << "the text is left as it was";
  ASSERT_EQ(f.changed.size(), 1u);
  EXPECT_EQ(f.changed[0], std::make_pair(2, 0));
}

TEST(GvGridCellColor, TypingInTheCellOpensNoEditor)
{
  GridFixture f;
  SetColorCell(*f.grid, 0);
  f.grid->SetGridCursor(0, 0);
  // Asks for the editor directly. The colour cell has to refuse, while the plain cell in column 1
  // accepts the same call.
  f.grid->EnableCellEditControl();
  EXPECT_FALSE(f.grid->IsCellEditControlEnabled());
  f.grid->SetGridCursor(0, 1);
  f.grid->EnableCellEditControl();
  EXPECT_TRUE(f.grid->IsCellEditControlEnabled()) << "a plain cell still edits";
  f.grid->DisableCellEditControl();
}

TEST(GvGridCellLineWidth, DrawsABlackLineAsWideAsItsWidthAcrossTheMiddle)
{
  GridFixture f;
  GvGridCellLineWidth* cell = SetLineWidthCell(*f.grid, 0);
  ASSERT_NE(cell, nullptr);
  // The low byte, 4, is the width that gets drawn; the whole number would be 260.
  cell->SetWidth(0x0104); // a pen style above the width byte
  // A row of 30 pixels puts the middle at y = 15 and leaves background above and below the line.
  f.grid->SetRowSize(0, 30);
  const wxImage drawn = f.DrawnCell(0, 0);
  const int x = drawn.GetWidth() / 2;
  // Counting the black pixels down one column gives the thickness of the line.
  int black = 0;
  for (int y = 0; y < drawn.GetHeight(); ++y)
    black += PixelOf(drawn, x, y) == *wxBLACK;
  EXPECT_EQ(black, 4);
  EXPECT_EQ(PixelOf(drawn, x, 15), *wxBLACK) << "at the middle";
  EXPECT_EQ(PixelOf(drawn, 0, 15), *wxBLACK) << "from the left edge";
  EXPECT_EQ(PixelOf(drawn, drawn.GetWidth() - 1, 15), *wxBLACK) << "to the right edge";
  EXPECT_EQ(PixelOf(drawn, x, 2), f.grid->GetDefaultCellBackgroundColour());
}

TEST(GvGridCellLineWidth, AClickOpensTheChooserAndAnAcceptedNewWidthIsReported)
{
  GridFixture f;
  GvGridCellLineWidth* cell = SetLineWidthCell(*f.grid, 1);
  cell->SetWidth(3);
  // Step(-1) widens by one, as the second run shows when 3 becomes 4. Cancelling has to throw that
  // step away.
  TulmorTesting::EndNextModal(wxID_CANCEL,
                              [](wxDialog& dialog) { static_cast<GvLineWidthChooserDialog&>(dialog).Step(-1); });
  f.Click(1, 0);
  EXPECT_EQ(cell->GetWidth(), 3u) << "cancelled";
  EXPECT_TRUE(f.changed.empty());

  std::string shown;
  TulmorTesting::EndNextModal(wxID_OK, [&](wxDialog& dialog) {
    auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvLineWidthChooserDialog::ID_WIDTH_TEXT));
    shown = text ? text->GetValue().utf8_string() : "";
    static_cast<GvLineWidthChooserDialog&>(dialog).Step(-1);
  });
  f.Click(1, 0);
  EXPECT_EQ(shown, "3");
  EXPECT_EQ(cell->GetWidth(), 4u);
  ASSERT_EQ(f.changed.size(), 1u);
  EXPECT_EQ(f.changed[0], std::make_pair(1, 0));
}

TEST(GvLineWidthChooserDialog, StepsStopAtOneAndTwenty)
{
  GvLineWidthChooserDialog dialog(2);
  dialog.Show();
  auto* spin = dynamic_cast<wxSpinButton*>(dialog.FindWindow(GvLineWidthChooserDialog::ID_SPIN));
  ASSERT_TRUE(spin);
  auto press = [&](wxEventType type) {
    wxSpinEvent event(type, GvLineWidthChooserDialog::ID_SPIN);
    event.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(event);
  };
  // Starting from 2, three steps down would reach -1 without the lower limit, and 25 steps up from
  // 1 would reach 26 without the upper one.
  for (int i = 0; i < 3; ++i)
    press(wxEVT_SPIN_DOWN);
  EXPECT_EQ(dialog.GetWidth(), 1);
  for (int i = 0; i < 25; ++i)
    press(wxEVT_SPIN_UP);
  EXPECT_EQ(dialog.GetWidth(), 20);
  auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvLineWidthChooserDialog::ID_WIDTH_TEXT));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetValue(), "20");
}
