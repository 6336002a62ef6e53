// The substances window under a virtual display over a copy of the demo
// project: groups and substances added, edited in their cells, folded and
// deleted with the question, saved and read back; a locked version.

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/core/commandids.h"
#include "app/docview/commandroute.h"
#include "app/shell/substancesgrid.h"
#include "app/shell/substancesview.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/version.h"
#include "shelltesting.h"

using View = QuaskoSubstancesView;
using Grid = QuaskoSubstancesGrid;

namespace
{

class SubstancesWindowTest : public DemoShellTest
{
protected:
  void Show()
  {
    m_Window = dynamic_cast<QuaskoSubstancesFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(135)));
    ASSERT_NE(m_Window, nullptr);
    m_View = dynamic_cast<View*>(m_Window->GetActiveView());
    ASSERT_NE(m_View, nullptr);
    m_Grid = m_View->GetGrid();
    PumpIdle();
  }

  void Command(int command) { SendMenuCommand(m_Frame, command); }

  bool Available(int command) { return m_Frame->UpdateCommand(command).IsAvailable(); }

  void ClickCell(int row, int column)
  {
    wxGridEvent click(m_Grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, m_Grid, row, column);
    m_Grid->GetEventHandler()->ProcessEvent(click);
  }

  // Types into the cell's editor, opened by a click, and leaves the cell.
  void TypeInCell(int row, int column, const std::string& text)
  {
    ClickCell(row, column);
    ASSERT_TRUE(m_Grid->IsCellEditControlShown()) << row << "," << column;
    const wxGridCellEditorPtr editor(m_Grid->GetCellEditor(row, column));
    wxControl* control = editor->GetControl();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
      edit->SetValue(wxString::FromUTF8(text));
    else if (auto* list = dynamic_cast<wxComboBox*>(control))
      list->SetValue(wxString::FromUTF8(text));
    m_Grid->DisableCellEditControl();
  }

  std::string Cell(int row, int column) const { return m_Grid->GetCellValue(row, column).utf8_string(); }

  // Types the text key by key as the user does on the cell at the grid's
  // cursor: the first key reaches the grid, which starts the cell's editor
  // with it when the editor takes it; every further key reaches the open
  // editor, whose text control puts in each key that no handler kept.
  // Then Return ends the edit.
  void TypeKeys(const std::string& text)
  {
    for (char c : text)
    {
      wxKeyEvent key(wxEVT_CHAR);
      key.m_keyCode = c;
      key.m_uniChar = static_cast<wxChar>(c);
      if (!m_Grid->IsCellEditControlShown())
      {
        key.SetEventObject(m_Grid->GetGridWindow());
        m_Grid->GetGridWindow()->GetEventHandler()->ProcessEvent(key);
        continue;
      }
      const wxGridCellEditorPtr editor(m_Grid->GetCellEditor(m_Grid->GetGridCursorRow(), m_Grid->GetGridCursorCol()));
      auto* edit = dynamic_cast<wxTextCtrl*>(editor->GetControl());
      ASSERT_NE(edit, nullptr);
      key.SetEventObject(edit);
      if (!edit->GetEventHandler()->ProcessEvent(key))
        edit->WriteText(wxString(static_cast<wxChar>(c)));
    }
    if (m_Grid->IsCellEditControlShown())
    {
      const wxGridCellEditorPtr editor(m_Grid->GetCellEditor(m_Grid->GetGridCursorRow(), m_Grid->GetGridCursorCol()));
      m_Shown = editor->GetControl() ? dynamic_cast<wxTextCtrl*>(editor->GetControl())->GetValue().utf8_string() : "";
      m_Grid->DisableCellEditControl();
    }
    else
      m_Shown.clear();
  }

  std::string m_Shown; // what the editor showed before the edit ended

  QuaskoSubstance* Substance(const std::string& symbol) { return m_Doc->GetSubstances().FindSubstanceBySymbol(symbol); }

  QuaskoSubstancesFrame* m_Window = nullptr;
  View* m_View = nullptr;
  Grid* m_Grid = nullptr;
};

} // namespace

