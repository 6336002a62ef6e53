// The sources window under a virtual display over a copy of the demo
// project: the tree with its commands, the pages of sectors and sources,
// shares, proportions, factors and the variable edited through the grid,
// a delete with its question, saving and reading back; a locked version's
// read-only page; the table imports of the frame.

#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "viewer/ui/tests/screenpixels.h"
#include "app/core/commandids.h"
#include "app/docview/commandroute.h"
#include "app/docview/sourceediting.h"
#include "app/shell/importdatadialog.h"
#include "app/shell/propertygrid.h"
#include "app/shell/sectortreectrl.h"
#include "app/shell/sectortreeview.h"
#include "app/shell/sourcesframe.h"
#include "app/shell/sourceview.h"
#include "app/ui/editbrowsectrl.h"
#include "app/ui/quaskostatusbar.h"
#include "dialogtesting.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "project/diffusesource.h"
#include "project/eevariable.h"
#include "project/pointsource.h"
#include "project/samplepoint.h"
#include "project/sector.h"
#include "project/substance.h"
#include "project/substancecontainer.h"
#include "project/version.h"
#include "resources/tulmorresource.h"
#include "shelltesting.h"

using Tree = QuaskoSectorTreeView;
using View = QuaskoSourceView;

namespace
{

// Drives the window as a user would: Select picks a node in the tree, which fills the page; Type,
// TypeAndEnter and Choose edit its rows; Command sends a menu command. The tests then compare the
// rows with the nodes of the document. The window, its views and the grid belong to the frame and
// are only borrowed here.
class SourcesWindowTest : public DemoShellTest
{
protected:
  void SetUp() override
  {
    DemoShellTest::SetUp();
    // A fatal failure in the base class returns from that function alone, so it has to be asked
    // for before the frame is used.
    if (HasFatalFailure())
      return;
    // The property grid commits an edit again when it finds its editor
    // without the focus, which another test program's window may take on
    // the shared display: this test keeps the front in its turn.
    m_Turn = ScreenTesting::ShowAside(*m_Frame);
    Attach();
  }

