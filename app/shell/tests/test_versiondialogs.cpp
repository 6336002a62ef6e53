// The data-version dialogs under a virtual display: the list and details,
// texts stored before the tab changes, locking after the warning, and a new
// version whose name and parent the new-version dialog checks.

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/commandids.h"
#include "app/shell/toolbarcombobox.h"
#include "app/shell/versiondialogs.h"
#include "dialogtesting.h"
#include "framework/base/resourcetext.h"
#include "project/tests/demoproject.h"
#include "project/version.h"
#include "resources/tulmorresource.h"
#include "shelltesting.h"
#include "testsupport/studyareascopes.h"

namespace
{
// Takes the immutable container interface, so one helper reads list boxes, choices and the tool
// bar's combo box alike, in display order and as UTF-8.
std::vector<std::string> Entries(const wxItemContainerImmutable& box)
{
  std::vector<std::string> entries;
  for (unsigned i = 0; i < box.GetCount(); ++i)
    entries.push_back(box.GetString(i).utf8_string());
  return entries;
}

// Gives each test two versions: "Base", locked and with a purpose text, at list index 0, and
// "Work", unlocked and derived from it, at index 1.
class VersionDialogTest : public ShellTest
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with m_Base
    // and m_Work still null.
    ASSERT_TRUE(Start());
    m_Base = m_Doc.AddVersion(nullptr, "Base");
    m_Base->SetLocked(true);
    m_Base->SetPurpose("Reference");
    m_Work = m_Doc.AddVersion(m_Base, "Work");
    // Cleared last, after the versions are made, so that a modified document later on means a
    // change made through the dialog.
    m_Doc.SetModifiedFlag(false);
  }

  // Selects the list's entry as a click does.
  static void Select(QuaskoVersionManagementDialog& dialog, int index)
  {
    auto* list = Find<wxListBox>(dialog, QuaskoVersionManagementDialog::kVersionListId);
    // SetSelection on a wxListBox sends no event, so the dialog would not hear of the new
    // selection; the wxEVT_LISTBOX event is therefore built and processed by hand.
    list->SetSelection(index);
    wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
    selected.SetEventObject(list);
    selected.SetInt(index);
    list->GetEventHandler()->ProcessEvent(selected);
  }

  static std::string Label(wxWindow& dialog, int id)
  {
    return Find<wxStaticText>(dialog, id)->GetLabel().utf8_string();
  }

  // The dialogs take the document by reference; as a member of the fixture it outlives the dialog
  // that each test makes as a local.
  QuaskoBaseDoc m_Doc;
  QuaskoVersion* m_Base = nullptr;
  QuaskoVersion* m_Work = nullptr;
};

using Strings = std::vector<std::string>;
} // namespace

// The dialog is built but not shown here; its controls are read and driven directly. Going from no
// selection to "Base" and then to "Work" covers the three states of the lock button.
TEST_F(VersionDialogTest, TheListMarksLockedVersionsAndTheDetailsFollowTheSelection)
{
  QuaskoVersionManagementDialog dialog(m_App->GetMainFrame(), m_Doc);
  auto* list = Find<wxListBox>(dialog, QuaskoVersionManagementDialog::kVersionListId);
  auto* lock = Find<wxButton>(dialog, QuaskoVersionManagementDialog::kLockButtonId);
  auto* edit = Find<wxTextCtrl>(dialog, QuaskoVersionManagementDialog::kTextEditId);
  auto* tabs = Find<wxNotebook>(dialog, QuaskoVersionManagementDialog::kTabsId);
  // The asterisk marks a locked version: "Base" was locked in SetUp, "Work" was not.
  EXPECT_EQ(Entries(*list), (Strings{"Base*", "Work"}));
  ASSERT_EQ(tabs->GetPageCount(), 2u);
  EXPECT_EQ(tabs->GetPageText(1).utf8_string(), LoadResourceString(QuaskoVersionManagement::kDocumentationTabTextId));
  EXPECT_FALSE(lock->IsEnabled()) << "nothing selected";
  EXPECT_FALSE(edit->IsEnabled());

  Select(dialog, 0);
  EXPECT_FALSE(lock->IsEnabled()) << "a locked version";
  EXPECT_EQ(edit->GetValue(), "Reference");
  // "Base" was added with a null parent, which shows as an empty text.
  EXPECT_EQ(Label(dialog, QuaskoVersionManagementDialog::kParentTextId), "");
  EXPECT_NE(Label(dialog, QuaskoVersionManagementDialog::kCreatedTextId), "") << "made when added";

  Select(dialog, 1);
  EXPECT_TRUE(lock->IsEnabled());
  EXPECT_EQ(Label(dialog, QuaskoVersionManagementDialog::kParentTextId), "Base");
  // "Work" has no purpose text, so the edit must be emptied rather than keep the "Reference" of
  // the entry selected before.
  EXPECT_EQ(edit->GetValue(), "");
}

