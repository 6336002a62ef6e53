#pragma once
// The question of a remote folder copy before it replaces an older local
// file, and the copy that asks it.
//
// COverwriteDlg names the file and offers "No" (the default), "Yes" and
// "Yes to all"; each button ends the dialog with its own id, closing it
// counts as "No". Its texts are English or Dutch, as the user interface is
// (frameworktexts.h).

#include <string>

#include <wx/dialog.h>

namespace ArdentaLib
{
class FtpConnection;
}

class COverwriteDlg : public wxDialog
{
public:
  static constexpr unsigned IDD = 5005;
  static constexpr int IDC_YES = 5036;
  static constexpr int IDC_YES_TO_ALL = 5037;
  static constexpr int IDC_NO = 5038;
  static constexpr int IDC_FILE_NAME = 5041;

  COverwriteDlg(wxWindow* parent, const std::string& fileName);

private:
  void OnButton(wxCommandEvent& event);
};

namespace ArdentaLib
{
namespace UI
{

// Copies the current remote folder of connection with its subfolders into
// localFolder (ArdentaLib::CopyFtpDirectory), asking in COverwriteDlg before
// an older local file is replaced while ask is true.
bool CopyFtpDirectory(FtpConnection* connection, const std::string& localFolder, bool ask);
// The same into the process's current folder, which stays as it is.
bool CopyFtpDirectory(FtpConnection* connection, bool ask);

} // namespace UI
} // namespace ArdentaLib