  // The sources window of the open project (every project opens with it).
  void Attach()
  {
    // The cast gives null when the frame shows no window for this kind or one of another class,
    // and the assertion then stops the set-up.
    m_Window =
      dynamic_cast<QuaskoSourcesFrame*>(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSources)));
    ASSERT_NE(m_Window, nullptr);
    m_Tree = m_Window->GetTreeView();
    m_View = m_Window->GetSourceView();
    ASSERT_NE(m_Tree, nullptr);
    ASSERT_NE(m_View, nullptr);
    // The view's grid is a wrapper with the row numbers; the inner one is the wx control, which
    // the tests need for its editor and selection.
    m_Grid = m_View->GetGrid()->GetGrid();
    PumpIdle();
  }

  // The command goes through the main frame, as from its menu, so it has to find its own way to
  // the sources window. The idle pump then lets work finish that was put off.
  void Command(int command)
  {
    SendMenuCommand(m_Frame, command);
    PumpIdle();
  }

  bool Available(int command) { return m_Frame->UpdateCommand(command).IsAvailable(); }

  // The node below the root by the names of its path.
  QuaskoNode* Node(const std::vector<std::string>& path)
  {
    // Walks down one name at a time: {"Industry", "Dairy"} goes from the root to the sector and on
    // to its child. An empty path gives the root, and an unknown name gives null.
    QuaskoNode* node = &m_Doc->GetRootSector();
    for (const std::string& name : path)
    {
      // Only sectors have children to look in, so a path that goes on below a source also ends in
      // null.
      auto* sector = dynamic_cast<QuaskoSector*>(node);
      node = sector ? sector->FindChildByName(name) : nullptr;
      if (!node)
        return nullptr;
    }
    return node;
  }

  // The assertion leaves this helper but not the calling test, whose later checks then still see
  // the node selected before.
  void Select(QuaskoNode* node)
  {
    QuaskoSectorTreeCtrl* tree = m_Tree->GetTree();
    const wxTreeItemId item = tree->FindItem(node, tree->GetRootItem());
    ASSERT_TRUE(item.IsOk());
    tree->SelectItem(item);
    PumpIdle();
  }

  wxPGProperty* Row(unsigned number) { return m_View->GetGrid()->FindByItemNumber(number); }

  // The row of a substance below the group row of that number.
  wxPGProperty* SubstanceRow(unsigned group, const std::string& symbol)
  {
    // Goes over all rows, those in collapsed groups included, since a substance's row need not be
    // visible to be found.
    for (wxPropertyGridIterator it = m_Grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
    {
      CRowItem* item = RowItemOf(*it);
      // Rows without an item of their own or without a substance, such as groups and names, are
      // passed over.
      if (!item || !item->GetSubstance() || item->GetSubstance()->GetSymbol() != symbol)
        continue;
      // The same symbol occurs in several groups, for example "Ntot" under both factors and
      // efficiency. Climbing through all the parents tells them apart even when the group is not
      // the direct parent.
      for (wxPGProperty* p = (*it)->GetParent(); p; p = p->GetParent())
        if (CRowItem* parent = RowItemOf(p); parent && parent->GetItemNumber() == group)
          return *it;
    }
    return nullptr;
  }

  // A missing row gives a text no real row has, so a failed lookup shows up in the comparison
  // instead of as a crash.
  std::string Value(wxPGProperty* row) { return row ? row->GetValueAsString().utf8_string() : "<no row>"; }

  // Types into the row's editor and ends the edit, as the user would; false
  // when the row refused the text (its editor stays open).
  bool Type(wxPGProperty* row, const std::string& text)
  {
    // EXPECT and a return instead of ASSERT, which cannot be used in a function that returns a
    // value.
    EXPECT_NE(row, nullptr);
    if (!row)
      return false;
    // The last row's editor, which the grid only hides and frees when idle,
    // goes before the grid scrolls to this one.
    m_Grid->ClearSelection(false);
    PumpIdle();
    m_Grid->SelectProperty(row, true);
    auto* edit = dynamic_cast<wxTextCtrl*>(m_Grid->GetEditorControl());
    EXPECT_NE(edit, nullptr) << Value(row);
    if (!edit)
      return false;
    edit->SetValue(wxString::FromUTF8(text));
    // The grid commits only an editor it knows to be changed, so it is told here; otherwise the
    // next call would find nothing to do.
    m_Grid->EditorsValueWasModified();
    // True means that the grid took the text. A row can still turn the value down afterwards with
    // a message, as a name already used by a sibling is.
    const bool accepted = m_Grid->CommitChangesFromEditor();
    PumpIdle();
    return accepted;
  }

  // Types into the row's editor as the user does, text event and all, and
  // presses Return.
  void TypeAndEnter(wxPGProperty* row, const std::string& text)
  {
    ASSERT_NE(row, nullptr);
    m_Grid->ClearSelection(false);
    PumpIdle();
    // The editor stays open after Return, so a test can look at its text and its colour, which
    // Type does not promise.
    m_Grid->SelectProperty(row, true);
    EnterInEditor(text);
  }

  // The same in the editor that is open, without leaving its row.
  void EnterInEditor(const std::string& text)
  {
    auto* edit = dynamic_cast<wxTextCtrl*>(m_Grid->GetEditorControl());
    ASSERT_NE(edit, nullptr);
    // SetValue sends a text event, and through it the grid learns that the editor has changed.
    edit->SetValue(wxString::FromUTF8(text));
    // Return is sent as the event a text control raises for it, with the text it holds at that
    // moment.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    enter.SetEventObject(edit);
    enter.SetString(edit->GetValue());
    edit->GetEventHandler()->ProcessEvent(enter);
    PumpIdle();
  }

  // A key pressed as the toolkit delivers it: down to the window with the
  // focus, and when no handler kept it the character too, which a text
  // control with the focus then takes.
  void PressKey(int code)
  {
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code;
    // Codes from WXK_START on are keys without a character, such as the arrows. Below it the code
    // is the character itself: '2' is 50 in both fields.
    down.m_uniChar = code < WXK_START ? static_cast<wxChar>(code) : static_cast<wxChar>(WXK_NONE);
    down.SetEventObject(focus);
    down.SetId(focus->GetId());
    // An event that was processed and not skipped is used up, so no character may follow. This is
    // how a handler keeps Escape from the editor.
    if (focus->GetEventHandler()->ProcessEvent(down) && !down.GetSkipped())
    {
      PumpIdle();
      return;
    }
    // Asked for again because a handler of the key-down may have moved the focus, and the
    // character belongs to the window that has it now.
    focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    wxKeyEvent typed(wxEVT_CHAR, down);
    typed.SetEventObject(focus);
    typed.SetId(focus->GetId());
    // The copy takes over the skipped mark of the key-down. It is cleared so that the check below
    // speaks of the character event alone.
    typed.Skip(false);
    const bool kept = focus->GetEventHandler()->ProcessEvent(typed) && !typed.GetSkipped();
    // Events made by hand do not reach the native control, so its own reaction to the key is
    // imitated when no handler kept it.
    if (auto* text = dynamic_cast<wxTextCtrl*>(focus); text && !kept)
    {
      // Return raises the enter event, and printable ASCII characters are written at the cursor,
      // replacing a selection. Other keys, Escape among them, have no effect of their own here.
      if (code == WXK_RETURN)
      {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, text->GetId());
        enter.SetEventObject(text);
        enter.SetString(text->GetValue());
        text->GetEventHandler()->ProcessEvent(enter);
      }
      else if (code >= ' ' && code < WXK_DELETE)
        text->WriteText(wxString(static_cast<wxChar>(code)));
    }
    PumpIdle();
  }

  // Sets the row by the option's number and not by its label. The grid checks it and reports the
  // change as it does for a user's choice.
  void Choose(wxPGProperty* row, long option)
  {
    ASSERT_NE(row, nullptr);
    m_Grid->ChangePropertyValue(row, wxVariant(option));
    PumpIdle();
  }

  // Held as long as the fixture, so the turn at the front of the screen covers the whole test.
  std::unique_ptr<ScreenTesting::ScreenTurn> m_Turn;
  QuaskoSourcesFrame* m_Window = nullptr;
  Tree* m_Tree = nullptr;
  View* m_View = nullptr;
  wxPropertyGrid* m_Grid = nullptr;
};

} // namespace

