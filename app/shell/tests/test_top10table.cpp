// The top-ten window over a copy of the demo project after a model run of
// its first substance: what the table shows for a choice in the pane, and
// what a change of unit, level, output and region map does; Copy and Save
// table as through the program's commands; the combo boxes after the window
// comes back to the front; a damaged output file.

#include <wx/clipbrd.h>
#include <wx/choice.h>
#include <wx/dataobj.h>

#include <filesystem>
#include <fstream>

#include "app/core/commandids.h"
#include "app/core/toplists.h"
#include "app/docview/commandroute.h"
#include "app/docview/toolbarcombos.h"
#include "app/shell/quaskougctrl.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/shell/toolbarcombobox.h"
#include "app/shell/top10table.h"
#include "project/mapdefinitions.h"
#include "project/dorvikdoc.h"
#include "project/modeloutput.h"
#include "project/quaskodoc.h"
#include "project/rootsector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/substancegroup.h"
#include "project/unit.h"
#include "shelltesting.h"

namespace
{
// The tests choose through the pane or the frame's combo boxes and commands, then read the outcome
// from the view's table and its state. The rebuild count in that state tells a redraw from a new
// reading of the output.
class Top10WindowTest : public DemoRunShellTest
{
protected:
  void SetUp() override
  {
    // A fatal assertion only leaves the function it stands in. The wrapper ends SetUp as well, so
    // Show never runs on a frame that was not set up.
    ASSERT_NO_FATAL_FAILURE(DemoRunShellTest::SetUp());
    // As the last step this needs no wrapper: googletest skips the test body after a fatal failure
    // in SetUp.
    Show();
  }

  void Show()
  {
    // The cast gives null both for no window and for a window of another type, so the one
    // assertion below covers both.
    m_Window = dynamic_cast<QuaskoTop10TableFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(140)));
    ASSERT_NE(m_Window, nullptr);
    m_Pane = m_Window->GetSelectionPane();
    m_View = dynamic_cast<QuaskoTop10TableView*>(m_Window->GetTableView());
    ASSERT_NE(m_View, nullptr);
    PumpIdle();
  }

  // The user's choice of substance 0 of group 0 and of the node.
  void Choose(QuaskoNode* node)
  {
    // The group goes before the substance, whose index counts within its group.
    for (auto [combo, index] : {std::pair{m_Pane->GetGroupCombo(), 0}, std::pair{m_Pane->GetSubstanceCombo(), 0}})
    {
      // Setting the selection of a wxChoice in code sends no event, so the handlers would miss it.
      // The event is made by hand, with the index as its int, and is handled before the loop goes
      // on.
      combo->SetSelection(index);
      wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
      chosen.SetInt(index);
      combo->ProcessWindowEvent(chosen);
    }
    QuaskoSectorTreeCtrl* tree = m_Pane->GetTree();
    // The node comes last, when group and substance are already chosen. No event is made by hand
    // here, since selecting a tree item sends its own.
    tree->SelectItem(tree->FindItem(node, tree->GetRootItem()));
  }

  // A missing box gives a text of its own rather than an empty key, so it cannot pass for a box
  // that was cleared.
  std::string SelectedKey(int command)
  {
    CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(command);
    return box ? box->GetItemKey(box->GetCurSel()) : "<no box>";
  }

  void Command(int command) { SendMenuCommand(m_Frame, command); }

  const QuaskoTop10Table& Table() { return m_View->GetTable(); }
  std::string Cell(int row, int column) { return Table().CellText(row, column); }

  // Show sets all three pointers. They point into the window, so none may be used once it is
  // closed.
  QuaskoTop10TableFrame* m_Window = nullptr;
  QuaskoSelectSubstanceAndSourceView* m_Pane = nullptr;
  QuaskoTop10TableView* m_View = nullptr;
};
} // namespace

