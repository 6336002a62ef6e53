/*
 * Drives the legend editor dialog through its methods, its grid cells and synthetic wx events,
 * then compares the table, the classes behind it and the messages with what is expected. Small
 * legends with predictable labels, colours and bounds come from two builders, so a wrong row shows
 * in its text. The fixture sends messages to a recorder, which turns them into a count and a text
 * to compare. Where a test needs the modal loop, its actions are registered before the dialog is
 * shown, because the showing call returns only once the dialog has ended. The last test goes
 * through the installed runner and checks the legend, its observers and its file.
 */
#include "framework/ui/gvcolourchooser.h"
#include "platform/filechooser.h"
#include "testsupport/recordingfilechooser.h"
#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"
#include "testsupport/guardedpipe.h"
#include "testsupport/tempfolder.h"
#include "viewer/legenddataprovider.h"
#include "viewer/tests/vectorprovider.h"
#include "viewer/ui/gvgridcells.h"
#include "viewer/ui/gvlegendeditordlg.h"
#include "viewer/ui/legendeditorrunner.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Labels and colours are derived from the index, so a cell tells which class it came from: class 2
// is "class 2" in RGB(20, 0, 0). Up to i = 25 the red part still fits into a byte.
GvMapLegend Categoric(int n)
{
  GvMapLegend legend;
  std::vector<std::string> names;
  std::vector<COLORREF> colours;
  for (int i = 0; i < n; ++i)
  {
    names.push_back("class " + std::to_string(i));
    colours.push_back(RGB(10 * i, 0, 0));
  }
  legend.CreateLegend(names, colours);
  return legend;
}

// Builds adjoining classes where the upper bound of one is the lower bound of the next: Numeric(3)
// gives 0 to 10, 10 to 20 and 20 to 30. Colour and label are the same for each class, so the
// bounds are what tells the rows apart.
GvMapLegend Numeric(int n)
{
  GvMapLegend legend;
  std::vector<double> lower, upper;
  for (int i = 0; i < n; ++i)
  {
    lower.push_back(10.0 * i);
    upper.push_back(10.0 * (i + 1));
  }
  legend.SetClasses(GvMapLegend::NUMERIC, std::vector<COLORREF>(n, RGB(0, 0, 255)),
                    std::vector<std::string>(n, "label"), lower, upper);
  return legend;
}

// Returning the whole header row lets one comparison check the number, the order and the text of
// the columns.
std::vector<std::string> Headers(wxGrid& grid)
{
  std::vector<std::string> headers;
  for (int col = 0; col < grid.GetNumberCols(); ++col)
    headers.push_back(grid.GetColLabelValue(col).utf8_string());
  return headers;
}

// Types a text into a cell's editor and ends the edit, as the user does.
void TypeIntoCell(wxGrid& grid, int row, int col, const wxString& text)
{
  // The grid edits the cell under its cursor, so the cursor has to move before the editor is
  // enabled.
  grid.SetGridCursor(row, col);
  grid.EnableCellEditControl();
  // A failed assertion in this helper ends the helper, not the test that called it. The test then
  // goes on with the cell unedited.
  ASSERT_TRUE(grid.IsCellEditControlEnabled());
  // GetCellEditor hands out a counted reference. DecRef gives it back at once, and the editor
  // stays usable because the grid holds its own reference.
  wxGridCellEditor* editor = grid.GetCellEditor(row, col);
  auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
  editor->DecRef();
  ASSERT_NE(control, nullptr);
  control->SetValue(text);
  // Saving passes the text to the cell. Hiding the control does not store anything by itself, so
  // leaving this step out would lose the edit.
  grid.SaveEditControlValue();
  grid.HideCellEditControl();
}

wxColour Background(wxGrid& grid, int row, int col)
{
  return grid.GetCellBackgroundColour(row, col);
}

class LegendEditorTest : public testing::Test
{
protected:
  // Must be declared before the scope that refers to it: members are destroyed in reverse order,
  // so the scope ends while the recorder still exists.
  ArdentaLib::RecordingMessageService m_Messages;
  ArdentaLib::ScopedMessageService m_Scope{m_Messages};
};
} // namespace