TEST_F(SourcesWindowTest, TheTreeShowsTheProjectAndEachNodeItsPage)
{
  // One tool for each of the three tree commands: new sector, new source and delete.
  EXPECT_EQ(m_Window->GetToolBar()->GetToolsCount(), 3u);
  EXPECT_EQ(m_Window->GetToolBar()->GetToolShortHelp(ToolkitId(Tree::kCommandNewSector)), "New sector");
  QuaskoSectorTreeCtrl* tree = m_Tree->GetTree();
  EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "All sources");
  // Nothing has been selected since the window opened, so the page has no rows yet.
  EXPECT_EQ(m_Grid->GetRoot()->GetChildCount(), 0u);

  Select(Node({"Households"}));
  ASSERT_EQ(m_Grid->GetRoot()->GetChildCount(), 1u) << "a sector shows its name only";
  EXPECT_EQ(Value(Row(View::kNameRow)), "Households");
  EXPECT_EQ(Row(View::kNameRow)->GetLabel(), "Name");

  Select(Node({"Households", "Domestic waste water"}));
  EXPECT_EQ(Value(Row(View::kNameRow)), "Domestic waste water");
  EXPECT_EQ(Value(Row(View::kDimensionRow)), "Areas");
  EXPECT_EQ(Value(Row(View::kVariableRow)), "Inhabitants");
  // The label joins the factor's two units: kilograms of the substance per unit of the variable,
  // here per inhabitant.
  wxPGProperty* nitrogen = SubstanceRow(View::kEmissionFactorsGroup, "Ntot");
  EXPECT_EQ(Value(nitrogen), "4.4");
  EXPECT_EQ(nitrogen->GetLabel(), "Ntot 'kg' / 'inh'");
  EXPECT_NE(nitrogen->GetHelpString().Find("Inventory 2021"), wxNOT_FOUND) << "the version it was read from";
  EXPECT_EQ(Value(SubstanceRow(View::kEfficiencyGroup, "Ntot")), "50");
  EXPECT_EQ(Value(SubstanceRow(View::kEmissionFactorsGroup, "Cu")), "0.004");
  EXPECT_TRUE(Row(View::kNameRow)->IsEnabled());

  Select(Node({"Industry", "Metal works"}));
  EXPECT_EQ(Value(Row(View::kNameRow)), "Metal works");
  EXPECT_EQ(Value(Row(View::kDischargeTypeRow)), "RIO");
  auto* point = static_cast<QuaskoPointSource*>(Node({"Industry", "Metal works"}));
  ASSERT_FALSE(point->GetSamplePoints().empty());
  QuaskoSamplePoint* first = point->GetSamplePoints()[0];
  const wxString title =
    wxString::Format("%u - %s", static_cast<unsigned>(first->GetNumber()), wxString::FromUTF8(first->GetFacility()));
  // The second top-level row belongs to the first sample point. Its label is searched for the
  // title and not compared, so it may hold more.
  EXPECT_NE(m_Grid->GetRoot()->Item(1)->GetLabel().Find(title), wxNOT_FOUND);

  Select(&m_Doc->GetRootSector());
  EXPECT_EQ(m_Grid->GetRoot()->GetChildCount(), 0u) << "the root has no page";
}