TEST_F(Top10WindowTest, ShowsTheLargestSourcesOfTheRunForTheWholeArea)
{
  EXPECT_EQ(Table().RowCount(), 0) << "nothing before a choice";
  Choose(&m_Doc->GetRootSector());
  ASSERT_GT(Table().RowCount(), 1);
  EXPECT_EQ(m_View->GetGrid()->GetNumberRows(), Table().RowCount());
  EXPECT_EQ(Cell(0, 0), m_Substance->GetSymbol());
  EXPECT_EQ(Cell(0, 1), "Whole area");
  EXPECT_FALSE(Cell(0, 2).empty());
  EXPECT_EQ(Table().BarValue(0, 4), 100) << "the largest fills its bar";
  EXPECT_EQ(Table().Heading(3), "Emission");
  // stod throws on a cell without a number, which fails the test too.
  EXPECT_GT(std::stod(Cell(0, 3)), 0.0) << "the run wrote net emissions";
  const auto& records = Table().GetRecords();
  // Without a region map there is a single record, that of the whole area.
  ASSERT_EQ(records.size(), 1u);
  // Starting at 1 compares each entry with the one before it; equal neighbours are allowed.
  for (std::size_t i = 1; i < records[0].entries.size(); ++i)
    EXPECT_GE(records[0].entries[i - 1].value, records[0].entries[i].value);
  EXPECT_EQ(SelectedKey(kCommandUnitCombo), m_Substance->GetUnit()) << "the substance's unit is taken";
  EXPECT_TRUE(m_Messages.Boxes().empty());
}

TEST_F(Top10WindowTest, AUnitRescalesWithoutReadingAndLevelOutputAndRegionMapRebuild)
{
  Choose(&m_Doc->GetRootSector());
  // Taken after the choice, so the checks below count only what follows: 0 more after the unit, 1
  // after the level, 2 after the output.
  const int rebuilds = m_View->GetState().GetRebuildCount();
  const double first = Table().GetRecords()[0].entries[0].value;

  // A unit a thousand times the substance's, or any other: the numbers follow the factor.
  QuaskoUnit* other = nullptr;
  // The loop does not stop at a match, so the last fitting unit of the table is used. Units with a
  // value of zero or less are passed over.
  for (const auto& [symbol, unit] : m_Doc->GetUnitTable())
    if (symbol != m_Substance->GetUnit() && unit->GetValue() > 0)
      other = unit.get();
  ASSERT_NE(other, nullptr);
  ChooseInCombo(kCommandUnitCombo, other->GetSymbol());
  // The first value was read in the substance's own unit, so the factor must lead from that unit
  // to the new one. With a first value of 5 and a factor of 1000, the cell must show 5000 as
  // FormatResultNumber writes it.
  const double factor = UnitConversionFactor(m_Doc->GetUnitTable(), m_Substance->GetUnit(), other->GetSymbol());
  EXPECT_EQ(Cell(0, 3), FormatResultNumber(first * factor, 4));
  EXPECT_EQ(m_View->GetState().GetRebuildCount(), rebuilds) << "a unit reads no file";

  ChooseInCombo(kCommandLevelCombo, ComboKeyOfLevel(3));
  EXPECT_EQ(m_View->GetState().GetLevel(), 3);
  // The search starts at position 1 so that a leading slash does not count: "/A" passes, while
  // "/A/B" fails.
  for (const QuaskoTopEntry& entry : Table().GetRecords()[0].entries)
    EXPECT_EQ(entry.name.find('/', 1), std::string::npos) << entry.name << ": the top sectors, not their sources";
  EXPECT_EQ(m_View->GetState().GetRebuildCount(), rebuilds + 1);

  const std::string gross = QuaskoModelOutput::OutputFileName(3);
  ChooseInCombo(kCommandOutputMapCombo, gross);
  EXPECT_EQ(m_View->GetTable().GetOutputFile(), gross);
  EXPECT_EQ(m_View->GetState().GetRebuildCount(), rebuilds + 2);

  QuaskoRegionMapDefinition* cantons = nullptr;
  for (QuaskoRegionMapDefinition* map : m_Doc->GetRegionMaps().Items())
    if (map->GetName() == "Cantons")
      cantons = map;
  ASSERT_NE(cantons, nullptr);
  ChooseInCombo(kCommandRegionMapCombo, "Cantons");
  EXPECT_TRUE(m_View->GetState().HoldsRegionGrid());
  const auto& records = Table().GetRecords();
  // The region names are filled while the view uses the grid, so they can be counted only now.
  // With 3 names there are 4 records: 0 to 2 for the regions and 3 for the whole area.
  ASSERT_EQ(records.size(), cantons->GetRegionNames().size() + 1) << "one block per canton and the whole area";
  EXPECT_EQ(Cell(0, 1), cantons->GetRegionNames().begin()->second);
  double regions = 0.0;
  // Writing r + 1 < size leaves out the last record, the whole area, and does not wrap around
  // below zero as size - 1 would for an empty list.
  for (std::size_t r = 0; r + 1 < records.size(); ++r)
    for (const QuaskoTopEntry& entry : records[r].entries)
      regions += entry.value;
  double whole = 0.0;
  for (const QuaskoTopEntry& entry : records.back().entries)
    whole += entry.value;
  // The tolerance grows with the total but never falls below 1e-6: a whole of 5000 allows 0.005, a
  // whole of 0.2 allows 0.000001.
  EXPECT_NEAR(whole, regions, 1e-6 * std::max(1.0, whole)) << "the whole area sums the regions";

  ChooseInCombo(kCommandRegionMapCombo, "");
  EXPECT_FALSE(m_View->GetState().HoldsRegionGrid());
  EXPECT_TRUE(cantons->GetRegionNames().empty()) << "the view gave its use of the grid back";
  // Chosen once more so that the view holds the grid again when it closes; otherwise the last
  // check would prove nothing about closing.
  ChooseInCombo(kCommandRegionMapCombo, "Cantons");
  // From here on only the map definition is read, which belongs to the document and outlives the
  // window.
  ASSERT_TRUE(CloseAndWait(m_Window));
  EXPECT_TRUE(cantons->GetRegionNames().empty()) << "a closed view gives its use back";
}

