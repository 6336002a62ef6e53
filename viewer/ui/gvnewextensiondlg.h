#pragma once
// The dialog of the file-explorer page that asks for a file extension: one
// field whose text, as typed (no trimming, no check), becomes the extension
// with every change.

#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

class GvNewExtensionDlg : public wxDialog
{
public:
  static constexpr int kExtensionEditId = 1074;

  explicit GvNewExtensionDlg(wxWindow* parent = nullptr);

  // Empty until the field is changed.
  std::string m_Extension;

  // The field shows the extension.
  bool TransferDataToWindow() override;

private:
  void OnExtensionChanged(wxCommandEvent& event);

  wxTextCtrl* m_Edit = nullptr;
};