// One edit serves both tabs, the purpose at page 0 and the documentation at page 1, so its text
// has to be stored before it is refilled for the other page. The version used is the locked
// "Base": the lock does not cover these texts.
TEST_F(VersionDialogTest, ATypedTextIsStoredBeforeTheTabChangesAlsoInALockedVersion)
{
  QuaskoVersionManagementDialog dialog(m_App->GetMainFrame(), m_Doc);
  auto* edit = Find<wxTextCtrl>(dialog, QuaskoVersionManagementDialog::kTextEditId);
  auto* tabs = Find<wxNotebook>(dialog, QuaskoVersionManagementDialog::kTabsId);
  Select(dialog, 0);
  edit->SetValue("Reference");
  // Unlike ChangeSelection, SetSelection on a notebook sends the page change events, which is how
  // the dialog learns of the switch.
  tabs->SetSelection(1);
  EXPECT_FALSE(m_Doc.IsModified()) << "the same text as stored";
  EXPECT_EQ(edit->GetValue(), "") << "the documentation tab";

  // The spaces at both ends are dropped on storing: "  Sources of 2021 " is kept as "Sources of
  // 2021".
  edit->SetValue("  Sources of 2021 ");
  tabs->SetSelection(0);
  EXPECT_EQ(m_Base->GetDocumentation(), "Sources of 2021");
  EXPECT_TRUE(m_Base->IsModified());
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(edit->GetValue(), "Reference");

  edit->SetValue("Reference, revised");
  // The loss of focus is sent as an event made by hand, so the check does not depend on where the
  // real focus is.
  wxFocusEvent leave(wxEVT_KILL_FOCUS, edit->GetId());
  leave.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(leave);
  EXPECT_EQ(m_Base->GetPurpose(), "Reference, revised") << "stored when the edit loses the focus";

  edit->SetValue("Typed and closed");
  ModalGuard guard;
  // Has to be in place before ShowModal, which does not return until the dialog is closed.
  OnModal<QuaskoVersionManagementDialog> act([](QuaskoVersionManagementDialog& shown) { Click(shown, wxID_CLOSE); });
  dialog.ShowModal();
  EXPECT_EQ(m_Base->GetPurpose(), "Typed and closed") << "nothing typed is lost when the dialog ends";
}

// The same click is made twice, first answered with Cancel and then with OK, so the first half
// shows that nothing changes before the user agrees.
TEST_F(VersionDialogTest, LockingAsksFirstAndCannotBeUndone)
{
  QuaskoVersionManagementDialog dialog(m_App->GetMainFrame(), m_Doc);
  auto* list = Find<wxListBox>(dialog, QuaskoVersionManagementDialog::kVersionListId);
  auto* lock = Find<wxButton>(dialog, QuaskoVersionManagementDialog::kLockButtonId);
  Select(dialog, 1);
  // Queued before the click, because the warning is asked while the click is still being handled.
  m_Messages.QueueAnswer(ArdentaLib::IDCANCEL);
  Click(dialog, QuaskoVersionManagementDialog::kLockButtonId);
  EXPECT_EQ(m_Messages.Last().text, LoadResourceString(QuaskoVersionManagement::kLockWarningId));
  // The mask leaves only the bits that choose the buttons, so an icon or other flag in the same
  // value does not matter.
  EXPECT_EQ(m_Messages.Last().flags & ArdentaLib::MB_TYPEMASK, static_cast<unsigned>(ArdentaLib::MB_OKCANCEL));
  EXPECT_FALSE(m_Work->IsLocked()) << "cancelled";
  EXPECT_FALSE(m_Doc.IsModified());

  m_Messages.QueueAnswer(ArdentaLib::IDOK);
  Click(dialog, QuaskoVersionManagementDialog::kLockButtonId);
  EXPECT_TRUE(m_Work->IsLocked());
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(Entries(*list), (Strings{"Base*", "Work*"}));
  EXPECT_EQ(list->GetSelection(), 1) << "selected again";
  EXPECT_EQ(dialog.GetSelectedVersion(), m_Work);
  EXPECT_FALSE(lock->IsEnabled());
}