TEST_F(LegendEditorTest, ACategoricTableAndTheSwitchToNumeric)
{
  GvLegendEditorDlg dialog(Categoric(3));
  wxGrid& grid = *dialog.GetGrid();
  EXPECT_EQ(Headers(grid), (std::vector<std::string>{"Colour", "Label", "Value"}));
  ASSERT_EQ(grid.GetNumberRows(), 3);
  // The Value column of a categoric legend is the class index. It follows from the row, which is
  // why the cell is grey and read-only.
  EXPECT_EQ(grid.GetCellValue(2, 2), "2");
  EXPECT_TRUE(grid.IsReadOnly(2, 2));
  EXPECT_EQ(grid.GetCellTextColour(2, 2), wxColour(192, 192, 192));
  EXPECT_EQ(grid.GetCellValue(1, 1), "class 1");
  ASSERT_NE(GetColorCell(grid, 1, 0), nullptr);
  EXPECT_EQ(GetColorCell(grid, 1, 0)->GetColor(), RGB(10, 0, 0));
  EXPECT_TRUE(dialog.FindWindow(GvLegendEditorDlg::ID_FROM_DATA)->IsShown());
  EXPECT_FALSE(dialog.FindWindow(GvLegendEditorDlg::ID_FROM_DATA)->IsEnabled()) << "no data";
  EXPECT_FALSE(dialog.FindWindow(GvLegendEditorDlg::ID_GENERATE_BOUNDS)->IsEnabled());

  dialog.SetKind(GvMapLegend::NUMERIC);
  EXPECT_EQ(Headers(grid), (std::vector<std::string>{"Colour", "Label", "Lower bound", "Upper bound"}));
  // The classes had no bounds before the switch, so each takes its index for both: row 2 shows 2
  // and 2. The cells that were locked as Value can now be edited as bounds.
  EXPECT_EQ(grid.GetCellValue(2, 2), "2");
  EXPECT_EQ(grid.GetCellValue(2, 3), "2");
  EXPECT_FALSE(grid.IsReadOnly(2, 2));
  EXPECT_FALSE(dialog.FindWindow(GvLegendEditorDlg::ID_FROM_DATA)->IsShown());
  EXPECT_TRUE(dialog.FindWindow(GvLegendEditorDlg::ID_GENERATE_BOUNDS)->IsEnabled());
}

TEST_F(LegendEditorTest, TheClassCountGrowsTheTableAndKeepsWhatWasCut)
{
  GvLegendEditorDlg dialog(Numeric(3));
  wxGrid& grid = *dialog.GetGrid();
  auto* count = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvLegendEditorDlg::ID_COUNT));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetValue(), "3");
  // ChangeValue sends no text event, so the dialog learns of the new count through the explicit
  // ReadCount below.
  count->ChangeValue("5");
  ASSERT_TRUE(dialog.ReadCount());
  ASSERT_EQ(grid.GetNumberRows(), 5);
  // Rows that never existed before start black, without a label and with a lower bound of 0.
  EXPECT_EQ(GetColorCell(grid, 4, 0)->GetColor(), RGB(0, 0, 0));
  EXPECT_EQ(grid.GetCellValue(4, 1), "");
  EXPECT_EQ(grid.GetCellValue(4, 2), "0");
  TypeIntoCell(grid, 4, 1, "fifth");
  // Steps 5 to 4 to 3 and later back to 5. The label typed into row 4 must survive this, so
  // cutting rows may not discard their classes.
  dialog.StepCount(-1);
  dialog.StepCount(-1);
  EXPECT_EQ(grid.GetNumberRows(), 3);
  EXPECT_EQ(count->GetValue(), "3");
  dialog.StepCount(1);
  dialog.StepCount(1);
  EXPECT_EQ(grid.GetCellValue(4, 1), "fifth") << "the entry comes back";

  // Zero is below the permitted range: ReadCount fails with one message and the table keeps its 5
  // rows.
  count->ChangeValue("0");
  EXPECT_FALSE(dialog.ReadCount());
  EXPECT_EQ(grid.GetNumberRows(), 5);
  EXPECT_EQ(m_Messages.Count(), 1u) << "the field's range message";
  // The step starts from the last accepted count and not from the rejected 0, so 5 becomes 4.
  dialog.StepCount(-1);
  EXPECT_EQ(grid.GetNumberRows(), 4);
}

