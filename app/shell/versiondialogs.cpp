/*
 * Moves text between the controls and the document's version records, and makes and locks
 * versions. In the management dialog, m_Selected and the current tab together name the record text
 * that the single edit shows: UpdateDetails copies it from the record into the edit, and
 * CommitEdit copies it back. A pending text therefore has to be committed before the selection or
 * the tab changes, or it would land in another version or field. After a lock or a new version the
 * list is rebuilt and the version selected again by its pointer. The new-version dialog only
 * collects a checked name and a parent; the management dialog then makes the version from them.
 */
#include "app/shell/versiondialogs.h"

#include <ctime>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/dialogrules.h"
#include "app/shell/dialoglayout.h"
#include "framework/base/errorreporting.h"
#include "framework/base/resourcetext.h"
#include "platform/messageservice.h"
#include "project/version.h"
#include "resources/tulmorresource.h"

namespace
{
// The creation date as the user's locale writes it; empty for a date that
// was never set.
std::string CreationDateText(const QuaskoTimestamp& date)
{
  if (date.year == 0)
    return std::string();
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so 15 March 2024 becomes 124, 2 and 15.
  time.tm_year = date.year - 1900;
  time.tm_mon = date.month - 1;
  time.tm_mday = date.day;
  time.tm_hour = date.hour;
  time.tm_min = date.minute;
  time.tm_sec = date.second;
  // A negative value lets mktime work out whether daylight saving applied on that date; 0 would
  // claim standard time and could shift a summer time by an hour.
  time.tm_isdst = -1;
  // mktime changes its argument: besides normalising the fields it fills in the weekday and the
  // day of the year, which a locale's date format may print. It returns -1 for a time it cannot
  // represent, which gives an empty text here.
  std::tm normalised = time;
  if (std::mktime(&normalised) == static_cast<std::time_t>(-1))
    return std::string();
  return FormatUserDateTime(normalised);
}

wxStaticText* Label(wxWindow* parent, unsigned id)
{
  return new wxStaticText(parent, wxID_ANY, ResourceText(id));
}
} // namespace

// ---- management dialog -----------------------------------------------------------

QuaskoVersionManagementDialog::QuaskoVersionManagementDialog(wxWindow* parent, QuaskoBaseDoc& document)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_VERSIONS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Versions(document)
{
  m_List = new wxListBox(this, kVersionListId, wxDefaultPosition, wxSize(200, 240));
  m_Tabs = new wxNotebook(this, kTabsId);
  // The tabs only choose which text the one edit below them shows.
  m_Tabs->AddPage(new wxPanel(m_Tabs, wxID_ANY, wxDefaultPosition, wxSize(0, 0)),
                  ResourceText(QuaskoVersionManagement::kPurposeTabTextId));
  // The order of the two pages matters: CurrentTab takes index 1 for the documentation and
  // anything else for the purpose.
  m_Tabs->AddPage(new wxPanel(m_Tabs, wxID_ANY, wxDefaultPosition, wxSize(0, 0)),
                  ResourceText(QuaskoVersionManagement::kDocumentationTabTextId));
  m_Edit = new wxTextCtrl(this, kTextEditId, wxEmptyString, wxDefaultPosition, wxSize(320, 160), wxTE_MULTILINE);
  m_Parent = new wxStaticText(this, kParentTextId, wxEmptyString);
  m_Created = new wxStaticText(this, kCreatedTextId, wxEmptyString);
  m_Lock = new wxButton(this, kLockButtonId, ResourceText(IDS_VERSIONS_LOCK));
  auto* newVersion = new wxButton(this, kNewVersionButtonId, ResourceText(IDS_VERSIONS_NEW));

  auto* facts = new wxFlexGridSizer(2, 4, 8);
  facts->AddGrowableCol(1);
  facts->Add(Label(this, IDS_VERSIONS_PARENT));
  facts->Add(m_Parent, 1, wxEXPAND);
  facts->Add(Label(this, IDS_VERSIONS_CREATED));
  facts->Add(m_Created, 1, wxEXPAND);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(Label(this, IDS_VERSIONS_LIST), 0, wxBOTTOM, 4);
  // The list here and the edit in the right column have proportion 1, so they take the extra
  // height when the user enlarges the dialog, while the buttons, facts and tabs keep theirs.
  left->Add(m_List, 1, wxEXPAND);
  auto* versionButtons = new wxBoxSizer(wxHORIZONTAL);
  versionButtons->Add(m_Lock, 0, wxRIGHT, 6);
  versionButtons->Add(newVersion);
  left->Add(versionButtons, 0, wxTOP, 6);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(facts, 0, wxEXPAND | wxBOTTOM, 8);
  right->Add(m_Tabs, 0, wxEXPAND);
  right->Add(m_Edit, 1, wxEXPAND);

  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  columns->Add(left, 0, wxEXPAND | wxRIGHT, 12);
  columns->Add(right, 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(columns, 1, wxEXPAND | wxALL, 12);
  sizer->Add(CreateSeparatedButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(sizer);
  // The dialog has neither an OK nor a Cancel button, so Close is named for both roles. The button
  // and the Escape key then both end a modal run through EndModal, which stores the pending text.
  SetAffirmativeId(wxID_CLOSE);
  SetEscapeId(wxID_CLOSE);
  CentreOnParent();

  // The handlers are bound only after all the controls exist, so an event sent while the pages are
  // added cannot reach a handler that uses the edit or the labels too early.
  m_List->Bind(wxEVT_LISTBOX, &QuaskoVersionManagementDialog::OnListSelection, this);
  m_Edit->Bind(wxEVT_KILL_FOCUS, &QuaskoVersionManagementDialog::OnEditKillFocus, this);
  m_Tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &QuaskoVersionManagementDialog::OnTabChanging, this);
  m_Tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &QuaskoVersionManagementDialog::OnTabChanged, this);
  m_Lock->Bind(wxEVT_BUTTON, &QuaskoVersionManagementDialog::OnLock, this);
  newVersion->Bind(wxEVT_BUTTON, &QuaskoVersionManagementDialog::OnNewVersion, this);

  // A read-only project makes no version.
  newVersion->Enable(m_Versions.IsEditable());
  // Nothing is selected at first, so UpdateDetails starts the dialog with empty facts, a disabled
  // edit and a disabled Lock button.
  FillList();
  UpdateDetails();
}