TEST_F(SubstancesWindowTest, AGroupAndASubstanceAreAddedEditedFoldedDeletedAndSaved)
{
  Show();
  ASSERT_EQ(m_Grid->GetNumberRows(), 4);
  EXPECT_EQ(Cell(0, Grid::kGroupColumn), "Nutrients");
  EXPECT_EQ(Cell(0, Grid::kSymbolColumn), "Ntot");
  EXPECT_EQ(Cell(2, Grid::kGroupColumn), "Heavy metals");
  EXPECT_EQ(Cell(3, Grid::kCasColumn), "7440-66-6");
  EXPECT_EQ(m_Grid->GetUnitChoices(), (std::vector<std::string>{"mg", "g", "kg", "t"}));
  EXPECT_EQ(m_Grid->GetColLabelValue(Grid::kSymbolColumn), "Symbol");
  EXPECT_EQ(m_Window->GetToolBar()->GetToolsCount(), 3u);

  // Nitrogen is used by the demo's sources: it stays.
  m_Grid->SetGridCursor(0, Grid::kSymbolColumn);
  EXPECT_FALSE(Available(View::kCommandDelete));

  ASSERT_TRUE(Available(View::kCommandNewGroup));
  Command(View::kCommandNewGroup);
  ASSERT_EQ(m_Grid->GetNumberRows(), 5);
  EXPECT_EQ(m_Grid->GetGridCursorRow(), 4);
  EXPECT_EQ(Cell(4, Grid::kGroupColumn), "new group");
  EXPECT_TRUE(m_Doc->IsModified());
  EXPECT_FALSE(Available(View::kCommandNewGroup)) << "a version loads three groups";
  EXPECT_TRUE(Available(View::kCommandDelete)) << "an empty group";

  Command(View::kCommandNewSubstance);
  Command(View::kCommandNewSubstance);
  ASSERT_EQ(m_Grid->GetNumberRows(), 6);
  EXPECT_EQ(Cell(4, Grid::kSymbolColumn), "?");
  EXPECT_EQ(Cell(5, Grid::kSymbolColumn), "?2") << "each substance writes into a folder of its own";
  EXPECT_EQ(Cell(5, Grid::kNameColumn), "new substance");
  EXPECT_EQ(m_Grid->GetGridCursorRow(), 5);

  TypeInCell(4, Grid::kGroupColumn, "  Pesticides ");
  TypeInCell(4, Grid::kSymbolColumn, " Atr");
  TypeInCell(4, Grid::kNameColumn, " Atrazine ");
  TypeInCell(4, Grid::kUnitColumn, "mg");
  TypeInCell(4, Grid::kExternalIdColumn, "1912");
  TypeInCell(4, Grid::kCasColumn, "1912-24-9");
  ClickCell(4, Grid::kWfdPsColumn);
  ClickCell(4, Grid::kSumColumn);
  EXPECT_EQ(Cell(4, Grid::kGroupColumn), "Pesticides");
  QuaskoSubstance* atrazine = Substance(" Atr");
  ASSERT_NE(atrazine, nullptr) << "a symbol keeps its leading blanks";
  EXPECT_EQ(atrazine->GetLongName(), "Atrazine");
  EXPECT_EQ(atrazine->GetUnit(), "mg");
  EXPECT_EQ(atrazine->GetExternalId(), 1912);
  EXPECT_EQ(atrazine->GetCasNumber(), "1912-24-9");
  EXPECT_TRUE(atrazine->IsWfdPriority());
  EXPECT_FALSE(atrazine->IsWfdPriorityHazardous());
  EXPECT_EQ(Cell(4, Grid::kWfdPsColumn), "1");
  EXPECT_TRUE(atrazine->GetGroup()->IsSum());

  // A symbol that another substance has is refused and the cell shows the
  // kept one; so is an external id with letters.
  TypeInCell(5, Grid::kSymbolColumn, "Cu");
  EXPECT_EQ(m_Messages.Count(), 1u);
  EXPECT_EQ(Cell(5, Grid::kSymbolColumn), "?2");
  TypeInCell(5, Grid::kExternalIdColumn, "12a");
  EXPECT_EQ(Cell(5, Grid::kExternalIdColumn), "0");

  // Folding hides the group's further rows, unfolding shows them.
  ClickCell(4, Grid::kFoldColumn);
  EXPECT_FALSE(m_Grid->IsRowShown(5));
  EXPECT_TRUE(m_Grid->IsRowShown(4));
  ClickCell(4, Grid::kFoldColumn);
  EXPECT_TRUE(m_Grid->IsRowShown(5));

  // Deleting asks; No keeps the substance, Yes deletes it.
  m_Grid->SetGridCursor(5, Grid::kSymbolColumn);
  m_Messages.QueueAnswer(ArdentaLib::IDNO);
  Command(View::kCommandDelete);
  EXPECT_EQ(m_Messages.Last().text, "Are you sure you want to delete substance : new substance?");
  EXPECT_EQ(m_Grid->GetNumberRows(), 6);
  m_Messages.QueueAnswer(ArdentaLib::IDYES);
  Command(View::kCommandDelete);
  EXPECT_EQ(m_Grid->GetNumberRows(), 5);
  EXPECT_EQ(Substance("?2"), nullptr);

  // Saved and read back.
  Command(kCommandFileSave);
  ASSERT_TRUE(m_App->CloseOpenProject());
  m_Doc = m_App->OpenDocumentFile(m_Settings);
  ASSERT_NE(m_Doc, nullptr);
  atrazine = Substance("Atr");
  ASSERT_NE(atrazine, nullptr);
  EXPECT_EQ(atrazine->GetGroup()->GetName(), "Pesticides");
  EXPECT_EQ(atrazine->GetUnit(), "mg");
  EXPECT_TRUE(atrazine->IsWfdPriority());
}