TEST_F(LegendEditorTest, BoundsAreReadAsNumbersAndInvalidRowsTurnRed)
{
  GvLegendEditorDlg dialog(Numeric(3));
  wxGrid& grid = *dialog.GetGrid();
  // Taken before any edit, as the reference for a row that is not marked.
  const wxColour normal = Background(grid, 1, 2);
  // The leading number counts and the rest is dropped. Row 1 ran from 10 to 20, so 12 still leaves
  // it valid.
  TypeIntoCell(grid, 1, 2, "12abc");
  EXPECT_EQ(dialog.GetClasses().GetLowerBounds()[1], 12);
  EXPECT_EQ(grid.GetCellValue(1, 2), "12");
  // Without a leading number nothing is taken over. The message need not be there when the edit
  // ends, so the event loop runs until it has come.
  TypeIntoCell(grid, 1, 3, "abc");
  TulmorTesting::PumpEventsUntil([this] { return m_Messages.Count() > 0; });
  EXPECT_EQ(m_Messages.Last().text, "Please enter a number.");
  EXPECT_EQ(grid.GetCellValue(1, 3), "20") << "the old text stays";

  // A lower bound of 25 above the upper bound of 20 makes row 1 invalid. Both of its bounds turn
  // red, while row 0 keeps its normal colour.
  TypeIntoCell(grid, 1, 2, "25");
  EXPECT_EQ(Background(grid, 1, 2), wxColour(255, 192, 192));
  EXPECT_EQ(Background(grid, 1, 3), wxColour(255, 192, 192));
  EXPECT_EQ(Background(grid, 0, 2), normal);
  // The dialog is shown so that OK can really take the focus. While the focus is elsewhere,
  // confirming would merely move it to OK and the bounds would not be judged.
  dialog.Show();
  dialog.FindWindow(wxID_OK)->SetFocus();
  TulmorTesting::PumpEventsUntil([&] { return wxWindow::FindFocus() == dialog.FindWindow(wxID_OK); });
  EXPECT_FALSE(dialog.Accept());
  EXPECT_EQ(m_Messages.Last().text, "Class bounds are invalid.\nInvalid entries are highlighted in the table.");
  dialog.SetKind(GvMapLegend::CATEGORIC);
  // The focus is put on OK again, so that this attempt does not depend on where the rejected one
  // left it.
  dialog.FindWindow(wxID_OK)->SetFocus();
  TulmorTesting::PumpEventsUntil([&] { return wxWindow::FindFocus() == dialog.FindWindow(wxID_OK); });
  EXPECT_TRUE(dialog.Accept()) << "a categoric legend has no bounds to check";
  EXPECT_TRUE(dialog.GetWorkingLegend().IsCategoric());
}

TEST_F(LegendEditorTest, EnterElsewhereMovesTheFocusToOK)
{
  GvLegendEditorDlg dialog(Numeric(2));
  // Registered before ShowModal, which blocks until the dialog ends. The function runs inside the
  // modal loop and has to close the dialog, or the test would hang.
  TulmorTesting::ActOnNextModal([](wxDialog& shown) {
    auto& editor = static_cast<GvLegendEditorDlg&>(shown);
    editor.GetGrid()->SetFocus();
    // The focus change is awaited, because a click that came while OK still had the focus would
    // close the dialog at once.
    TulmorTesting::PumpEventsUntil([&] { return wxWindow::FindFocus() != shown.FindWindow(wxID_OK); });
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(shown.FindWindow(wxID_OK));
    shown.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(shown.IsModal()) << "the first Enter only moves the focus";
    EXPECT_EQ(wxWindow::FindFocus(), shown.FindWindow(wxID_OK));
    // The same event is sent a second time. Now OK has the focus, so the dialog accepts and
    // ShowModal returns.
    shown.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

TEST_F(LegendEditorTest, OneClassPerIntegerValueOfTheData)
{
  // The results fit one class for each integer from 0 up to the maximum, cut towards zero: 7.9
  // gives 0 to 7, so 8 classes, and -0.5 gives 0, so 1 class. For -1.5 the cut value is -1 and no
  // class would be left, so the message comes and the 3 old classes stay. The minimum of -3 adds
  // nothing.
  const struct
  {
    double maximum;
    int classes;
    const char* message;
  } cases[] = {{7.9, 8, ""}, {-0.5, 1, ""}, {-1.5, 3, "Too few classes."}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.maximum);
    // Starts each case with an empty recorder, so that an empty expected text means the case
    // raised no message.
    m_Messages.Clear();
    GvLegendEditorDlg dialog(Categoric(3));
    // Held as a pointer to the base class, because the dialog takes this variable by reference and
    // empties it when it accepts the provider.
    std::unique_ptr<GvLegendDataProvider> provider =
      std::make_unique<VectorProvider>(std::vector<double>{-3, c.maximum});
    ASSERT_TRUE(dialog.SetDataProvider(provider));
    EXPECT_EQ(provider, nullptr) << "taken";
    EXPECT_TRUE(dialog.FindWindow(GvLegendEditorDlg::ID_FROM_DATA)->IsEnabled());
    dialog.SetClassesFromData();
    EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), c.classes);
    EXPECT_EQ(m_Messages.Last().text, c.message);
  }
  GvLegendEditorDlg dialog(Categoric(3));
  std::unique_ptr<GvLegendDataProvider> empty = std::make_unique<GvEmptyDataProvider>();
  EXPECT_FALSE(dialog.SetDataProvider(empty));
  EXPECT_NE(empty, nullptr) << "the caller keeps a provider without values";
}