TEST_F(VersionDialogTest, ANewVersionNeedsANameOfItsOwnAndDerivesOnlyFromALockedVersion)
{
  QuaskoVersionManagementDialog dialog(m_App->GetMainFrame(), m_Doc);
  ModalGuard guard;
  // Runs while the new-version dialog is modal, that is, inside the click on the new-version
  // button further down. Everything it captures by reference is still alive then.
  OnModal<QuaskoNewVersionDialog> act([&](QuaskoNewVersionDialog& shown) {
    auto* parents = Find<wxChoice>(shown, QuaskoNewVersionDialog::kParentComboId);
    // "Work" is absent because it is not locked. The empty entry comes first, which puts "Base" at
    // index 1, the index chosen below.
    EXPECT_EQ(Entries(*parents), (Strings{"", "Base"})) << "only locked versions";
    EXPECT_EQ(parents->GetSelection(), wxNOT_FOUND);
    auto* name = Find<wxTextCtrl>(shown, QuaskoNewVersionDialog::kNameEditId);
    // One name for each refusal: only blanks; " work", which equals "Work" once the blank and the
    // case are ignored; a name with a slash; and 313 letters, more than the 255 a name may have.
    const struct
    {
      std::string typed;
      unsigned message;
    } refused[] = {{"  ", IDS_VERSION_NAME_EMPTY},
                   {" work", IDS_VERSION_NAME_TAKEN},
                   {"a/b", IDS_VERSION_NAME_NOT_ONE_FOLDER},
                   {std::string(313, 'n'), IDS_VERSION_NAME_TOO_LONG}};
    for (const auto& r : refused)
    {
      // The lengths 2, 5, 3 and 313 all differ, so the trace tells which name failed.
      SCOPED_TRACE(r.typed.size());
      name->SetValue(r.typed);
      Click(shown, wxID_OK);
      // A refused name leaves the dialog open, and the next one is typed into the same dialog.
      EXPECT_TRUE(shown.IsModal());
      EXPECT_EQ(m_Messages.Last().text, LoadResourceString(r.message));
    }
    name->SetValue("Scenario");
    parents->SetSelection(1);
    // Selecting in a wxChoice by code sends no event either, so the choice of the parent is
    // announced by hand.
    wxCommandEvent chosen(wxEVT_CHOICE, parents->GetId());
    chosen.SetEventObject(parents);
    chosen.SetInt(1);
    parents->GetEventHandler()->ProcessEvent(chosen);
    Click(shown, wxID_OK);
  });
  Click(dialog, QuaskoVersionManagementDialog::kNewVersionButtonId);
  // Had the dialog not opened, the checks inside the action would not have run and would have
  // reported nothing.
  EXPECT_TRUE(act.Acted());
  // Fatal on failure, because the entry at index 2 is read next; a new version goes to the end,
  // after "Base" and "Work".
  ASSERT_EQ(m_Doc.GetVersions().size(), 3u);
  QuaskoVersion* made = m_Doc.GetVersions()[2];
  EXPECT_EQ(made->GetName(), "Scenario");
  EXPECT_EQ(made->GetParent(), m_Base);
  EXPECT_TRUE(m_Doc.IsModified());
  EXPECT_EQ(dialog.GetSelectedVersion(), made) << "the new version is selected";
  EXPECT_EQ(Label(dialog, QuaskoVersionManagementDialog::kParentTextId), "Base");

  OnModal<QuaskoNewVersionDialog> cancel([](QuaskoNewVersionDialog& shown) { Click(shown, wxID_CANCEL); });
  Click(dialog, QuaskoVersionManagementDialog::kNewVersionButtonId);
  EXPECT_EQ(m_Doc.GetVersions().size(), 3u) << "cancelled";
}

