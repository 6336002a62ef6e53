#pragma once
// The "New Folder" question of the FTP browse dialog: the name of the remote
// folder to make, "New Folder" at first, with OK and Cancel.

#include <string>

#include <wx/dialog.h>

class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

class CNewFolderDlg : public wxDialog
{
public:
  static constexpr unsigned IDD = 5004;
  static constexpr int IDC_FOLDER_NAME = 5034;

  explicit CNewFolderDlg(wxWindow* parent);

  std::string GetFolderName() const;

private:
  wxTextCtrl* m_Name = nullptr;
};