TEST_F(LegendEditorTest, TheDataIsReadOnlyWhenAButtonNeedsIt)
{
  // A map's grid may hold hundreds of millions of cells: reading them all
  // must not make the user wait for the dialog.
  GvLegendEditorDlg dialog(Categoric(3));
  auto owned = std::make_unique<VectorProvider>(std::vector<double>{-3, 4.5});
  // Keeps access to the read counter after ownership has moved. Moving the pointer does not move
  // the object, so the reference holds as long as the dialog keeps the provider.
  const VectorProvider& data = *owned;
  std::unique_ptr<GvLegendDataProvider> provider = std::move(owned);
  ASSERT_TRUE(dialog.SetDataProvider(provider));
  EXPECT_TRUE(dialog.FindWindow(GvLegendEditorDlg::ID_FROM_DATA)->IsEnabled());
  EXPECT_EQ(data.GetReads(), 0) << "nothing read on opening";

  dialog.SetClassesFromData();
  EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), 5);
  // Makes 6 rows of the 5, so that the second call has something to put back. It must do so from
  // the remembered result, without another read.
  dialog.StepCount(1);
  dialog.SetClassesFromData();
  EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), 5);
  EXPECT_EQ(data.GetReads(), 1) << "read once, when first needed";
}

TEST_F(LegendEditorTest, AColourChosenInItsCellIsTheClassColour)
{
  GvLegendEditorDlg dialog(Categoric(3));
  // The chooser is shared state outside the dialog. The replacement answers without a window, and
  // the previous one is put back right after the click.
  const GvColourChooser previous = SetColourChooser([](wxWindow*, COLORREF& colour) {
    colour = RGB(1, 2, 3);
    return true;
  });
  wxGrid& grid = *dialog.GetGrid();
  // A made-up click on row 2 of the colour column, sent straight to the grid's handler.
  wxGridEvent click(grid.GetId(), wxEVT_GRID_CELL_LEFT_CLICK, &grid, 2, 0);
  grid.GetEventHandler()->ProcessEvent(click);
  SetColourChooser(previous);
  EXPECT_EQ(dialog.GetClasses().GetColours()[2], RGB(1, 2, 3));
  // After a refresh the cell must still show the new colour, which it would not if the colour had
  // been set in the cell alone.
  dialog.RefreshTable();
  EXPECT_EQ(GetColorCell(grid, 2, 0)->GetColor(), RGB(1, 2, 3));
}