TEST_F(SourcesWindowTest, ASectorAndASourceAreAddedEditedDeletedAndSaved)
{
  QuaskoNode* agriculture = Node({"Agriculture"});
  Select(agriculture);
  // A sector's children are either sectors or sources. "Agriculture" already holds sectors, so it
  // offers a new sector but no source.
  EXPECT_TRUE(Available(Tree::kCommandNewSector));
  EXPECT_FALSE(Available(Tree::kCommandNewSource)) << "its children are sectors";
  EXPECT_TRUE(Available(Tree::kCommandDelete));
  Command(Tree::kCommandNewSector);
  QuaskoNode* sector = Node({"Agriculture", "new sector"});
  ASSERT_NE(sector, nullptr);
  EXPECT_EQ(m_Tree->GetNode(), sector) << "the new sector is selected";
  EXPECT_EQ(Value(Row(View::kNameRow)), "new sector");
  EXPECT_TRUE(m_Doc->IsModified());

  // Twice, to see both the plain name and the numbered one. The first source is selected after its
  // creation, so the second is added beside it.
  Command(Tree::kCommandNewSource);
  Command(Tree::kCommandNewSource);
  auto* source = dynamic_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "new sector", "new source"}));
  ASSERT_NE(source, nullptr);
  ASSERT_NE(Node({"Agriculture", "new sector", "new source 2"}), nullptr) << "siblings get names of their own";
  EXPECT_EQ(m_Tree->GetNode(), Node({"Agriculture", "new sector", "new source 2"}));
  Select(source);
  // The parent now holds sources, and that rules out a sector at this place while a further source
  // is still offered.
  EXPECT_FALSE(Available(Tree::kCommandNewSector));
  EXPECT_TRUE(Available(Tree::kCommandNewSource));

  // The name: a sibling's name is refused, another one taken.
  EXPECT_TRUE(Type(Row(View::kNameRow), "new source 2"));
  EXPECT_EQ(source->GetName(), "new source");
  EXPECT_NE(m_Messages.Last().text.find("new source 2"), std::string::npos);
  // Blanks around a name are cut off before it is stored.
  EXPECT_TRUE(Type(Row(View::kNameRow), " Manure "));
  EXPECT_EQ(source->GetName(), "Manure");
  QuaskoSectorTreeCtrl* tree = m_Tree->GetTree();
  EXPECT_EQ(tree->GetItemText(tree->FindItem(source, tree->GetRootItem())), "Manure");

  // Shares, refused bounds and the truncated proportion.
  EXPECT_TRUE(Type(Row(View::kShareRow0 + 1), "30"));
  EXPECT_EQ(Value(Row(View::kShareRow0 + 1)), "30");
  EXPECT_EQ(Value(Row(View::kShareRow0 + 3)), "70");
  EXPECT_EQ(source->GetShare(3), 70.0);
  // Counted first so that the refusal can be shown to give exactly one message, not a second one
  // when the grid tries the commit again.
  const std::size_t boxes = m_Messages.Count();
  EXPECT_FALSE(Type(Row(View::kShareRow0), "150"));
  EXPECT_EQ(m_Messages.Count(), boxes + 1);
  EXPECT_EQ(m_Messages.Last().text, "Value must be between 0 and 100.");
  EXPECT_FALSE(Type(Row(View::kShareRow0), "-0.5"));
  EXPECT_EQ(source->GetShare(0), 0.0);
  // Drops the refused text without checking it, so the editor does not hold the selection on this
  // row.
  m_Grid->ClearSelection(false);
  // The proportion is cut to a whole number, not rounded: 12.7 becomes 12 in the source and in the
  // row.
  EXPECT_TRUE(Type(Row(View::kProportionIWWTRow), "12.7"));
  EXPECT_EQ(source->GetProportionIWWT(), 12.0);
  EXPECT_EQ(Value(Row(View::kProportionIWWTRow)), "12");

  // The dimension offers its variables; a variable changes the factors'
  // unit labels.
  Choose(Row(View::kDimensionRow), 2);
  EXPECT_EQ(source->GetDimension(), 2);
  auto* variableRow = dynamic_cast<CMyPropertyGridOptionsProperty*>(Row(View::kVariableRow));
  ASSERT_NE(variableRow, nullptr);
  EXPECT_EQ(variableRow->GetChoices().GetCount(), 4u) << "none, then the three variables of areas";
  EXPECT_EQ(variableRow->GetSelectedOption(), 0);
  // Option 0 is no variable, so option 2 is the second of the three, "Land area".
  Choose(variableRow, 2);
  ASSERT_NE(source->GetVariable(), nullptr);
  EXPECT_EQ(source->GetVariable()->GetName(), "Land area");
  // The tree's image index is the picture constant less one.
  EXPECT_EQ(tree->GetItemImage(tree->FindItem(source, tree->GetRootItem())),
            QuaskoSectorTreeCtrl::kDiffuseSourcePicture - 1);
  // Looked up after the variable was chosen, since its unit belongs in the label and the row may
  // have been made anew.
  wxPGProperty* nitrogen = SubstanceRow(View::kEmissionFactorsGroup, "Ntot");
  ASSERT_NE(nitrogen, nullptr);
  EXPECT_EQ(nitrogen->GetLabel(), "Ntot 'kg' / 'km2'");
  EXPECT_EQ(Value(nitrogen), "") << "no factor yet";

  // Factors and percentages per substance.
  EXPECT_TRUE(Type(nitrogen, " 2.5 "));
  EXPECT_TRUE(Type(SubstanceRow(View::kEfficiencyGroup, "Ntot"), "40"));
  EXPECT_FALSE(Type(SubstanceRow(View::kRainSensitivityGroup, "Ntot"), "101"));
  EXPECT_EQ(m_Messages.Last().text, "Value must be between 0 and 100.");
  m_Grid->ClearSelection(false);
  // Text that is no number is handled unlike one out of range: the grid takes it, so Type returns
  // true, and the message comes from the assignment. No record is made for the substance, as
  // checked below.
  EXPECT_TRUE(Type(SubstanceRow(View::kRainSensitivityGroup, "Ptot"), "12abc"));
  EXPECT_EQ(m_Messages.Last().text, "Invalid sRain prop");
  // Filled by the calls below, which return false when the source holds nothing for the substance.
  QuaskoEmissionParameters record;
  ASSERT_TRUE(source->GetEmissionParameters(m_Doc->GetSubstances().FindSubstanceBySymbol("Ntot"), record));
  EXPECT_EQ(record.GetFactors().kind, QuaskoEmissionFactor::kNumber);
  EXPECT_EQ(record.GetFactors().number, 2.5);
  EXPECT_EQ(record.GetEfficiencyIWWT(), 40.0);
  EXPECT_FALSE(source->GetEmissionParameters(m_Doc->GetSubstances().FindSubstanceBySymbol("Ptot"), record));

  // The second source goes after its question.
  QuaskoNode* second = Node({"Agriculture", "new sector", "new source 2"});
  Select(second);
  // The question is asked inside the command, so its answer has to be waiting before the command
  // is sent.
  m_Messages.QueueAnswer(ArdentaLib::IDNO);
  Command(Tree::kCommandDelete);
  EXPECT_EQ(m_Messages.Last().text, "Are you sure you want to delete source : new source 2?");
  ASSERT_EQ(Node({"Agriculture", "new sector", "new source 2"}), second) << "No keeps it";
  m_Messages.QueueAnswer(ArdentaLib::IDYES);
  Command(Tree::kCommandDelete);
  EXPECT_EQ(Node({"Agriculture", "new sector", "new source 2"}), nullptr);
  EXPECT_FALSE(tree->FindItem(second, tree->GetRootItem()).IsOk());
  // A comparison of addresses; the removed node itself must not be read any more.
  EXPECT_NE(m_View->GetShownNode(), second);

  // Saved and read back.
  Command(kCommandFileSave);
  EXPECT_FALSE(m_Doc->IsModified());
  ASSERT_TRUE(m_App->CloseOpenProject());
  // Closing the project ends the life of its nodes, so the document and then the source are
  // fetched again. Only what was written to the files can be found now.
  m_Doc = m_App->OpenDocumentFile(m_Settings);
  ASSERT_NE(m_Doc, nullptr);
  source = dynamic_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "new sector", "Manure"}));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Node({"Agriculture", "new sector", "new source 2"}), nullptr);
  EXPECT_EQ(source->GetShare(1), 30.0);
  EXPECT_EQ(source->GetProportionIWWT(), 12.0);
  ASSERT_NE(source->GetVariable(), nullptr);
  EXPECT_EQ(source->GetVariable()->GetName(), "Land area");
  ASSERT_TRUE(source->GetEmissionParameters(m_Doc->GetSubstances().FindSubstanceBySymbol("Ntot"), record));
  EXPECT_EQ(record.GetFactors().number, 2.5);
}

