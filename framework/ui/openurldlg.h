#pragma once
// The "Open URL" dialog: the user enters or picks an ftp:// URL, a user name
// and a password, connects ("&Browse"), walks the remote folders in a file
// list, makes ("New Folder") and removes ("Delete", without a question)
// remote folders and files, and confirms one remote file with OK. OK does
// nothing unless a file is selected. FTP failures are shown in "FTP error"
// boxes; the dialog keeps its state after each.
//
// The password stays in the dialog's fields and the connection: the dialog
// keeps it nowhere else, and the "&Save" flag is only handed back to the
// caller.

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

class CFileListCtrl;
class WXDLLIMPEXP_FWD_CORE wxCheckBox;
class WXDLLIMPEXP_FWD_CORE wxComboBox;
class WXDLLIMPEXP_FWD_CORE wxRadioButton;
class WXDLLIMPEXP_FWD_CORE wxTextCtrl;
class WXDLLIMPEXP_FWD_CORE wxUpdateUIEvent;
class WXDLLIMPEXP_FWD_CORE wxListEvent;

namespace ArdentaLib
{
class FtpConnection;
class FtpSession;
} // namespace ArdentaLib

class COpenUrlDlg : public wxDialog
{
public:
  static constexpr unsigned IDD = 5003;
  static constexpr int IDC_URL = 5019;
  static constexpr int IDC_USER = 5020;
  static constexpr int IDC_PASSWORD = 5021;
  static constexpr int IDC_SAVE_PASSWORD = 5022;
  static constexpr int IDC_USE_CACHE = 5023;
  static constexpr int IDC_RELOAD = 5024;
  static constexpr int IDC_BROWSE = 5025;
  static constexpr int IDC_UP = 5030;
  static constexpr int IDC_NEW_FOLDER = 5031;
  static constexpr int IDC_DELETE = 5032;
  static constexpr int IDC_FILE_LIST = 5033;

  // What the dialog shows and, after OK, what the user chose. The load mode
  // is 0 for "Use cache/&proxy" and 1 for "&Reload".
  struct Choices
  {
    std::string url;
    std::string user;
    std::string password;
    bool savePassword = false;
    int loadMode = 0;
  };

  // urls fill the URL box, the first one selected; filter limits the file
  // names listed; session may be null, in which case the dialog makes one of
  // its own.
  COpenUrlDlg(wxWindow* parent, const Choices& choices, const std::string& filter, const std::vector<std::string>& urls,
              ArdentaLib::FtpSession* session);
  ~COpenUrlDlg() override;

  const Choices& GetChoices() const { return m_Choices; }
  // The open connection; null until "&Browse" has connected, and after OK
  // and Cancel.
  ArdentaLib::FtpConnection* GetConnection() const { return m_Connection.get(); }
  CFileListCtrl* GetFileList() const { return m_List; }

private:
  void ReadControls();
  void ShowUrl(const std::string& url);
  bool GoToFolder(const std::string& folder);
  void FillList();
  void CloseConnection();
  void Accept();

  void OnBrowse(wxCommandEvent& event);
  void OnUp(wxCommandEvent& event);
  void OnNewFolder(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnItemSelected(wxListEvent& event);
  void OnItemActivated(wxListEvent& event);
  void OnUpdateBrowse(wxUpdateUIEvent& event);
  void OnUpdateUp(wxUpdateUIEvent& event);
  void OnUpdateNewFolder(wxUpdateUIEvent& event);
  void OnUpdateDelete(wxUpdateUIEvent& event);

  Choices m_Choices;
  std::string m_Filter;
  std::unique_ptr<ArdentaLib::FtpSession> m_OwnSession;
  ArdentaLib::FtpSession* m_Session = nullptr;
  std::unique_ptr<ArdentaLib::FtpConnection> m_Connection;

  wxComboBox* m_Url = nullptr;
  wxTextCtrl* m_User = nullptr;
  wxTextCtrl* m_Password = nullptr;
  wxCheckBox* m_SavePassword = nullptr;
  wxRadioButton* m_UseCache = nullptr;
  wxRadioButton* m_Reload = nullptr;
  CFileListCtrl* m_List = nullptr;
};

namespace ArdentaLib
{
namespace UI
{

// Runs COpenUrlDlg and answers IDOK (1) after OK, else IDCANCEL. User,
// password, save flag and load mode are shown and, after OK, written back
// with the chosen file's URL; url is only written. The URL box starts
// empty, or with urls, the first one selected. session may be null.
int OpenURLDialog(std::string& url, std::string& user, std::string& password, bool& savePassword, int& loadMode,
                  const std::string& filter, FtpSession* session);
int OpenURLDialog(std::string& url, std::string& user, std::string& password, bool& savePassword, int& loadMode,
                  const std::string& filter, const std::vector<std::string>& urls, FtpSession* session);

} // namespace UI
} // namespace ArdentaLib