TEST_F(LegendEditorTest, ImportTakesTheClassesOfAnExistingFileAndWritesNothing)
{
  TempFolder folder;
  const std::string other = folder / "other.txt";
  ASSERT_TRUE(Categoric(4).Write(other));
  GvMapLegend edited = Numeric(2);
  // No file of this name is created. The name serves as the chooser's initial name and must still
  // be the legend's file name after the import.
  edited.SetFileName(folder / "edited.txt");
  GvLegendEditorDlg dialog(edited);
  RecordingFileChooser chooser;
  ArdentaLib::ScopedFileChooser scope(chooser);

  // A missing file gives one message. The edited classes stay numeric, and the path must not come
  // into being through the attempt to read it.
  chooser.answers = {folder / "missing.txt"};
  dialog.ImportLegendFile();
  ASSERT_EQ(chooser.choices.size(), 1u);
  EXPECT_EQ(chooser.choices[0].title, "Import legend file");
  EXPECT_FALSE(chooser.choices[0].save);
  EXPECT_EQ(chooser.choices[0].initialName, "edited.txt");
  EXPECT_FALSE(std::ifstream(folder / "missing.txt").good()) << "no default legend written there";
  EXPECT_EQ(m_Messages.Count(), 1u);
  EXPECT_TRUE(dialog.GetClasses().IsNumeric()) << "unchanged";

  chooser.answers = {other};
  dialog.ImportLegendFile();
  EXPECT_FALSE(dialog.GetClasses().IsNumeric());
  EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), 4);
  // Index 0 of the kind choice is categoric and index 1 numeric. The choice and the count field
  // have to follow the imported classes, not just the table.
  EXPECT_EQ(dynamic_cast<wxChoice*>(dialog.FindWindow(GvLegendEditorDlg::ID_KIND))->GetSelection(), 0);
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvLegendEditorDlg::ID_COUNT))->GetValue(), "4");
  EXPECT_EQ(dialog.GetWorkingLegend().GetFileName(), folder / "edited.txt") << "still the edited legend's file";
}

// A file that is read with a message gives no legend: the message is shown
// and the table stays, so that OK cannot save what the file half gave.
TEST_F(LegendEditorTest, ABrokenImportShowsItsMessageAndLeavesTheTable)
{
  TempFolder folder;
  const std::string threeRed = "Version 2\nNClasses 3\nPalette\n255 0 0\n255 0 0\n255 0 0\nStateOrderColor 0\n";
  const struct
  {
    const char* name;
    std::string content;
    std::string message;
  } cases[] = {
    {"a malformed line", threeRed + "LegendType x\n",
     "version 2 Legend: 'LegendType <num>' expected instead of 'LegendType x'"},
    {"a bad mapping entry", threeRed + "LegendType 0\na\nb\nc\nNumericMapping\n1\n5 9\n",
     "Legend file '" + (folder / "broken.txt") +
       "': legend index for numeric mapping entry 0 is out of range [0, 2].\nAll invalid entries will be ignored."},
    {"a line too long", threeRed + "LegendType 0\na\n" + std::string(4000, 'b') + "\nc\n",
     "Legend file '" + (folder / "broken.txt") + "': line 10 is longer than 511 characters."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    {
      // The temporary stream is closed at the end of the statement, so the file is complete before
      // the import reads it. Opening it again in the next case replaces the old content.
      std::ofstream(folder / "broken.txt") << c.content;
    }
    // Seven blue classes differ from the file's three red ones in count and colour, so anything
    // taken over from the broken file would show.
    GvMapLegend edited = Numeric(7);
    edited.SetFileName(folder / "edited.txt");
    GvLegendEditorDlg dialog(edited);
    RecordingFileChooser chooser;
    ArdentaLib::ScopedFileChooser scope(chooser);
    chooser.answers = {folder / "broken.txt"};
    m_Messages.Clear();
    dialog.ImportLegendFile();
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().text, c.message);
    wxGrid& grid = *dialog.GetGrid();
    EXPECT_EQ(grid.GetNumberRows(), 7);
    EXPECT_EQ(Headers(grid), (std::vector<std::string>{"Colour", "Label", "Lower bound", "Upper bound"}));
    EXPECT_EQ(grid.GetCellValue(6, 3), "70");
    EXPECT_EQ(GetColorCell(grid, 6, 0)->GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(dynamic_cast<wxChoice*>(dialog.FindWindow(GvLegendEditorDlg::ID_KIND))->GetSelection(), 1);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvLegendEditorDlg::ID_COUNT))->GetValue(), "7");
    EXPECT_EQ(dialog.GetClasses().GetCount(), 7);
  }
}