TEST_F(SourcesWindowTest, ARenameToNothingIsRefusedWithAMessageAndTheNameComesBack)
{
  // The demo has to start unmodified, or the later checks for a changed document would say nothing
  // about the rename.
  ASSERT_FALSE(m_Doc->IsModified());
  // A diffuse source, a sector and a point source, each with an empty name and with blanks: six
  // refusals in all.
  for (const std::vector<std::string>& path :
       {std::vector<std::string>{"Households", "Domestic waste water"}, std::vector<std::string>{"Households"},
        std::vector<std::string>{"Industry", "Dairy"}})
    for (const std::string typed : {"", "   "})
    {
      SCOPED_TRACE(path.back() + " renamed to '" + typed + "'");
      QuaskoNode* node = Node(path);
      ASSERT_NE(node, nullptr);
      Select(node);
      // Cleared in each round, so a count of 1 means one message for this rename and not a
      // leftover.
      m_Messages.Clear();
      TypeAndEnter(Row(View::kNameRow), typed);
      EXPECT_EQ(node->GetName(), path.back());
      ASSERT_EQ(m_Messages.Count(), 1u) << "the refusal is said";
      EXPECT_EQ(m_Messages.Last().text, LoadResourceString(IDS_NODE_NAME_EMPTY));
      auto* edit = dynamic_cast<wxTextCtrl*>(m_Grid->GetEditorControl());
      // The placeholder covers an editor that has been closed, which then fails the comparison
      // instead of reading a null pointer.
      EXPECT_EQ(edit ? edit->GetValue().utf8_string() : std::string("<closed>"), path.back())
        << "the editor shows the kept name";
      // Closing the editor leaves the row's own value to be read, which could differ from what the
      // editor showed.
      m_Grid->ClearSelection(false);
      PumpIdle();
      EXPECT_EQ(Value(Row(View::kNameRow)), path.back()) << "the row shows the kept name";
      QuaskoSectorTreeCtrl* tree = m_Tree->GetTree();
      EXPECT_EQ(tree->GetItemText(tree->FindItem(node, tree->GetRootItem())), path.back());
      EXPECT_FALSE(m_Doc->IsModified()) << "a refused name changes nothing";
    }
  // Nothing to save, so closing asks nothing.
  m_Messages.Clear();
  // A modified project would ask whether to save, so the absence of a message shows that no
  // refused name has marked it.
  EXPECT_TRUE(m_App->CloseOpenProject());
  EXPECT_EQ(m_Messages.Count(), 0u) << (m_Messages.Count() ? m_Messages.Last().text : std::string());
}

TEST_F(SourcesWindowTest, APointSourcesNameAndEmissionsAreWritten)
{
  auto* point = static_cast<QuaskoPointSource*>(Node({"Industry", "Dairy"}));
  Select(point);
  EXPECT_FALSE(Available(Tree::kCommandDelete)) << "point sources come from their import";
  EXPECT_TRUE(Type(Row(View::kNameRow), "Cheese dairy"));
  EXPECT_EQ(point->GetName(), "Cheese dairy");
  ASSERT_FALSE(point->GetSamplePoints().empty());
  QuaskoSamplePoint* sample = point->GetSamplePoints()[0];
  // Group number 0 is the first sample point's on a point source's page, so the value is expected
  // in the first entry of its list.
  EXPECT_TRUE(Type(SubstanceRow(0, "Zn"), "7.25"));
  QuaskoPointEmission emission;
  // The emission is read from the model and not from the row, which shows that the edit went
  // through to the sample point.
  ASSERT_TRUE(sample->GetPointEmission(m_Doc->GetSubstances().FindSubstanceBySymbol("Zn"), emission));
  EXPECT_EQ(emission.GetMeasurement(), 7.25);
  EXPECT_TRUE(m_Doc->IsModified());
}

