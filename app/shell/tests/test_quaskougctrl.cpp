// The result grid under a virtual display: column headings select columns,
// the corner selects on its release, keys move the current cell, Copy puts
// the selection on the clipboard and "Save table as" writes the table.

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include "app/core/commandids.h"
#include "app/shell/quaskougctrl.h"
#include "platform/filechooser.h"
#include "platform/messageservice.h"
#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

namespace
{
// 5 rows of 10 columns; column 4 holds bars; "Größe" in row 0, column 0.
class SampleTable : public QuaskoResultTable
{
public:
  // The table is small and its contents follow from the position, so that an expected text can be
  // worked out by hand: row 3, column 6 reads "36".
  int RowCount() const override { return 5; }
  int ColumnCount() const override { return 10; }
  std::string Heading(int column) const override { return "H" + std::to_string(column); }
  std::string CellText(int row, int column) const override
  {
    // The literal is split because a hexadecimal escape takes in all hex digits that follow.
    // Written in one piece, the final e would be read as part of \x9f. The bytes are UTF-8.
    if (row == 0 && column == 0)
      return "Gr\xc3\xb6\xc3\x9f"
             "e";
    return std::to_string(row * 10 + column);
  }
  QuaskoCellKind CellKind(int, int column) const override
  {
    return column == 4 ? QuaskoCellKind::kBar : QuaskoCellKind::kText;
  }
  // The rows give 0, 25, 50, 75 and 100.
  int BarValue(int row, int) const override { return row * 25; }
};

class ChooseOnce : public ArdentaLib::FileChooser
{
public:
  // Keeps the request for the test to look at and returns the prepared answer. An empty answer
  // returns false, as a cancelled prompt does.
  bool ChooseFile(const ArdentaLib::FileChoice& asked, std::string& chosen) override
  {
    choice = asked;
    chosen = answer;
    return !answer.empty();
  }
  ArdentaLib::FileChoice choice;
  std::string answer;
};

struct GridFixture
{
  GridFixture()
  {
    frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(800, 400));
    grid = new QuaskoUGCtrl(frame, 1005);
    grid->ShowTable(&table);
    frame->Show();
  }
  // The frame goes at idle, after the table: it must not paint the table then.
  ~GridFixture()
  {
    grid->ShowTable(nullptr);
    frame->Destroy();
  }

  bool Update(int command)
  {
    wxUpdateUIEvent asked(command);
    grid->ProcessWindowEvent(asked);
    return asked.GetEnabled();
  }
  void Command(int command)
  {
    wxCommandEvent chosen(wxEVT_MENU, command);
    grid->ProcessWindowEvent(chosen);
  }
  // Returns a marker when the clipboard cannot be opened, so that a failed comparison tells this
  // case from an empty clipboard. Once opened, the clipboard must be closed again, whether or not
  // it held text.
  std::string Clipboard()
  {
    std::string text;
    if (!wxTheClipboard->Open())
      return "<no clipboard>";
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
      text = data.GetText().utf8_string();
    wxTheClipboard->Close();
    return text;
  }

  SampleTable table;
  wxFrame* frame;
  QuaskoUGCtrl* grid;
};
} // namespace

TEST(QuaskoUGCtrl, CopiesTheSelectedBlockWithItsHeadingsAndIsDisabledWithoutOne)
{
  GridFixture f;
  f.grid->ClearSelection();
  EXPECT_FALSE(f.Update(kCommandEditCopy));
  // The corners are top, left, bottom, right, and both ends count: rows 0 and 1, columns 0 to 4.
  f.grid->SelectBlock(0, 0, 1, 4);
  EXPECT_TRUE(f.Update(kCommandEditCopy));
  f.Command(kCommandEditCopy);
  // Column 4 holds bars, so its heading is copied but its cells are empty, which leaves a tab
  // right before each line end.
  EXPECT_EQ(f.Clipboard(), "H0\tH1\tH2\tH3\tH4\nGr\xc3\xb6\xc3\x9f"
                           "e\t1\t2\t3\t\n10\t11\t12\t13\t\n");
}