TEST_F(LegendEditorTest, ImportOfANamedPipeOrADeviceSaysSoAndChangesNothing)
{
  TempFolder folder;
  GvMapLegend edited = Numeric(2);
  edited.SetFileName(folder / "edited.txt");
  GvLegendEditorDlg dialog(edited);
  RecordingFileChooser chooser;
  ArdentaLib::ScopedFileChooser scope(chooser);
  // The import's check opened a pipe and waited for a writer for good.
  const GuardedPipe pipe(folder / "pipe.txt");
  for (const std::string& path : {pipe.Path(), std::string("/dev/null")})
  {
    SCOPED_TRACE(path);
    // The recorder is not cleared between the two paths, so the one expected message is counted
    // from here.
    const std::size_t before = m_Messages.Count();
    chooser.answers = {path};
    dialog.ImportLegendFile();
    ASSERT_EQ(m_Messages.Count(), before + 1);
    EXPECT_NE(m_Messages.Last().text.find(path), std::string::npos) << m_Messages.Last().text;
    EXPECT_NE(m_Messages.Last().text.find("Only a regular file can be imported."), std::string::npos)
      << m_Messages.Last().text;
    EXPECT_TRUE(dialog.GetClasses().IsNumeric()) << "unchanged";
    EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), 2);
  }
  // Opening a pipe for reading blocks until a writer comes, so the import has to recognise the
  // pipe without waiting on it.
  EXPECT_FALSE(pipe.Waited());
}

TEST_F(LegendEditorTest, TheRunnerReplacesWritesAndAnnouncesOnlyOnOK)
{
  TempFolder folder;
  GvMapLegend legend = Numeric(3);
  legend.SetName("Net emission");
  legend.SetFileName(folder / "legend.txt");
  // Selects the last of the three classes, so that removing one class leaves the selection without
  // its target.
  legend.SetSelectedIndex(2);
  int changes = 0;
  struct Observer : GvMapLegend::GvLegendObserver
  {
    int* count;
    void OnLegendChanged() override { ++*count; }
  } observer;
  observer.count = &changes;
  legend.AddObserver(&observer);

  // The runner is emptied first, so HasLegendEditor can be true only through the installation that
  // follows. The previous runner is put back after the second run.
  const GvLegendEditorRunner previous = SetLegendEditorRunner({});
  InstallLegendEditor();
  ASSERT_TRUE(HasLegendEditor());

  // The dialog has 4 classes when it is cancelled. The legend must keep 3, its observer must hear
  // nothing and no file may appear, so the dialog has to work on a copy.
  TulmorTesting::EndNextModal(wxID_CANCEL,
                              [](wxDialog& shown) { static_cast<GvLegendEditorDlg&>(shown).StepCount(1); });
  ASSERT_TRUE(RunLegendEditor(legend, nullptr, 0));
  EXPECT_EQ(legend.GetNClasses(), 3);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(std::ifstream(folder / "legend.txt").good()) << "nothing written";

  TulmorTesting::ActOnNextModal([](wxDialog& shown) {
    auto& editor = static_cast<GvLegendEditorDlg&>(shown);
    editor.StepCount(-1);
    // OK needs the focus before the click, or the click would only move the focus and leave the
    // dialog open.
    shown.FindWindow(wxID_OK)->SetFocus();
    TulmorTesting::PumpEventsUntil([&] { return wxWindow::FindFocus() == shown.FindWindow(wxID_OK); });
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(shown.FindWindow(wxID_OK));
    shown.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
  });
  ASSERT_TRUE(RunLegendEditor(legend, nullptr, 0));
  SetLegendEditorRunner(previous);
  EXPECT_EQ(legend.GetNClasses(), 2);
  EXPECT_EQ(legend.GetName(), "Net emission");
  EXPECT_EQ(legend.GetSelectedIndex(), 0) << "class 2 is gone";
  // Replacing the classes and resetting the selection together may send just one notification.
  EXPECT_EQ(changes, 1);
  // Reading into a fresh legend shows that the file itself holds the 2 classes.
  GvMapLegend written;
  ASSERT_TRUE(written.Read(folder / "legend.txt"));
  EXPECT_EQ(written.GetNClasses(), 2);
}
