#pragma once
// The data-version dialogs of a project.
//
// QuaskoVersionManagementDialog lists the document's versions ("*" after a
// locked one) and shows the selected one's parent, creation date, and, by
// its two tabs, its purpose or documentation in one edit. An edited text is
// stored when the edit loses the focus, before the tab changes and when the
// dialog ends. Lock locks the selected version after a warning (a locked
// version is never unlocked); New version asks a name and a parent and makes
// the version. Every change goes straight into the document's records and
// marks the document modified; the next save writes them.
//
// QuaskoNewVersionDialog asks the name of a new version and its parent,
// which can only be a locked version (the empty first entry: none). OK
// refuses a name that cannot name a version of its own (see
// app/docview/versionmanagement.h) with a message, keeping the dialog open.

#include <string>

#include <wx/dialog.h>

#include "app/docview/versionmanagement.h"

class QuaskoBaseDoc;
class QuaskoVersion;
class wxBookCtrlEvent;
class wxButton;
class wxChoice;
class wxFocusEvent;
class wxListBox;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;

class QuaskoVersionManagementDialog : public wxDialog
{
public:
  static constexpr int kNewVersionButtonId = 1050;
  static constexpr int kLockButtonId = 1051;
  static constexpr int kVersionListId = 1052;
  static constexpr int kTextEditId = 1054;
  static constexpr int kTabsId = 1056;
  static constexpr int kParentTextId = 1057;
  static constexpr int kCreatedTextId = 1058;

  // The document keeps the versions; it must outlive the dialog.
  QuaskoVersionManagementDialog(wxWindow* parent, QuaskoBaseDoc& document);

  QuaskoVersion* GetSelectedVersion() const { return m_Selected; }

  // Stores a pending edit before the dialog ends, however it ends.
  void EndModal(int returnCode) override;

private:
  void FillList();
  void UpdateDetails();
  void CommitEdit();
  void SelectVersion(QuaskoVersion* version);
  int CurrentTab() const;

  void OnListSelection(wxCommandEvent& event);
  void OnEditKillFocus(wxFocusEvent& event);
  void OnTabChanging(wxBookCtrlEvent& event);
  void OnTabChanged(wxBookCtrlEvent& event);
  void OnLock(wxCommandEvent& event);
  void OnNewVersion(wxCommandEvent& event);

  QuaskoVersionManagement m_Versions;
  QuaskoVersion* m_Selected = nullptr;
  wxListBox* m_List = nullptr;
  wxNotebook* m_Tabs = nullptr;
  wxTextCtrl* m_Edit = nullptr;
  wxStaticText* m_Parent = nullptr;
  wxStaticText* m_Created = nullptr;
  wxButton* m_Lock = nullptr;
};

class QuaskoNewVersionDialog : public wxDialog
{
public:
  static constexpr int kNameEditId = 1016;
  static constexpr int kParentComboId = 1058;

  // The versions and the name check of the document; must outlive the
  // dialog.
  QuaskoNewVersionDialog(wxWindow* parent, const QuaskoVersionManagement& versions);

  // Read after OK: the name as typed (the version trims it) and the parent,
  // null for none.
  std::string name;
  QuaskoVersion* parent = nullptr;

private:
  void OnParentSelection(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  const QuaskoVersionManagement& m_Versions;
  wxTextCtrl* m_Name = nullptr;
  wxChoice* m_Parents = nullptr;
};