TEST_F(SubstancesWindowTest, TheExternalIdTakesDigitsOnlyKeyByKeyAndOtherCellsEveryKey)
{
  Show();
  QuaskoSubstance* nitrogen = Substance("Ntot");
  ASSERT_NE(nitrogen, nullptr);
  ASSERT_EQ(Cell(0, Grid::kSymbolColumn), "Ntot");
  // A text cell edited first: the cells' editors are not one and the same.
  TypeInCell(1, Grid::kCasColumn, "cas");

  m_Grid->SetGridCursor(0, Grid::kExternalIdColumn);
  TypeKeys("12ab3");
  EXPECT_EQ(m_Shown, "123") << "letters are refused as they are typed";
  EXPECT_EQ(nitrogen->GetExternalId(), 123);
  EXPECT_EQ(Cell(0, Grid::kExternalIdColumn), "123");

  // A number too large for an id is refused with a message; the largest
  // that fits is taken.
  m_Messages.Clear();
  m_Grid->SetGridCursor(0, Grid::kExternalIdColumn);
  TypeKeys("99999999999");
  EXPECT_EQ(nitrogen->GetExternalId(), 123);
  EXPECT_EQ(Cell(0, Grid::kExternalIdColumn), "123");
  ASSERT_EQ(m_Messages.Count(), 1u) << "the refusal is said";
  EXPECT_EQ(m_Messages.Last().text, "Value must be between 0 and 2147483647.");
  m_Grid->SetGridCursor(0, Grid::kExternalIdColumn);
  TypeKeys("2147483647");
  EXPECT_EQ(nitrogen->GetExternalId(), 2147483647);
  EXPECT_EQ(m_Messages.Count(), 1u);

  m_Grid->SetGridCursor(0, Grid::kExternalIdColumn);
  TypeKeys("x");
  EXPECT_FALSE(m_Grid->IsCellEditControlShown()) << "a letter does not start the edit";
  EXPECT_EQ(Cell(0, Grid::kExternalIdColumn), "2147483647");

  m_Grid->SetGridCursor(0, Grid::kCasColumn);
  TypeKeys("7727-37-9b");
  EXPECT_EQ(m_Shown, "7727-37-9b") << "the other columns take every key";
  EXPECT_EQ(nitrogen->GetCasNumber(), "7727-37-9b");
}

TEST_F(SubstancesWindowTest, OnALockedVersionNothingIsEditedAndTheBoxesKeepTheirFlags)
{
  m_Doc->GetCurrentVersion()->SetLocked(true);
  Show();
  ClickCell(2, Grid::kEprtrColumn);
  ClickCell(0, Grid::kSumColumn);
  ClickCell(2, Grid::kNameColumn);
  EXPECT_FALSE(m_Grid->IsCellEditControlShown());
  EXPECT_TRUE(Substance("Cu")->IsEprtr());
  EXPECT_EQ(Cell(2, Grid::kEprtrColumn), "1");
  EXPECT_FALSE(m_Grid->IsGridEditable()) << "the boxes are drawn disabled";
  EXPECT_FALSE(m_Doc->IsModified());
  for (int command : {View::kCommandNewGroup, View::kCommandNewSubstance, View::kCommandDelete})
    EXPECT_FALSE(Available(command)) << command;
}