void QuaskoVersionManagementDialog::EndModal(int returnCode)
{
  // Done before the base class ends the modal loop, while the edit, the tabs and the selection
  // still belong together.
  CommitEdit();
  wxDialog::EndModal(returnCode);
}

// Rebuilds the list from the document's versions. Clearing it drops the list box's selection but
// leaves m_Selected alone, so a caller that rebuilds while a version is selected has to call
// SelectVersion afterwards.
void QuaskoVersionManagementDialog::FillList()
{
  m_List->Clear();
  // Each entry carries its version's pointer as untyped client data, which the list box does not
  // delete. Selection goes by this pointer, so the displayed text can change freely.
  for (QuaskoVersion* version : m_Versions.Versions())
    m_List->Append(wxString::FromUTF8(VersionListText(*version)), static_cast<void*>(version));
}

int QuaskoVersionManagementDialog::CurrentTab() const
{
  // A missing selection (wxNOT_FOUND) also counts as the purpose tab.
  return m_Tabs->GetSelection() == 1 ? kDocumentationTab : kPurposeTab;
}

// Loads the controls from m_Selected and the current tab, overwriting whatever the edit holds;
// unsaved text must have been committed before.
void QuaskoVersionManagementDialog::UpdateDetails()
{
  if (!m_Selected)
  {
    m_Lock->Enable(false);
    m_Parent->SetLabel(wxEmptyString);
    m_Created->SetLabel(wxEmptyString);
    m_Edit->ChangeValue(wxEmptyString);
    m_Edit->Enable(false);
    return;
  }
  // Locking needs an editable project and a version that is still unlocked; with a read-only
  // project the button stays disabled for each version.
  m_Lock->Enable(m_Versions.IsEditable() && !m_Selected->IsLocked());
  const QuaskoVersion* parent = m_Selected->GetParent();
  m_Parent->SetLabel(parent ? wxString::FromUTF8(parent->GetName()) : wxString());
  m_Created->SetLabel(wxString::FromUTF8(CreationDateText(m_Selected->GetCreateDate())));
  m_Edit->Enable(true);
  // The edit stays enabled in a read-only project, so its text can still be scrolled and copied,
  // but not typed into.
  m_Edit->SetEditable(m_Versions.IsEditable());
  m_Edit->ChangeValue(wxString::FromUTF8(QuaskoVersionManagement::Text(*m_Selected, CurrentTab())));
}

void QuaskoVersionManagementDialog::CommitEdit()
{
  // Without a selected version there is no record to write to, and the empty text of the disabled
  // edit must not be stored.
  if (m_Selected && m_Edit->IsEnabled())
    m_Versions.CommitText(m_Selected, CurrentTab(), m_Edit->GetValue().utf8_string());
}

// Selects the entry that carries this pointer and loads its details; a version that is not in the
// list leaves nothing selected. Setting a list box's selection from code sends no selection event,
// so m_Selected and the details are updated here by hand.
void QuaskoVersionManagementDialog::SelectVersion(QuaskoVersion* version)
{
  m_Selected = nullptr;
  m_List->SetSelection(wxNOT_FOUND);
  for (unsigned i = 0; i < m_List->GetCount(); ++i)
    if (m_List->GetClientData(i) == version)
    {
      m_List->SetSelection(static_cast<int>(i));
      m_Selected = version;
    }
  UpdateDetails();
}