TEST_F(SourcesWindowTest, ALockedVersionShowsAReadOnlyPageAndNoCommands)
{
  // Locked before the node is selected, so the page is built for a locked version from the start.
  m_Doc->GetCurrentVersion()->SetLocked(true);
  Select(Node({"Households", "Domestic waste water"}));
  // All rows are visited, collapsed ones too, so that no substance row stays open to edits
  // unnoticed.
  for (wxPropertyGridIterator it = m_Grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
    EXPECT_FALSE((*it)->IsEnabled()) << (*it)->GetLabel();
  for (int command : {Tree::kCommandNewSector, Tree::kCommandNewSource, Tree::kCommandDelete,
                      QuaskoSourcesFrame::kCommandImportData, QuaskoSourcesFrame::kCommandImportPointSources})
    EXPECT_FALSE(Available(command)) << command;
  // A sector's page is built differently from a source's, with the name as its single row, and has
  // to respect the lock as well.
  Select(Node({"Households"}));
  EXPECT_FALSE(Row(View::kNameRow)->IsEnabled());
}

TEST_F(SourcesWindowTest, TheImportOfVariablesAndFactorsAddsToTheTree)
{
  // One variable, "Roads", measured in km. The factor table names it in its own row, so the import
  // has to take in the variables for that reference to be found.
  const std::string variables =
    m_Folder.Write("eev.csv", "F0,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12\n,,Roads,km,Dasymetric mapping,,,,,,,,\n");
  // One factor for zinc, 3 kg/km. "Traffic", "Vehicles" and "Tyre wear" give the sectors from the
  // top down, and the import creates those that do not exist yet.
  const std::string factors = m_Folder.Write("factors.csv", "F0,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12,F13,F14\n"
                                                            ",,Traffic,,Vehicles,,Tyre wear,,kg/km,3,Roads,,Zn,0,0\n");
  ASSERT_TRUE(Available(QuaskoSourcesFrame::kCommandImportData));
  ModalGuard guard;
  // The dialog opens inside the command sent below, which does not return before it is closed, so
  // its clicks are prepared here.
  OnModal<QuaskoImportDataDialog> act([&](QuaskoImportDataDialog& shown) {
    Find<QuaskoEditBrowseCtrl>(shown, QuaskoImportDataDialog::kEmissionFactorsEditId)->SetPath(factors);
    Find<QuaskoEditBrowseCtrl>(shown, QuaskoImportDataDialog::kVariableDefinitionsEditId)->SetPath(variables);
    Click(shown, wxID_OK);
  });
  Command(QuaskoSourcesFrame::kCommandImportData);
  EXPECT_TRUE(act.Acted());
  EXPECT_NE(m_Doc->GetVariables().FindByName("Roads"), nullptr);
  // The source is named after its sector with the language's suffix.
  auto* sector = dynamic_cast<QuaskoSector*>(Node({"Traffic", "Vehicles", "Tyre wear"}));
  ASSERT_NE(sector, nullptr) << m_Messages.Last().text;
  // One row of the table makes one source, in the innermost sector.
  ASSERT_EQ(sector->GetChildren().size(), 1u);
  QuaskoNode* wear = sector->GetChildren()[0];
  // A result of 0 from rfind with position 0 means that the name starts with this text. The suffix
  // after it depends on the language and is left out of the check.
  EXPECT_EQ(wear->GetName().rfind("Tyre wear", 0), 0u);
  QuaskoSectorTreeCtrl* tree = m_Tree->GetTree();
  EXPECT_TRUE(tree->FindItem(wear, tree->GetRootItem()).IsOk()) << "the tree shows the imported source";
  EXPECT_TRUE(m_Doc->IsModified());
}

TEST_F(SourcesWindowTest, ATypedValueReachesTheSourceWhenTheProjectIsSaved)
{
  auto* source = static_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "Arable land", "Fertiliser leaching"}));
  Select(source);
  wxPGProperty* share = Row(View::kShareRow0 + 1);
  ASSERT_NE(share, nullptr);
  m_Grid->SelectProperty(share, true);
  auto* edit = dynamic_cast<wxTextCtrl*>(m_Grid->GetEditorControl());
  ASSERT_NE(edit, nullptr);
  edit->SetValue("25");
  // The edit is marked as changed but not committed: no Return and no change of row, as when a
  // user types and saves at once.
  m_Grid->EditorsValueWasModified();
  // The save has to take the open editor's text before it writes. If that came afterwards, the
  // file would lack the value and the document would be modified again.
  Command(kCommandFileSave);
  EXPECT_EQ(source->GetShare(1), 25.0) << "typed, not yet accepted, when the save began";
  EXPECT_FALSE(m_Doc->IsModified());
}

TEST_F(SourcesWindowTest, AFactorThatIsNeitherANumberNorAnExistingFileIsRefusedAsItIsTyped)
{
  auto* source = static_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "Arable land", "Fertiliser leaching"}));
  Select(source);
  QuaskoSubstance* copper = m_Doc->GetSubstances().FindSubstanceBySymbol("Cu");
  QuaskoEmissionParameters before;
  // The source may have no factor for copper yet. Whichever it is, the refused texts must leave it
  // so.
  const bool had = source->GetEmissionParameters(copper, before);
  // A comma in place of the decimal point, and a path to a file that does not exist. Neither may
  // be stored for a later calculation to stumble over.
  for (const std::string typed : {"4,5", "factors/missing.asc"})
  {
    SCOPED_TRACE(typed);
    m_Messages.Clear();
    EXPECT_FALSE(Type(SubstanceRow(View::kEmissionFactorsGroup, "Cu"), typed)) << "the editor stays open";
    ASSERT_EQ(m_Messages.Count(), 1u);
    EXPECT_EQ(m_Messages.Last().text, FormatMessageInserts(LoadResourceString(IDS_FACTOR_NEITHER_NUMBER_NOR_FILE),
                                                           {typed}));
    QuaskoEmissionParameters now;
    // When there is no record both objects keep their initial state, so the comparisons below hold
    // in that case too.
    ASSERT_EQ(source->GetEmissionParameters(copper, now), had) << "the factor is kept";
    EXPECT_EQ(now.GetFactors().kind, before.GetFactors().kind);
    EXPECT_EQ(now.GetFactors().path, before.GetFactors().path);
    // Throws away the refused text, so the next round starts with the row's stored value.
    m_Grid->ClearSelection(false);
  }
  // The file needs no full raster: the row takes a path to an existing file, and this one holds a
  // single header line.
  const std::string raster = m_Folder.Write("copper.asc", "ncols 1\n");
  EXPECT_TRUE(Type(SubstanceRow(View::kEmissionFactorsGroup, "Cu"), raster));
  QuaskoEmissionParameters now;
  ASSERT_TRUE(source->GetEmissionParameters(copper, now));
  EXPECT_EQ(now.GetFactors().kind, QuaskoEmissionFactor::kRaster);
  EXPECT_EQ(now.GetFactors().path, raster);
  // The way back from a raster to a number: the same row replaces the path without a separate
  // step.
  EXPECT_TRUE(Type(SubstanceRow(View::kEmissionFactorsGroup, "Cu"), "4.5"));
  ASSERT_TRUE(source->GetEmissionParameters(copper, now));
  EXPECT_EQ(now.GetFactors().number, 4.5);
}

