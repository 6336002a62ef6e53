// The result grid under a virtual display: column headings select columns,
// the corner selects on its release, keys move the current cell, Copy puts
// the selection on the clipboard and "Save table as" writes the table.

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
  int RowCount() const override { return 5; }
  int ColumnCount() const override { return 10; }
  std::string Heading(int column) const override { return "H" + std::to_string(column); }
  std::string CellText(int row, int column) const override
  {
    if (row == 0 && column == 0)
      return "Gr\xc3\xb6\xc3\x9f"
             "e";
    return std::to_string(row * 10 + column);
  }
  QuaskoCellKind CellKind(int, int column) const override
  {
    return column == 4 ? QuaskoCellKind::kBar : QuaskoCellKind::kText;
  }
  int BarValue(int row, int) const override { return row * 25; }
};

class ChooseOnce : public ArdentaLib::FileChooser
{
public:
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
  ~GridFixture() { frame->Destroy(); }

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
  f.grid->SelectBlock(0, 0, 1, 4);
  EXPECT_TRUE(f.Update(kCommandEditCopy));
  f.Command(kCommandEditCopy);
  EXPECT_EQ(f.Clipboard(), "H0\tH1\tH2\tH3\tH4\nGr\xc3\xb6\xc3\x9f"
                           "e\t1\t2\t3\t\n10\t11\t12\t13\t\n");
}

TEST(QuaskoUGCtrl, AColumnHeadingClickSelectsTheColumnAndCtrlAddsAnother)
{
  GridFixture f;
  f.grid->SelectCol(2);
  f.grid->SelectCol(6, true);
  EXPECT_EQ(ResultTableCopyText(f.table, f.grid->GetSelectionBlocks()),
            "H2\tH6\n2\t6\n12\t16\n22\t26\n32\t36\n42\t46\n");
}

TEST(QuaskoUGCtrl, TheCornerSelectsEverythingOnRelease)
{
  GridFixture f;
  f.grid->ClearSelection();
  f.grid->SelectEverything();
  ASSERT_EQ(f.grid->GetSelectionBlocks().size(), 1u);
  EXPECT_EQ(ResultTableCopyText(f.table, f.grid->GetSelectionBlocks()), ResultTableText(f.table));
}

TEST(QuaskoUGCtrl, KeysMoveTheCurrentCellAsASpreadsheet)
{
  GridFixture f;
  f.grid->SetGridCursor(2, 9);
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
  EXPECT_FALSE(f.grid->MoveForKey(QuaskoGridKey::kLeft, false, true));
}

TEST(QuaskoUGCtrl, SavesTheWholeTableUnderTheChosenNameAndSaysWhenItCannot)
{
  GridFixture f;
  TempFolder folder;
  ChooseOnce files;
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

  files.answer = folder / "missing/table.txt";
  f.Command(kCommandSaveGridLayer);
  EXPECT_EQ(messages.Boxes().size(), 1u) << "a failed write is said";

  f.grid->RemoveAllRows();
  EXPECT_FALSE(f.Update(kCommandSaveGridLayer));
  EXPECT_EQ(f.grid->GetNumberRows(), 0);
}