// Goes the whole way from the menu command through both dialogs to the combo box on the main
// frame, with a project opened from disk.
TEST_F(ShellTest, TheDataVersionsCommandDerivesAVersionThatTheVersionComboThenLists)
{
  const std::string settings = CopyDemoProject(m_Folder);
  ASSERT_FALSE(settings.empty());
  ScopedStudyArea area(StudyArea);
  ASSERT_TRUE(m_App->InitInstance());
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(settings);
  ASSERT_NE(document, nullptr) << m_Messages.Last().text;
  CMainFrame* frame = m_App->GetMainFrame();
  PumpIdle();

  ModalGuard guard;
  OnModal<QuaskoNewVersionDialog> name([](QuaskoNewVersionDialog& dialog) {
    Find<wxTextCtrl>(dialog, QuaskoNewVersionDialog::kNameEditId)->SetValue("Scenario 2030");
    Click(dialog, wxID_OK);
  });
  // Both actions are set up before the command is sent, since the dialogs nest: the first click
  // here opens the new-version dialog, which the other action fills in and ends, and only then is
  // this dialog closed.
  OnModal<QuaskoVersionManagementDialog> manage([](QuaskoVersionManagementDialog& dialog) {
    Click(dialog, QuaskoVersionManagementDialog::kNewVersionButtonId);
    Click(dialog, wxID_CLOSE);
  });
  wxCommandEvent command(wxEVT_MENU, ToolkitId(kCommandVersionManagement));
  frame->ProcessWindowEvent(command);

  EXPECT_TRUE(manage.Acted());
  EXPECT_TRUE(document->IsModified());
  CMyToolBarComboBoxButton* versions = frame->FindToolBarCombo(kCommandVersionCombo);
  ASSERT_NE(versions, nullptr);
  const std::vector<std::string> entries = Entries(*versions);
  // Searched for, not compared as a whole list, so the test does not depend on the other versions
  // of the demo project.
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Scenario 2030"), entries.end()) << "refilled after the dialog";
}

TEST_F(ShellTest, TheVersionComboStaysWithinTheFrameForTheLongestName)
{
  const std::string settings = CopyDemoProject(m_Folder);
  ASSERT_FALSE(settings.empty());
  ScopedStudyArea area(StudyArea);
  ASSERT_TRUE(m_App->InitInstance());
  QuaskoBaseDoc* document = m_App->OpenDocumentFile(settings);
  ASSERT_NE(document, nullptr) << m_Messages.Last().text;
  CMainFrame* frame = m_App->GetMainFrame();
  // Room on the screen to the right of the window, where the toolkit would
  // let the list run on.
  frame->SetSize(100, 50, 1000, 700);
  PumpIdle();
  CMyToolBarComboBoxButton* versions = frame->FindToolBarCombo(kCommandVersionCombo);
  ASSERT_NE(versions, nullptr);
  // Measured before the long name is added, as the width the box has to keep.
  const int width = versions->GetSize().GetWidth();

  // The longest name a version may have, in wide letters.
  QuaskoVersionManagement management(*document);
  ASSERT_NE(management.AddVersion(std::string(255, 'W'), nullptr), nullptr);
  const auto list = document->GetVersions();
  // The version was added without the dialog, so the combo box is filled here directly.
  frame->FillVersionCombo(std::vector<QuaskoVersion*>(list.begin(), list.end()), document->GetCurrentVersion());
  PumpIdle();
  EXPECT_EQ(versions->GetSize().GetWidth(), width) << "the box keeps its width on the tool bar";
  EXPECT_LE(versions->DropDownWidthForItems(), frame->GetClientSize().GetWidth()) << "the list keeps to the frame";

  // The list that opens, not only the width the box asks for.
  versions->ShowPopup();
  PumpIdle();
  wxWindow* popup = versions->GetPopupWindow();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsShown());
  const wxRect opened = popup->GetScreenRect();
  const wxRect window = frame->GetScreenRect();
  EXPECT_GT(opened.GetWidth(), width) << "the list is wider than the box for a long name";
  EXPECT_LE(opened.GetWidth(), frame->GetClientSize().GetWidth());
  // Both edges are checked, as a list narrow enough for the frame could still stick out at one
  // side.
  EXPECT_GE(opened.GetLeft(), window.GetLeft());
  EXPECT_LE(opened.GetRight(), window.GetRight()) << "the list stays within the program's window";
  EXPECT_LE(versions->GetPopupControl()->GetControl()->GetSize().GetWidth(), opened.GetWidth())
    << "the items' list inside it is no wider";
  versions->HidePopup();
}