TEST(QuaskoUGCtrl, AHeadingClickSelectsItsColumnOrRowCtrlAddsAndShiftExtends)
{
  GridFixture f;
  // The clicks below are aimed with cell rectangles, so the grid must have its final size first.
  f.frame->Layout();
  wxTheApp->Yield(true);
  // Sends the press and the release, as a real click does, because a heading may act on either of
  // them.
  const auto click = [&](wxWindow* labels, int x, int y, bool ctrl, bool shift) {
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
      wxMouseEvent event(type);
      event.SetPosition(wxPoint(x, y));
      event.SetControlDown(ctrl);
      event.SetShiftDown(shift);
      event.SetEventObject(labels);
      labels->ProcessWindowEvent(event);
    }
  };
  const auto column = [&](int col, bool ctrl = false, bool shift = false) {
    // Only the horizontal place of the cell is used, as the heading has its own window. The middle
    // of the column keeps clear of the borders, where a press would start resizing.
    const wxRect rect = f.grid->CellToRect(0, col);
    click(f.grid->GetGridColLabelWindow(), rect.x + rect.width / 2, 5, ctrl, shift);
  };
  column(2);
  column(6, true);
  // Columns 2 and 6 are separate blocks but are copied side by side, without the columns between:
  // row 1 gives 12 and 16.
  EXPECT_EQ(ResultTableCopyText(f.table, f.grid->GetSelectionBlocks()),
            "H2\tH6\n2\t6\n12\t16\n22\t26\n32\t36\n42\t46\n");
  // A plain click drops the two columns selected before, and sets the column from which Shift
  // extends.
  column(1);
  column(3, false, true);
  // Nine characters are three headings of two characters, two tabs and the line end. The line end
  // proves that no fourth column was taken in.
  EXPECT_EQ(ResultTableCopyText(f.table, f.grid->GetSelectionBlocks()).substr(0, 9), "H1\tH2\tH3\n")
    << "Shift extends from the first column";

  const wxRect row = f.grid->CellToRect(3, 0);
  click(f.grid->GetGridRowLabelWindow(), 5, row.y + row.height / 2, false, false);
  // Starting at H0 shows that the row heading took the row from its first column; the block's
  // right edge, 9, is the last of ten columns.
  EXPECT_EQ(ResultTableCopyText(f.table, f.grid->GetSelectionBlocks()).substr(0, 3), "H0\t");
  ASSERT_EQ(f.grid->GetSelectionBlocks().size(), 1u);
  EXPECT_EQ(f.grid->GetSelectionBlocks()[0].top, 3);
  EXPECT_EQ(f.grid->GetSelectionBlocks()[0].right, 9);
}

TEST(QuaskoUGCtrl, ThePressOnTheCornerSelectsNothingAndTheReleaseEverything)
{
  GridFixture f;
  f.grid->ClearSelection();
  wxWindow* corner = f.grid->GetGridCornerLabelWindow();
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(wxPoint(2, 2));
  press.SetEventObject(corner);
  corner->ProcessWindowEvent(press);
  EXPECT_TRUE(f.grid->GetSelectionBlocks().empty());
  wxMouseEvent release(wxEVT_LEFT_UP);
  release.SetPosition(wxPoint(2, 2));
  release.SetEventObject(corner);
  corner->ProcessWindowEvent(release);
  ASSERT_EQ(f.grid->GetSelectionBlocks().size(), 1u);
  // With everything selected, copying and saving must give the same text.
  EXPECT_EQ(ResultTableCopyText(f.table, f.grid->GetSelectionBlocks()), ResultTableText(f.table));
}