TEST_F(Top10WindowTest, CopyAndSaveTableAsReachTheGridThroughTheProgramsCommands)
{
  Choose(&m_Doc->GetRootSector());
  // The block runs from row 0, column 0 to row 0, column 4: the top row alone.
  m_View->GetGrid()->SelectBlock(0, 0, 0, 4);
  ASSERT_TRUE(m_Frame->UpdateCommand(kCommandEditCopy).IsAvailable());
  Command(kCommandEditCopy);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTextDataObject data;
  ASSERT_TRUE(wxTheClipboard->GetData(data));
  wxTheClipboard->Close();
  // The heading line comes along although only a data row was selected, and in both lines a tab
  // also follows the fourth text. The data object keeps its text after the clipboard is closed.
  EXPECT_EQ(data.GetText().utf8_string(), "Substance\tRegion\tName\tEmission\t\n" + Cell(0, 0) + "\t" + Cell(0, 1) +
                                            "\t" + Cell(0, 2) + "\t" + Cell(0, 3) + "\t\n");

  const std::string path = m_Folder / "top10.txt";
  // The answer must be in place before the command is sent, as the command asks for the file name
  // while it runs.
  m_Files.answers = {path};
  const TulmorCmdUI save = m_Frame->UpdateCommand(kCommandSaveGridLayer);
  ASSERT_TRUE(save.IsAvailable());
  EXPECT_EQ(save.GetText(), "Save &table as...") << "the File menu says what it saves";
  Command(kCommandSaveGridLayer);
  // If no file was written, getline leaves the heading empty and the comparison fails. It also
  // drops the line end, which is why the expected text has none.
  std::ifstream saved(path);
  std::string heading;
  std::getline(saved, heading);
  EXPECT_EQ(heading, "Substance\tRegion\tName\tEmission\t");
}

TEST_F(Top10WindowTest, ComingBackToTheFrontShowsItsValuesInTheComboBoxes)
{
  Choose(&m_Doc->GetRootSector());
  // Level and region map are chosen here, while output and unit stay as the window took them; all
  // four must be back at the end.
  ChooseInCombo(kCommandLevelCombo, ComboKeyOfLevel(2));
  ChooseInCombo(kCommandRegionMapCombo, "Districts");
  ASSERT_NE(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSubstances)), nullptr);
  PumpIdle();
  EXPECT_EQ(SelectedKey(kCommandLevelCombo), "") << "another window clears them";
  m_Window->ActivateFrame();
  PumpIdle();
  EXPECT_EQ(SelectedKey(kCommandLevelCombo), ComboKeyOfLevel(2));
  EXPECT_EQ(SelectedKey(kCommandRegionMapCombo), "Districts");
  EXPECT_EQ(SelectedKey(kCommandOutputMapCombo), "27_netEmission.bin");
  EXPECT_EQ(SelectedKey(kCommandUnitCombo), m_Substance->GetUnit());
}

