#pragma once
// The dialog of the file-explorer page that asks for a file extension: one
// field, which has the focus when the dialog opens and whose text, as
// typed, becomes the extension with every change. OK (or Enter in the
// field) refuses an extension that is empty or blanks only, with a
// message, and the dialog stays open.

#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

class GvNewExtensionDlg : public wxDialog
{
public:
  static constexpr int kExtensionEditId = 1074;
  // What the user is told when the extension names nothing.
  static constexpr const char* kBlankExtensionMessage = "Type an extension, such as asc.";

  explicit GvNewExtensionDlg(wxWindow* parent = nullptr);

  // Empty until the field is changed.
  std::string m_Extension;

  // The field shows the extension.
  bool TransferDataToWindow() override;
  // False, after the message, while the extension is blank.
  bool Validate() override;

private:
  void OnExtensionChanged(wxCommandEvent& event);

  wxTextCtrl* m_Edit = nullptr;
};