TEST(QuaskoUGCtrl, KeysMoveTheCurrentCellAsASpreadsheet)
{
  GridFixture f;
  f.grid->SetGridCursor(2, 9);
  // Tab in the last column goes to the first column of the same row, not of the next. The two
  // flags are Shift and Ctrl, in that order.
  EXPECT_TRUE(f.grid->MoveForKey(QuaskoGridKey::kTab, false, false));
  EXPECT_EQ(f.grid->GetGridCursorCol(), 0);
  EXPECT_EQ(f.grid->GetGridCursorRow(), 2);
  EXPECT_TRUE(f.grid->MoveForKey(QuaskoGridKey::kTab, true, false));
  EXPECT_EQ(f.grid->GetGridCursorCol(), 9);
  EXPECT_TRUE(f.grid->MoveForKey(QuaskoGridKey::kEnd, false, false));
  EXPECT_EQ(f.grid->GetGridCursorRow(), 4);
  EXPECT_TRUE(f.grid->MoveForKey(QuaskoGridKey::kLeft, false, true));
  EXPECT_EQ(f.grid->GetGridCursorCol(), 0);
  EXPECT_EQ(f.grid->GetSelectionBlocks().size(), 1u) << "a new block starts at the target";
  // The cell is already in column 0, so there is nowhere to go and the call reports that it did
  // not move.
  EXPECT_FALSE(f.grid->MoveForKey(QuaskoGridKey::kLeft, false, true));
}

TEST(QuaskoUGCtrl, SavesTheWholeTableUnderTheChosenNameAndSaysWhenItCannot)
{
  GridFixture f;
  TempFolder folder;
  ChooseOnce files;
  // The chooser and the message service are declared before their scopes, so they are destroyed
  // after them and are not in use any more when they go.
  ArdentaLib::ScopedFileChooser chooserScope(files);
  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService messageScope(messages);

  ASSERT_TRUE(f.Update(kCommandSaveGridLayer));
  files.answer = folder / "table.txt";
  f.Command(kCommandSaveGridLayer);
  EXPECT_TRUE(files.choice.save);
  EXPECT_EQ(files.choice.defaultExtension, "txt");
  EXPECT_EQ(ReadFileContent(files.answer), ResultTableText(f.table));
  EXPECT_TRUE(messages.Boxes().empty());

  // The folder "missing" does not exist, so the file cannot be created. The failure must lead to
  // one message and not pass in silence.
  files.answer = folder / "missing/table.txt";
  f.Command(kCommandSaveGridLayer);
  EXPECT_EQ(messages.Boxes().size(), 1u) << "a failed write is said";

  // A table without rows leaves nothing to write, so the command is switched off.
  f.grid->RemoveAllRows();
  EXPECT_FALSE(f.Update(kCommandSaveGridLayer));
  EXPECT_EQ(f.grid->GetNumberRows(), 0);
}

TEST(QuaskoUGCtrl, TheKeysPressedEndWhereTheRulesSayAfterTheToolkitsOwnHandling)
{
  GridFixture f;
  // Sends a key event through the grid's whole event handling, where the toolkit's own handler has
  // its turn too. MoveForKey, tested above, skips that part. Returns row and column after the key.
  const auto press = [&](int key, bool shift = false, bool ctrl = false) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetShiftDown(shift);
    event.SetControlDown(ctrl);
    event.SetEventObject(f.grid);
    f.grid->ProcessWindowEvent(event);
    return std::pair{f.grid->GetGridCursorRow(), f.grid->GetGridCursorCol()};
  };
  f.grid->SetGridCursor(2, 9);
  // Were the key handled twice, the cell would end in column 1 instead of 0.
  EXPECT_EQ(press(WXK_TAB), std::pair(2, 0)) << "Tab wraps once, not twice";
  EXPECT_EQ(press(WXK_TAB, true), std::pair(2, 9));
  EXPECT_EQ(press(WXK_TAB, true), std::pair(2, 8));
  f.grid->SetGridCursor(1, 9);
  EXPECT_EQ(press(WXK_END), std::pair(4, 9));
  f.grid->SetGridCursor(3, 0);
  EXPECT_EQ(press(WXK_HOME), std::pair(0, 0));
  f.grid->SetGridCursor(1, 4);
  // From here each key starts where the one before ended, so the cell travels along the edges:
  // bottom, right, left, top.
  EXPECT_EQ(press(WXK_DOWN, false, true), std::pair(4, 4));
  EXPECT_EQ(press(WXK_RIGHT, false, true), std::pair(4, 9));
  EXPECT_EQ(press(WXK_LEFT, false, true), std::pair(4, 0));
  EXPECT_EQ(press(WXK_UP, false, true), std::pair(0, 0));
}
