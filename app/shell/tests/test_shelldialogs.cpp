// The shell's small dialogs under a virtual display: the progress dialog's
// cancel and end, the go-to dialog's refusals and remembered point, the two
// export dialogs, the import dialog and the new-project dialog.

#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/programobjects.h"
#include "app/docview/toolbarcombos.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/exportdialogs.h"
#include "app/shell/gotodialog.h"
#include "app/shell/importdatadialog.h"
#include "app/shell/newdialog.h"
#include "app/shell/progressdialog.h"
#include "app/ui/editbrowsectrl.h"
#include "dialogtesting.h"
#include "framework/base/resourcetext.h"
#include "platform/folderchooser.h"
#include "project/mapdefinitions.h"
#include "resources/tulmorresource.h"
#include "shelltesting.h"

namespace
{
// Stands in for the folder dialog: it notes the folder it was asked to start in and returns the
// prepared answer. An empty answer counts as a cancelled choice.
class RecordingFolderChooser : public ArdentaLib::FolderChooser
{
public:
  bool ChooseFolder(const std::string& initialFolder, const std::string&, unsigned, void*, std::string& chosen) override
  {
    initial = initialFolder;
    chosen = answer;
    return !answer.empty();
  }
  std::string initial;
  std::string answer;
};

class ShellDialogTest : public ShellTest
{
protected:
  // Start has to succeed before Parent can return a main frame, so a failed start ends the test
  // here.
  void SetUp() override { ASSERT_TRUE(Start()); }
  wxWindow* Parent() const { return m_App->GetMainFrame(); }

  // Fills a field by its id, whichever of the two kinds it is. ADD_FAILURE marks the test as
  // failed but lets it run on, so a wrong id does not leave a modal dialog waiting for its click.
  void SetText(wxDialog& dialog, int id, const std::string& text)
  {
    if (auto* browse = Find<QuaskoEditBrowseCtrl>(dialog, id))
      browse->SetPath(text);
    else if (auto* edit = Find<wxTextCtrl>(dialog, id))
      edit->SetValue(wxString::FromUTF8(text));
    else
      ADD_FAILURE() << "no text field " << id;
  }
};
} // namespace

TEST_F(ShellDialogTest, CancellingTheProgressDialogOnlyAsksTheRunToStopWhichThenClosesIt)
{
  QuaskoProgressDialog dialog(Parent());
  // Range, position and text are set before the dialog is shown, and the checks below expect them
  // to be there when it comes up.
  dialog.SetMaximum(7);
  dialog.SetProgressPosition(3);
  dialog.SetSubstanceText("Copper");
  int cancels = 0;
  dialog.SetCancelAction([&cancels] { ++cancels; });
  ModalGuard guard;
  // The action has to be registered before ShowModal, which returns only when the dialog has
  // ended. The checks and clicks inside run while it is up.
  OnModal<QuaskoProgressDialog> act([&](QuaskoProgressDialog& shown) {
    auto* bar = Find<wxGauge>(shown, QuaskoProgressDialog::kProgressBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRange(), 7);
    EXPECT_EQ(bar->GetValue(), 3);
    EXPECT_EQ(Find<wxStaticText>(shown, QuaskoProgressDialog::kSubstanceTextId)->GetLabel(), "Copper");
    Click(shown, wxID_CANCEL);
    // The dialog's own Close hides the one of wxWindow. The cast reaches the latter, which sends a
    // close event as the window manager would; it has to be treated like the Cancel button, hence
    // two cancels.
    static_cast<wxWindow&>(shown).Close(); // the window's close box
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(shown.IsModal()) << "open until the run has stopped";
    shown.Close(); // the run's end
  });
  // The result is wxID_OK although Cancel was pressed: the run learns of the cancel through its
  // action, not through this value.
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  // Without this check the test could pass with none of the expectations in the action ever run.
  EXPECT_TRUE(act.Acted());
}