TEST_F(SourcesWindowTest, AfterEscapeTheRowTakesKeysAgain)
{
  auto* source = static_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "Arable land", "Fertiliser leaching"}));
  Select(source);
  // The value before the edit, which Escape has to leave untouched in the source.
  const double kept = source->GetShare(1);
  wxPGProperty* share = Row(View::kShareRow0 + 1);
  ASSERT_NE(share, nullptr);
  m_Grid->SelectProperty(share, true);
  PumpIdle();
  auto* edit = dynamic_cast<wxTextCtrl*>(m_Grid->GetEditorControl());
  ASSERT_NE(edit, nullptr);
  // The focus can arrive some events after the selection, and PressKey sends to the window that
  // has it. Without this wait the keys could go elsewhere.
  ASSERT_TRUE(TulmorTesting::PumpEventsUntil([&] { return wxWindow::FindFocus() == edit; }));
  edit->SetValue("55");
  m_Grid->EditorsValueWasModified();

  // Escape drops what was typed.
  PressKey(WXK_ESCAPE);
  // The editor goes back to the row's value, and the 55 is gone from it without having reached the
  // source.
  EXPECT_EQ(edit->GetValue().utf8_string(), Value(share));
  EXPECT_EQ(source->GetShare(1), kept);

  // The editor is still there: what the user types next goes into it.
  PressKey('2');
  PressKey('5');
  // Exactly 25: nothing of the restored value may be left beside the new digits.
  EXPECT_EQ(edit->GetValue(), "25") << "the keys after Escape reach the editor";
  PressKey(WXK_RETURN);
  EXPECT_EQ(source->GetShare(1), 25.0);
}

TEST_F(SourcesWindowTest, ACorrectedFactorLosesItsMarkAtOnceAndKeepsItsText)
{
  Select(Node({"Agriculture", "Arable land", "Fertiliser leaching"}));
  wxPGProperty* phosphorus = SubstanceRow(View::kEmissionFactorsGroup, "Ptot");
  // The start value has to be known, because the first round types just this number again.
  ASSERT_EQ(Value(phosphorus), "120");
  // Corrected back to the factor the row holds, and to another one.
  for (const std::string corrected : {"120", "12.5"})
  {
    SCOPED_TRACE(corrected);
    // The comma makes the text no number. The editor stays open with it, and the row gets the mark
    // for an invalid value.
    TypeAndEnter(phosphorus, "1,20");
    ASSERT_TRUE(phosphorus->HasFlag(wxPG_PROP_INVALID_VALUE)) << "a refused factor is marked";

    // Corrected in the same editor. Leaving the row and coming back would build a new one and hide
    // a mark that had stayed.
    EnterInEditor(corrected);
    EXPECT_EQ(Value(phosphorus), corrected);
    EXPECT_FALSE(phosphorus->HasFlag(wxPG_PROP_INVALID_VALUE)) << "the mark goes with the corrected text";
    // The row's cell and the editor are coloured separately, so both are looked at: the cell here,
    // the text control below.
    EXPECT_EQ(m_Grid->GetPropertyBackgroundColour(phosphorus), m_Grid->GetCellBackgroundColour());
    auto* edit = dynamic_cast<wxTextCtrl*>(m_Grid->GetEditorControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit->GetBackgroundColour(), *wxRED);
    EXPECT_EQ(edit->GetValue().utf8_string(), corrected) << "the editor shows what was taken";
  }
}

TEST_F(SourcesWindowTest, ARowsHelpStaysInItsGridAndOutOfTheStatusBar)
{
  auto* source = static_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "Arable land", "Fertiliser leaching"}));
  Select(source);
  wxPGProperty* zinc = SubstanceRow(View::kEmissionFactorsGroup, "Zn");
  ASSERT_NE(zinc, nullptr);
  // As a click selects it, telling the grid's description box.
  m_Grid->DoSelectProperty(zinc, wxPG_SEL_FOCUS);
  PumpIdle();
  const wxString help = zinc->GetHelpString();
  // Makes sure that the text searched for in the status bar is really part of this row's help, or
  // its absence there would prove nothing.
  ASSERT_NE(help.Find("Emission factor of Zinc"), wxNOT_FOUND) << help;

  // Another window of the project comes to the front.
  ASSERT_NE(m_Frame->ShowViewKind(CQuaskoMultiDocTemplate::FindByKind(kViewKindSubstances)), nullptr);
  PumpIdle();
  // Field 0 is read after the switch to the other window, when a help text left behind in it would
  // still be seen.
  const wxString status = m_Frame->GetQuaskoStatusBar()->GetStatusText(0);
  EXPECT_EQ(status.Find("Emission factor of Zinc"), wxNOT_FOUND) << status;

  // The grid's own description box showed it, wrapped into its width.
  auto unwrapped = [](wxString text) {
    // Line breaks from the wrapping become blanks again, on both sides of the comparison, so the
    // width of the box does not matter.
    text.Replace("\n", " ");
    return text;
  };
  bool described = false;
  // The box is found by its text among the static texts of the wrapper; one match is enough.
  for (wxWindow* child : m_View->GetGrid()->GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child))
      described = described || unwrapped(text->GetLabel()) == unwrapped(help);
  EXPECT_TRUE(described);
}