TEST_F(Top10WindowTest, ADamagedOutputFileIsToldOnceAndLeavesTheTableEmpty)
{
  std::string folder;
  m_Doc->MakeNodeDataPath(nullptr, folder, &m_Doc->GetRootSector(), m_Substance);
  int damaged = 0;
  // Each file of that name raises the counter, but only the first is overwritten: with three
  // matches the counter ends at 3 and one file is damaged. The temporary stream closes at the end
  // of the statement, so the damage is on disk before the choice below makes the view read.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename() == "27_netEmission.bin" && damaged++ == 0)
      std::ofstream(entry.path(), std::ios::trunc) << "damaged";
  ASSERT_GT(damaged, 0);
  Choose(&m_Doc->GetRootSector());
  EXPECT_EQ(Table().RowCount(), 0);
  // Choose makes three choices, of group, substance and node, yet just one box may appear.
  ASSERT_EQ(m_Messages.Boxes().size(), 1u);
  EXPECT_NE(m_Messages.Last().text.find("cannot be read"), std::string::npos) << m_Messages.Last().text;
}

TEST_F(Top10WindowTest, OnlyTheChosenRegionMapIsFollowedAndOneThatGoesIsForgotten)
{
  Choose(&m_Doc->GetRootSector());
  QuaskoRegionMapDefinition* cantons = m_Doc->GetRegionMaps().At(0);
  QuaskoRegionMapDefinition* districts = m_Doc->GetRegionMaps().At(1);
  // Choosing one map and then the other makes the view take up the first and let it go, which is
  // the case the signal below tests.
  ChooseInCombo(kCommandRegionMapCombo, cantons->GetName());
  ChooseInCombo(kCommandRegionMapCombo, districts->GetName());
  const int rebuilds = m_View->GetState().GetRebuildCount();
  // The signal is sent by hand with nothing changed in the map. A view still connected to it would
  // show by a higher rebuild count or another region map.
  cantons->SignalChanged().emit(cantons);
  EXPECT_EQ(m_View->GetState().GetRegionMap(), districts) << "an earlier map's change is not followed";
  EXPECT_EQ(m_View->GetState().GetRebuildCount(), rebuilds);

  // The view must drop its pointer by itself when the map leaves the list; the test does not use
  // the removed map again.
  m_Doc->GetRegionMaps().Remove(districts);
  EXPECT_EQ(m_View->GetState().GetRegionMap(), nullptr);
  EXPECT_FALSE(m_View->GetState().HoldsRegionGrid());
  EXPECT_EQ(Table().GetRecords().size(), 1u) << "the whole area again";
}

namespace
{
// The demo's gross-emission twin opened in the program.
class GrossTwinTest : public ShellTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OpenGrossEmissionTwin(m_Doc));
    m_Frame = m_App->GetMainFrame();
  }

  // As members these two are in place before SetUp opens the project and last until after
  // TearDown, so the study area and project path hold for the whole test.
  ScopedStudyArea m_Area{StudyArea};
  ScopedProjectPath m_Project{ProjectPath};
  QuaskoBaseDoc* m_Doc = nullptr;
  CMainFrame* m_Frame = nullptr;
};
} // namespace

TEST_F(GrossTwinTest, OpensAsAGrossEmissionProjectWhoseTopTenShowsItsGrossEmissions)
{
  ASSERT_NE(dynamic_cast<DorvikDoc*>(m_Doc), nullptr);
  EXPECT_EQ(m_App->GetOpenKind(), kProjectKindGrossEmission);
  QuaskoSubstance* substance = m_Doc->GetSubstances().GetGroups().at(0)->GetSubstances().at(0);
  // The run must come before the node is selected below, since the table shows the output it
  // writes.
  ASSERT_TRUE(RunOverTheTree(*m_Doc, substance));
  std::string folder;
  m_Doc->MakeNodeDataPath(nullptr, folder, &m_Doc->GetRootSector(), substance);
  EXPECT_NE(folder.find("EmissionsGross"), std::string::npos) << folder << ": results of its own";

  // Set before the window is made: this test then selects only the node in the tree and leaves the
  // pane's group and substance boxes alone.
  RememberChoice(0, 0);
  auto* window = dynamic_cast<QuaskoTop10TableFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(140)));
  ASSERT_NE(window, nullptr);
  auto* view = dynamic_cast<QuaskoTop10TableView*>(window->GetTableView());
  ASSERT_NE(view, nullptr);
  // The gross output is already the one in use before a node is chosen.
  EXPECT_EQ(view->GetTable().GetOutputFile(), kGrossEmissionFileName);
  QuaskoSectorTreeCtrl* tree = window->GetSelectionPane()->GetTree();
  tree->SelectItem(tree->FindItem(&m_Doc->GetRootSector(), tree->GetRootItem()));
  // Fatal, because the next line reads the first entry of the first record without a check.
  ASSERT_GT(view->GetTable().RowCount(), 1);
  EXPECT_GT(view->GetTable().GetRecords()[0].entries[0].value, 0.0);
}