TEST_F(ShellDialogTest, WithoutACancelActionTheProgressDialogIsCancelledNormally)
{
  QuaskoProgressDialog dialog(Parent());
  ModalGuard guard;
  // The same click as in the test before, but with no action set it ends the dialog itself.
  OnModal<QuaskoProgressDialog> act([](QuaskoProgressDialog& shown) { Click(shown, wxID_CANCEL); });
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

TEST_F(ShellDialogTest, AProgressDialogClosedBeforeItIsShownEndsAsItComesUp)
{
  QuaskoProgressDialog dialog(Parent());
  dialog.SetCancelAction([] {});
  // A run can finish before its dialog is up. The early end has to be remembered, or ShowModal
  // would wait for a second one that never comes.
  dialog.Close();
  ModalGuard guard(10000);
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

TEST_F(ShellDialogTest, TheGotoDialogRefusesAPointOutsideTheBoundsAndRemembersTheAcceptedOne)
{
  // The remembered point is shared by all go-to dialogs of the program, so it is put back to 0, 0
  // for the first check.
  RememberedGotoPoint() = {};
  ModalGuard guard;
  GotoDialog first(Parent());
  // The first pair bounds x and the second y. Both ends belong to the range: 100 and -50 are
  // accepted below, 101 is not.
  first.bounds = {0, 100, -50, 50};
  OnModal<GotoDialog> act([&](GotoDialog& shown) {
    EXPECT_EQ(Find<wxTextCtrl>(shown, GotoDialog::kXEditId)->GetValue(), "0") << "starts at the remembered point";
    SetText(shown, GotoDialog::kXEditId, "101");
    SetText(shown, GotoDialog::kYEditId, "-50");
    Click(shown, wxID_OK);
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(m_Messages.Last().text, "Please enter an integer between 0 and 100.");
    // As a floating-point number 1e2 would be 100 and in range. It is refused for its form, so the
    // message names no bounds.
    SetText(shown, GotoDialog::kXEditId, "1e2");
    Click(shown, wxID_OK);
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(m_Messages.Last().text, "Please enter an integer.");
    EXPECT_EQ(m_Messages.Count(), 2u);
    // Blanks around the number are ignored. The y field still holds the -50 typed before the
    // refusals.
    SetText(shown, GotoDialog::kXEditId, " 100 ");
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(first.ShowModal(), wxID_OK);
  EXPECT_EQ(first.x, 100);
  EXPECT_EQ(first.y, -50);

  GotoDialog second(Parent());
  second.bounds = first.bounds;
  OnModal<GotoDialog> look([](GotoDialog& shown) {
    EXPECT_EQ(Find<wxTextCtrl>(shown, GotoDialog::kXEditId)->GetValue(), "100");
    EXPECT_EQ(Find<wxTextCtrl>(shown, GotoDialog::kYEditId)->GetValue(), "-50");
    Click(shown, wxID_CANCEL);
  });
  EXPECT_EQ(second.ShowModal(), wxID_CANCEL);
  // The cancelled second dialog leaves the remembered point as the first one set it.
  EXPECT_EQ(RememberedGotoPoint().x, 100);
}

TEST_F(ShellDialogTest, TheLoadsExportCompletesABareNameAndTakesTheRegionMapOrTheWholeArea)
{
  // The list takes ownership of the definitions, so it has to outlive the dialogs and the raw
  // pointers they hand back.
  QuaskoRegionMapList regionMaps;
  for (const char* name : {"Cantons", "Communes"})
    regionMaps.Add(std::make_unique<QuaskoRegionMapDefinition>(name, "r.asc", "r.csv", "ID", "NAME", 0, 1, 0, ""));
  ModalGuard guard;
  // The combo's entry 0 is the whole area and gives a null map, so entry 2 is map 1 of the list.
  // The bare name gets ".csv"; the path with a dot in its folder name comes back as typed.
  const struct
  {
    std::string typed;
    int region;
    std::string fileName;
    QuaskoRegionMapDefinition* regionMap;
  } cases[] = {
    {"/out/v1.2/loads", 0, "/out/v1.2/loads", nullptr},
    {"/out/loads", 2, "/out/loads.csv", regionMaps.At(1)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.typed);
    QuaskoExportLoadsDialog dialog(Parent(), regionMaps);
    // What the caller puts into fileName is the field's start text, and the accepted name is read
    // from the same member.
    dialog.fileName = "/out/emissionloads.csv";
    OnModal<QuaskoExportLoadsDialog> act([&](QuaskoExportLoadsDialog& shown) {
      EXPECT_EQ(Find<QuaskoEditBrowseCtrl>(shown, QuaskoExportLoadsDialog::kFileEditId)->GetPath(),
                "/out/emissionloads.csv");
      auto* regions = Find<wxChoice>(shown, QuaskoExportLoadsDialog::kRegionComboId);
      ASSERT_EQ(regions->GetCount(), 3u);
      EXPECT_EQ(regions->GetString(0).utf8_string(), LoadResourceString(kWholeAreaTextId));
      EXPECT_EQ(regions->GetString(2), "Communes");
      EXPECT_EQ(regions->GetSelection(), 0);
      SetText(shown, QuaskoExportLoadsDialog::kFileEditId, c.typed);
      regions->SetSelection(c.region);
      Click(shown, wxID_OK);
    });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.fileName, c.fileName);
    EXPECT_EQ(dialog.regionMap, c.regionMap);
  }
}

TEST_F(ShellDialogTest, BrowseButtonsAskTheChoosersAndPutTheChoiceIntoTheirField)
{
  QuaskoRegionMapList regionMaps;
  QuaskoExportLoadsDialog loads(Parent(), regionMaps);
  loads.fileName = "/out/emissionloads.csv";
  // The dialog is not shown in this test, so the transfer that showing it would do is called by
  // hand. The chooser's start folder is taken from the field it fills.
  loads.TransferDataToWindow();
  m_Files.answers = {"/elsewhere/loads.csv"};
  auto* file = Find<QuaskoEditBrowseCtrl>(loads, QuaskoExportLoadsDialog::kFileEditId);
  Click(*file, file->GetBrowseButton()->GetId());
  EXPECT_EQ(file->GetPath(), "/elsewhere/loads.csv");
  ASSERT_EQ(m_Files.choices.size(), 1u);
  EXPECT_TRUE(m_Files.choices[0].save);
  EXPECT_EQ(m_Files.choices[0].defaultExtension, "csv");
  EXPECT_EQ(m_Files.choices[0].initialFolder, "/out");
  EXPECT_EQ(m_Files.choices[0].wildcard, LoadResourceString(IDS_TABLE_FILE_FILTER));

  QuaskoImportDataDialog import(Parent());
  m_Files.answers = {"/tables/factors.csv"};
  auto* factors = Find<QuaskoEditBrowseCtrl>(import, QuaskoImportDataDialog::kEmissionFactorsEditId);
  Click(*factors, factors->GetBrowseButton()->GetId());
  EXPECT_EQ(factors->GetPath(), "/tables/factors.csv");
  // The record of choices is not cleared between the dialogs, so the second request is at index 1.
  EXPECT_FALSE(m_Files.choices[1].save) << "an existing table";
  EXPECT_EQ(m_Files.choices[1].defaultExtension, "");
  // With no answer left the next request counts as declined.
  m_Files.answers.clear();
  Click(*factors, factors->GetBrowseButton()->GetId());
  EXPECT_EQ(factors->GetPath(), "/tables/factors.csv") << "a declined choice changes nothing";

  RecordingFolderChooser folders;
  // Replaces the program's folder chooser until the end of the test. The recording one is declared
  // first and so outlives this scope.
  ArdentaLib::ScopedFolderChooser scope(folders);
  QuaskoExportFolderDialog grids(Parent());
  grids.folder = "/out/grids";
  grids.TransferDataToWindow();
  folders.answer = "/out/other";
  auto* folder = Find<QuaskoEditBrowseCtrl>(grids, QuaskoExportFolderDialog::kFolderEditId);
  Click(*folder, folder->GetBrowseButton()->GetId());
  EXPECT_EQ(folders.initial, "/out/grids");
  // The chosen folder is only in the field so far; this copies it to the member, as accepting a
  // shown dialog would.
  grids.TransferDataFromWindow();
  EXPECT_EQ(grids.folder, "/out/other");
}

TEST_F(ShellDialogTest, TheImportDialogHandsOverBothTablesAsTyped)
{
  QuaskoImportDataDialog dialog(Parent());
  ModalGuard guard;
  OnModal<QuaskoImportDataDialog> act([&](QuaskoImportDataDialog& shown) {
    SetText(shown, QuaskoImportDataDialog::kEmissionFactorsEditId, "/t/factors.csv");
    // The leading blank is deliberate: the paths are handed over without trimming.
    SetText(shown, QuaskoImportDataDialog::kVariableDefinitionsEditId, " /t/variables.dbf");
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(dialog.GetEmissionFactorsPath(), "/t/factors.csv");
  EXPECT_EQ(dialog.GetVariableDefinitionsPath(), " /t/variables.dbf");
}

TEST_F(ShellDialogTest, TheNewProjectDialogRefusesAFieldWithItsMessageAndTheFocusOnIt)
{
  QuaskoNewDialog dialog(Parent());
  ModalGuard guard;
  OnModal<QuaskoNewDialog> act([&](QuaskoNewDialog& shown) {
    EXPECT_EQ(Find<wxTextCtrl>(shown, QuaskoNewDialog::kDescriptionEditId)->GetValue().utf8_string(),
              LoadResourceString(QuaskoNewDialog::kDefaultDescriptionId));
    SetText(shown, QuaskoNewDialog::kNameEditId, "Rhine");
    SetText(shown, QuaskoNewDialog::kFolderEditId, "/projects");
    // Rows and cell size get values while the columns stay at 0, so just one field is left to be
    // refused.
    Find<wxSpinCtrl>(shown, QuaskoNewDialog::kRowsEditId)->SetValue(10);
    Find<wxSpinCtrl>(shown, QuaskoNewDialog::kCellSizeEditId)->SetValue(100);
    Click(shown, wxID_OK);
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(m_Messages.Last().text, LoadResourceString(QuaskoNewDialog::kZeroSizeMessageId));
    EXPECT_EQ(wxWindow::FindFocus(), shown.FindWindow(QuaskoNewDialog::kColumnsEditId)) << "the columns are 0";
    Find<wxSpinCtrl>(shown, QuaskoNewDialog::kColumnsEditId)->SetValue(20);
    // A description of blanks counts as none and is replaced by the default text.
    SetText(shown, QuaskoNewDialog::kDescriptionEditId, "  ");
    Click(shown, wxID_OK);
  });
  ASSERT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(dialog.fields.columns, 20u);
  EXPECT_EQ(dialog.fields.description, LoadResourceString(QuaskoNewDialog::kDefaultDescriptionId));
}

TEST_F(ShellDialogTest, AFieldKeepsTheDialogsWidthBesideALongLabel)
{
  // The width was the rows', so the new-version name field beside its long
  // label was left a stub of about 100 pixels.
  wxDialog dialog(m_App->GetMainFrame(), wxID_ANY, "fields");
  auto* name = new wxTextCtrl(&dialog, wxID_ANY);
  auto* choice = new wxChoice(&dialog, wxID_ANY);
  DialogFields fields(&dialog);
  fields.Add(IDS_NEW_VERSION_NAME, name);
  fields.Add(IDS_NEW_VERSION_PARENT, choice);
  // 280 is the width asked for the fields. The layout may make them wider, so the checks below are
  // lower bounds.
  fields.Finish(wxOK | wxCANCEL, 280);
  EXPECT_GE(name->GetSize().x, 280);
  EXPECT_GE(choice->GetSize().x, 280);
}