void QuaskoVersionManagementDialog::OnListSelection(wxCommandEvent&)
{
  // The edit may still hold the previous version's text when the list is
  // clicked without the edit losing the focus first.
  CommitEdit();
  // By now the list box already reports the new entry, while m_Selected still named the old one
  // for the commit above.
  const int selected = m_List->GetSelection();
  m_Selected = selected == wxNOT_FOUND ? nullptr : static_cast<QuaskoVersion*>(m_List->GetClientData(selected));
  UpdateDetails();
}

void QuaskoVersionManagementDialog::OnEditKillFocus(wxFocusEvent& event)
{
  // Skipping lets the text control do its own focus handling, which it needs to work properly.
  event.Skip();
  CommitEdit();
}

void QuaskoVersionManagementDialog::OnTabChanging(wxBookCtrlEvent& event)
{
  event.Skip();
  // This event comes before the page switches, so CurrentTab still names the tab whose text is in
  // the edit. Committing only in OnTabChanged would store the purpose as documentation, or the
  // reverse.
  CommitEdit();
}

void QuaskoVersionManagementDialog::OnTabChanged(wxBookCtrlEvent& event)
{
  event.Skip();
  UpdateDetails();
}

void QuaskoVersionManagementDialog::OnLock(wxCommandEvent&)
{
  if (!m_Selected || m_Selected->IsLocked())
    return;
  const int answer =
    ArdentaLib::ShowMessage(LoadResourceString(QuaskoVersionManagement::kLockWarningId),
                            ArdentaLib::ApplicationCaption(), ArdentaLib::MB_OKCANCEL | ArdentaLib::MB_ICONWARNING);
  if (answer != ArdentaLib::IDOK)
    return;
  QuaskoVersion* version = m_Selected;
  // Locking changes the entry's text (it gains its "*"), hence the rebuilt list; selecting the
  // version again also disables the Lock button.
  m_Versions.Lock(version);
  FillList();
  SelectVersion(version);
}

void QuaskoVersionManagementDialog::OnNewVersion(wxCommandEvent&)
{
  // The current text is stored first because selecting the new version at the end replaces the
  // edit's contents.
  CommitEdit();
  QuaskoNewVersionDialog dialog(this, m_Versions);
  if (dialog.ShowModal() != wxID_OK)
    return;
  QuaskoVersion* version = m_Versions.AddVersion(dialog.name, dialog.parent);
  // When no version was made, the list and the selection stay as they were.
  if (!version)
    return;
  FillList();
  SelectVersion(version);
}

// ---- new-version dialog ----------------------------------------------------------

QuaskoNewVersionDialog::QuaskoNewVersionDialog(wxWindow* parent, const QuaskoVersionManagement& versions)
    : wxDialog(parent, wxID_ANY, ResourceText(IDS_NEW_VERSION_TITLE)),
      m_Versions(versions)
{
  m_Name = new wxTextCtrl(this, kNameEditId);
  m_Parents = new wxChoice(this, kParentComboId);
  // The empty entry carries a null pointer, so choosing it sets the parent back to none. The cast
  // is needed to pick the overload for untyped client data.
  m_Parents->Append(wxEmptyString, static_cast<void*>(nullptr));
  for (QuaskoVersion* version : m_Versions.ParentCandidates())
    m_Parents->Append(wxString::FromUTF8(version->GetName()), static_cast<void*>(version));
  DialogFields fields(this);
  fields.Add(IDS_NEW_VERSION_NAME, m_Name);
  fields.Add(IDS_NEW_VERSION_PARENT, m_Parents);
  fields.Finish(wxOK | wxCANCEL, 280);
  m_Parents->Bind(wxEVT_CHOICE, &QuaskoNewVersionDialog::OnParentSelection, this);
  // OnOK does not skip the event, so wxDialog's own handling of OK does not run and the dialog
  // closes only when the name passes the check.
  Bind(wxEVT_BUTTON, &QuaskoNewVersionDialog::OnOK, this, wxID_OK);
}

void QuaskoNewVersionDialog::OnParentSelection(wxCommandEvent&)
{
  const int selected = m_Parents->GetSelection();
  // Runs only on a choice by the user; until then parent keeps its null default.
  parent = selected == wxNOT_FOUND ? nullptr : static_cast<QuaskoVersion*>(m_Parents->GetClientData(selected));
}

void QuaskoNewVersionDialog::OnOK(wxCommandEvent&)
{
  // The member is written before the check, so after a refused name and a cancel it still holds
  // that name; callers read it only when ShowModal returned wxID_OK.
  name = m_Name->GetValue().utf8_string();
  const VersionNameProblem problem = m_Versions.CheckNewName(name);
  if (problem != VersionNameProblem::None)
  {
    ArdentaLib::ShowMessage(LoadResourceString(VersionNameMessageId(problem)), ArdentaLib::ApplicationCaption(),
                            ArdentaLib::MB_OK | ArdentaLib::MB_ICONEXCLAMATION);
    m_Name->SetFocus();
    m_Name->SelectAll();
    return;
  }
  EndModal(wxID_OK);
}