TEST_F(SourcesWindowTest, TheBrowseButtonOfAFactorPicksARasterAsItsPath)
{
  auto* source = static_cast<QuaskoDiffuseSource*>(Node({"Agriculture", "Arable land", "Fertiliser leaching"}));
  Select(source);
  wxPGProperty* copper = SubstanceRow(View::kEmissionFactorsGroup, "Cu");
  ASSERT_NE(copper, nullptr);
  // The button is the secondary part of the row's editor, so it exists only once the row is
  // selected.
  m_Grid->SelectProperty(copper, true);
  wxWindow* button = m_Grid->GetEditorControlSecondary();
  ASSERT_NE(button, nullptr) << "the row has a browse button";
  const std::string picked = m_Folder.Write("copper factors.asc", "ncols 1\n");
  // The file chooser's answer is laid ready before the click, which asks for it at once. The file
  // exists, as a factor's path has to.
  m_Files.answers = {picked};
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  PumpIdle();
  ASSERT_EQ(m_Files.choices.size(), 1u);
  EXPECT_EQ(m_Files.choices[0].defaultExtension, "asc");
  EXPECT_FALSE(m_Files.choices[0].save);
  QuaskoEmissionParameters record;
  // Neither Return nor a commit follows the click: picking a file alone has to store it in the
  // source.
  ASSERT_TRUE(source->GetEmissionParameters(m_Doc->GetSubstances().FindSubstanceBySymbol("Cu"), record));
  EXPECT_EQ(record.GetFactors().kind, QuaskoEmissionFactor::kRaster);
  EXPECT_EQ(record.GetFactors().path, picked);
}

TEST_F(SourcesWindowTest, ASourceDeletedElsewhereLeavesThePageEmpty)
{
  Select(Node({"Agriculture"}));
  Command(Tree::kCommandNewSector);
  Command(Tree::kCommandNewSource);
  QuaskoNode* added = Node({"Agriculture", "new sector", "new source"});
  // The new source is on the page, so its rows now depend on a node about to be freed.
  ASSERT_EQ(m_View->GetShownNode(), added);
  // Another window deletes the never-stored source: it is freed at once.
  ASSERT_TRUE(DeleteNode(*m_Doc, added));
  // Checked before any idle time is given: the page has to let go of the node during the delete,
  // since a later repaint or commit would read freed memory.
  EXPECT_EQ(m_View->GetShownNode(), nullptr);
  EXPECT_EQ(m_Grid->GetRoot()->GetChildCount(), 0u);
  PumpIdle();
  // The tree is checked after the pump, when its new selection has settled. The old pointer serves
  // as an address to compare and is not followed.
  EXPECT_NE(m_Tree->GetNode(), added);
}

namespace
{
// The demo's gross-emission twin.
class GrossSourcesWindowTest : public SourcesWindowTest
{
protected:
  void SetUp() override
  {
    // Replaces the set-up of the base classes instead of adding to it: the twin is opened and
    // stored in m_Doc, and a failure inside stops this set-up as well.
    ASSERT_NO_FATAL_FAILURE(OpenGrossEmissionTwin(m_Doc));
    // Taken from the application here, because the set-up that is bypassed would otherwise have
    // provided it; Attach needs it next.
    m_Frame = m_App->GetMainFrame();
    Attach();
  }

  // The first node of the wanted class, depth first and starting with the node itself, or null
  // when there is none. The tests need no names from the twin's tree this way.
  template <class Kind>
  Kind* First(QuaskoNode* node)
  {
    if (auto* found = dynamic_cast<Kind*>(node))
      return found;
    if (auto* sector = dynamic_cast<QuaskoSector*>(node))
      for (QuaskoNode* child : sector->GetChildren())
        if (Kind* found = First<Kind>(child))
          return found;
    return nullptr;
  }
};
} // namespace

TEST_F(GrossSourcesWindowTest, PagesHoldOnlyWhatTheDocumentKeepsAndItsImportStaysOnALockedVersion)
{
  auto* diffuse = First<QuaskoDiffuseSource>(&m_Doc->GetRootSector());
  ASSERT_NE(diffuse, nullptr);
  Select(diffuse);
  EXPECT_NE(Row(View::kVariableRow), nullptr);
  // This kind of project keeps no paths and no efficiencies, so their groups are absent from the
  // page, not just empty or disabled.
  EXPECT_EQ(Row(View::kPathGroup), nullptr);
  EXPECT_EQ(Row(View::kEfficiencyGroup), nullptr);
  wxPGProperty* factors = Row(View::kEmissionFactorsGroup);
  ASSERT_NE(factors, nullptr);
  EXPECT_TRUE(factors->IsExpanded()) << "the factors are all the page holds";

  auto* point = First<QuaskoPointSource>(&m_Doc->GetRootSector());
  ASSERT_NE(point, nullptr);
  Select(point);
  // The discharge type is left out for the same reason, though the demo project shows it for its
  // point sources.
  EXPECT_EQ(Row(View::kDischargeTypeRow), nullptr);
  if (!point->GetSamplePoints().empty())
  {
    QuaskoSamplePoint* first = point->GetSamplePoints()[0];
    // The title starts with the sample point's id here, where the demo project's page uses its
    // number.
    EXPECT_TRUE(m_Grid->GetRoot()->Item(1)->GetLabel().StartsWith(wxString::Format("%d - ", first->GetId())));
  }

  EXPECT_FALSE(Available(QuaskoSourcesFrame::kCommandImportData)) << "the water model's import";
  // The lock does not take this import away, while in the demo project a locked version disables
  // it together with the other commands.
  m_Doc->GetCurrentVersion()->SetLocked(true);
  EXPECT_TRUE(Available(QuaskoSourcesFrame::kCommandImportPointSources)) << "the tables make their own versions";
}
