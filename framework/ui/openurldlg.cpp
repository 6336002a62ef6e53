/*
 * Runs a modal FTP browser that yields the URL of one remote file together with the login and load
 * choices. Browse reads the controls into m_Choices, parses the address, connects through the
 * session and fills the list; Up, New Folder, Delete and the list then work on m_Connection.
 * Selecting an entry writes its URL into the box, and Accept reads the final choices back from the
 * controls. Without a connection the folder buttons are disabled and their handlers return at
 * once. OpenURLDialog wraps all this and copies the choices to the caller after OK.
 */
#include "framework/ui/openurldlg.h"

#include "framework/base/errorreporting.h"
#include "framework/base/frameworktexts.h"
#include "framework/base/systemerror.h"
#include "framework/base/waitcursor.h"
#include "framework/services/ftpconnection.h"
#include "framework/services/ftpsession.h"
#include "framework/services/ftpurl.h"
#include "framework/ui/filelistctrl.h"
#include "framework/ui/newfolderdlg.h"
#include "framework/ui/splineutil.h"
#include "platform/messageservice.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr const char* kFtpError = "FTP error";
constexpr unsigned kErrorBox = ArdentaLib::MB_OK | ArdentaLib::MB_ICONERROR;

// Returns false in every case, so a caller can report and fail in one statement. It reads the
// failure from the connection when called, so call it before using the connection again.
bool ShowFailure(const ArdentaLib::FtpConnection& connection, const std::string& operation)
{
  const ArdentaLib::FtpFailure& failure = connection.GetLastFailure();
  ArdentaLib::DisplayInternetError(failure.code, operation, kFtpError, kErrorBox, failure.serverResponse);
  return false;
}

// Texts of the dialog without a control of their own.
constexpr int kUrlLabel = -1;
// Negative keys stay apart from the positive control ids and from 0, the title, which go through
// the same text lookup.
constexpr int kLoginGroup = -2;
constexpr int kUserLabel = -3;
constexpr int kPasswordLabel = -4;
constexpr int kLoadGroup = -5;
constexpr int kFilesGroup = -6;

wxString Text(int control)
{
  return wxString::FromUTF8(ArdentaLib::FrameworkDialogText(COpenUrlDlg::IDD, control));
}

// A label and its control on one row of a two-column grid.
void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control)
{
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(control, 1, wxEXPAND);
}
} // namespace

COpenUrlDlg::COpenUrlDlg(wxWindow* parent, const Choices& choices, const std::string& filter,
                         const std::vector<std::string>& urls, ArdentaLib::FtpSession* session)
    : wxDialog(parent, wxID_ANY, Text(0), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Choices(choices),
      m_Filter(filter),
      m_Session(session)
{
  // m_OwnSession is set only when the caller passed no session; m_Session points at the one in
  // use. A passed session must outlive the dialog, which does not own it.
  if (!m_Session)
  {
    m_OwnSession = std::make_unique<ArdentaLib::FtpSession>();
    m_Session = m_OwnSession.get();
  }

  wxArrayString entries;
  for (const std::string& url : urls)
    entries.Add(wxString::FromUTF8(url));
  m_Url = new wxComboBox(this, IDC_URL, wxString(), wxDefaultPosition, wxDefaultSize, entries, wxCB_DROPDOWN);
  auto* urlRow = new wxBoxSizer(wxHORIZONTAL);
  urlRow->Add(new wxStaticText(this, wxID_ANY, Text(kUrlLabel)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  urlRow->Add(m_Url, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 7);
  urlRow->Add(new wxButton(this, IDC_BROWSE, Text(IDC_BROWSE)), 0, wxALIGN_CENTER_VERTICAL);

  auto* login = new wxStaticBoxSizer(wxVERTICAL, this, Text(kLoginGroup));
  wxWindow* loginBox = login->GetStaticBox();
  m_User = new wxTextCtrl(loginBox, IDC_USER, wxString::FromUTF8(m_Choices.user));
  m_Password = new wxTextCtrl(loginBox, IDC_PASSWORD, wxString::FromUTF8(m_Choices.password), wxDefaultPosition,
                              wxDefaultSize, wxTE_PASSWORD);
  m_SavePassword = new wxCheckBox(loginBox, IDC_SAVE_PASSWORD, Text(IDC_SAVE_PASSWORD));
  m_SavePassword->SetValue(m_Choices.savePassword);
  auto* loginGrid = new wxFlexGridSizer(2, 5, 7);
  loginGrid->AddGrowableCol(1);
  AddRow(loginGrid, loginBox, Text(kUserLabel), m_User);
  AddRow(loginGrid, loginBox, Text(kPasswordLabel), m_Password);
  login->Add(loginGrid, 0, wxEXPAND | wxALL, 5);
  login->Add(m_SavePassword, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* load = new wxStaticBoxSizer(wxVERTICAL, this, Text(kLoadGroup));
  m_UseCache = new wxRadioButton(load->GetStaticBox(), IDC_USE_CACHE, Text(IDC_USE_CACHE), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
  // Joins the group that wxRB_GROUP starts on the button above, so the two exclude each other.
  // Load mode 1 checks this button; any other value checks the cache button and is read back as 0.
  m_Reload = new wxRadioButton(load->GetStaticBox(), IDC_RELOAD, Text(IDC_RELOAD));
  (m_Choices.loadMode == 1 ? m_Reload : m_UseCache)->SetValue(true);
  load->Add(m_UseCache, 0, wxALL, 5);
  load->Add(m_Reload, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* options = new wxBoxSizer(wxHORIZONTAL);
  options->Add(login, 1, wxEXPAND | wxRIGHT, 7);
  options->Add(load, 0, wxEXPAND);

  auto* files = new wxStaticBoxSizer(wxVERTICAL, this, Text(kFilesGroup));
  wxWindow* filesBox = files->GetStaticBox();
  m_List = new CFileListCtrl(filesBox, IDC_FILE_LIST);
  m_List->SetMinSize(wxSize(460, 200));
  auto* fileButtons = new wxBoxSizer(wxHORIZONTAL);
  fileButtons->Add(new wxButton(filesBox, IDC_UP, Text(IDC_UP)), 0, wxRIGHT, 7);
  fileButtons->Add(new wxButton(filesBox, IDC_NEW_FOLDER, Text(IDC_NEW_FOLDER)), 0, wxRIGHT, 7);
  fileButtons->Add(new wxButton(filesBox, IDC_DELETE, Text(IDC_DELETE)));
  files->Add(m_List, 1, wxEXPAND | wxALL, 5);
  files->Add(fileButtons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(urlRow, 0, wxEXPAND | wxALL, 7);
  sizer->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
  sizer->Add(files, 1, wxEXPAND | wxALL, 7);
  sizer->Add(ArdentaLib::UI::CreateOkCancelButtons(this, IDD), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizerAndFit(sizer);

  if (!urls.empty())
    m_Url->SetSelection(0);
  m_Url->SetFocus();
  // Runs after the selection is set, so m_Choices.url becomes the first entry of urls, or empty
  // without entries, whatever URL the passed choices held.
  ReadControls();

  // Button and update events travel up from the group boxes to the dialog, where the id picks the
  // handler.
  Bind(wxEVT_BUTTON, &COpenUrlDlg::OnBrowse, this, IDC_BROWSE);
  Bind(wxEVT_BUTTON, &COpenUrlDlg::OnUp, this, IDC_UP);
  Bind(wxEVT_BUTTON, &COpenUrlDlg::OnNewFolder, this, IDC_NEW_FOLDER);
  Bind(wxEVT_BUTTON, &COpenUrlDlg::OnDelete, this, IDC_DELETE);
  // Neither this handler nor OnCancel skips its event, so they replace the dialog's own handling
  // and must end the modal loop themselves.
  Bind(wxEVT_BUTTON, &COpenUrlDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &COpenUrlDlg::OnCancel, this, wxID_CANCEL);
  m_List->Bind(wxEVT_LIST_ITEM_SELECTED, &COpenUrlDlg::OnItemSelected, this);
  m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &COpenUrlDlg::OnItemActivated, this);
  Bind(wxEVT_UPDATE_UI, &COpenUrlDlg::OnUpdateBrowse, this, IDC_BROWSE);
  Bind(wxEVT_UPDATE_UI, &COpenUrlDlg::OnUpdateUp, this, IDC_UP);
  Bind(wxEVT_UPDATE_UI, &COpenUrlDlg::OnUpdateNewFolder, this, IDC_NEW_FOLDER);
  Bind(wxEVT_UPDATE_UI, &COpenUrlDlg::OnUpdateDelete, this, IDC_DELETE);
}

// Defaulted here and not in the header, because the unique_ptr members need the complete session
// and connection types. m_Connection is declared after m_OwnSession and so is destroyed before it.
COpenUrlDlg::~COpenUrlDlg() = default;

// Brings m_Choices up to date with the controls. Browse calls it before connecting and Accept
// before closing, so both work with what is typed at that moment.
void COpenUrlDlg::ReadControls()
{
  m_Choices.url = m_Url->GetValue().utf8_string();
  m_Choices.user = m_User->GetValue().utf8_string();
  m_Choices.password = m_Password->GetValue().utf8_string();
  m_Choices.savePassword = m_SavePassword->GetValue();
  m_Choices.loadMode = m_Reload->GetValue() ? 1 : 0;
}

// Puts an address into m_Choices and the box. A selected entry is replaced in place, so the
// drop-down list does not grow with each folder visited.
void COpenUrlDlg::ShowUrl(const std::string& url)
{
  m_Choices.url = url;
  const wxString text = wxString::FromUTF8(url);
  const int current = m_Url->GetSelection();
  if (current == wxNOT_FOUND)
  {
    // A typed address is no entry of the box: the text itself becomes the
    // address, so that OK reads it back.
    m_Url->SetValue(text);
  }
  else if (m_Url->GetString(static_cast<unsigned>(current)) != text)
  {
    // The insertion pushes the old entry down by one, hence the deletion at current + 1. With
    // entry 0 selected, the text goes in at 0, entry 1 is deleted and 0 is selected again.
    m_Url->Insert(text, static_cast<unsigned>(current));
    m_Url->Delete(static_cast<unsigned>(current) + 1);
    m_Url->SetSelection(current);
  }
}

void COpenUrlDlg::FillList()
{
  bool filled = false;
  {
    // The inner block destroys the wait cursor object before a failure box can open; the other
    // handlers scope it the same way.
    ArdentaLib::CWaitCursor wait;
    filled = m_List->Fill(*m_Connection, m_Filter);
  }
  if (!filled)
    ShowFailure(*m_Connection, "FindFile()");
}

// The result tells only whether the folder was changed. After a failed change the list and the box
// stay as they were; a failed listing is reported by FillList and still gives true.
bool COpenUrlDlg::GoToFolder(const std::string& folder)
{
  bool changed = false;
  {
    ArdentaLib::CWaitCursor wait;
    changed = m_Connection->SetCurrentDirectory(folder);
  }
  if (!changed)
    return ShowFailure(*m_Connection, "SetCurrentDirectory()");
  FillList();
  ShowUrl(m_Connection->GetUrl(""));
  return true;
}

// Drops the entries along with the connection they came from. If Browse then cannot connect, the
// list is left empty and the folder buttons go grey.
void COpenUrlDlg::CloseConnection()
{
  m_Connection.reset();
  m_List->Empty();
}

void COpenUrlDlg::OnBrowse(wxCommandEvent&)
{
  ReadControls();
  ArdentaLib::FtpUrl url;
  switch (ArdentaLib::SplitFtpUrl(m_Choices.url, url))
  {
  case ArdentaLib::FtpUrlParse::NotAUrl:
    ArdentaLib::ShowApplicationMessage("AfxParseURL() failed! '" + m_Choices.url + "' is not a well formed URL",
                                       ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return;
  case ArdentaLib::FtpUrlParse::NotFtp:
    ArdentaLib::ShowApplicationMessage("Currently only ftp:// service is supported",
                                       ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return;
  case ArdentaLib::FtpUrlParse::Ok:
    break;
  }
  // Comes after the parsing, so a malformed or non-FTP address leaves the present connection and
  // list alone.
  CloseConnection();
  ArdentaLib::FtpFailure failure;
  bool isFolder = false;
  std::string parent = "/";
  bool fileFound = false;
  {
    ArdentaLib::CWaitCursor wait;
    m_Connection = m_Session->GetFtpConnection(url.host, url.port, m_Choices.user, m_Choices.password, failure);
    if (m_Connection)
    {
      // What the address names: a folder is gone into, a file's folder too.
      isFolder = m_Connection->SetCurrentDirectory(url.path);
      if (!isFolder)
      {
        const std::string full = m_Connection->GetFullPath(url.path);
        const size_t slash = full.rfind('/');
        // The slash stays with the parent: for /pub/docs/a.txt it is at index 9, giving /pub/docs/
        // and a.txt, while /a.txt gives / as the parent.
        parent = full.substr(0, slash + 1);
        const std::string name = full.substr(slash + 1);
        std::vector<ArdentaLib::FtpEntry> entries;
        // Looks the name up in its folder's listing; a folder of that name does not count as the
        // file.
        fileFound = m_Connection->List(parent, entries) &&
                    std::any_of(entries.begin(), entries.end(), [&](const ArdentaLib::FtpEntry& entry) {
                      return !entry.isFolder && entry.name == name;
                    });
      }
    }
  }
  if (!m_Connection)
  {
    // There is no connection to ask for its last failure, so the text comes from the local one
    // passed to GetFtpConnection.
    ArdentaLib::ShowMessage(ArdentaLib::FtpFailureText(failure), kFtpError, kErrorBox);
    return;
  }
  if (isFolder)
  {
    // The test above has already changed the folder, so only the list and the box need refreshing.
    // For a file, GoToFolder does all three steps, and the file must still be selected before OK
    // accepts it.
    FillList();
    ShowUrl(m_Connection->GetUrl(""));
  }
  else if (fileFound)
    GoToFolder(parent);
}

void COpenUrlDlg::OnUp(wxCommandEvent&)
{
  if (!m_Connection)
    return;
  const std::string& current = m_Connection->GetCurrentDirectory();
  // /pub/docs has its last slash at index 4 and gives /pub/; /pub gives /. Keeping the slash stops
  // the first level from turning into an empty path.
  GoToFolder(current.substr(0, current.rfind('/') + 1));
}

void COpenUrlDlg::OnNewFolder(wxCommandEvent&)
{
  if (!m_Connection)
    return;
  CNewFolderDlg dialog(this);
  if (dialog.ShowModal() != wxID_OK)
    return;
  bool made = false;
  {
    ArdentaLib::CWaitCursor wait;
    made = m_Connection->CreateDirectory(dialog.GetFolderName());
  }
  // Reported before FillList, which uses the connection again. The list is refilled after a
  // failure too.
  if (!made)
    ShowFailure(*m_Connection, "CreateDirectory()");
  FillList();
}

void COpenUrlDlg::OnDelete(wxCommandEvent&)
{
  const CFileInfo* entry = m_List->GetSelectedEntry();
  if (!m_Connection || !entry)
    return;
  // The entry's kind picks both the remote call and the operation named in the error box. The list
  // is refilled only when something was removed.
  const bool folder = entry->isDirectory;
  bool removed = false;
  {
    ArdentaLib::CWaitCursor wait;
    removed = folder ? m_Connection->RemoveDirectory(entry->name) : m_Connection->Remove(entry->name);
  }
  if (removed)
    FillList();
  else
    ShowFailure(*m_Connection, folder ? "RemoveDirectory()" : "Remove()");
}

void COpenUrlDlg::Accept()
{
  const CFileInfo* entry = m_List->GetSelectedEntry();
  if (!entry || entry->isDirectory)
    return;
  // The remaining steps need no connection: ReadControls takes the URL from the box, where
  // selecting the file has put it.
  m_Connection.reset();
  ReadControls();
  EndModal(wxID_OK);
}

void COpenUrlDlg::OnOK(wxCommandEvent&)
{
  Accept();
}

void COpenUrlDlg::OnCancel(wxCommandEvent&)
{
  // Closes the connection while its session still exists. m_Choices may have changed by now, but
  // OpenURLDialog ignores it unless the dialog ended with OK.
  m_Connection.reset();
  EndModal(wxID_CANCEL);
}

void COpenUrlDlg::OnItemSelected(wxListEvent& event)
{
  // Folders put their URL in the box as well, though Accept takes only a file.
  if (const CFileInfo* entry = m_List->GetEntry(event.GetIndex()))
    ShowUrl(entry->url);
}

// Enters an activated folder, or confirms an activated file as OK would. Accept checks the list's
// selection and not this event, so the file must also be the selected entry.
void COpenUrlDlg::OnItemActivated(wxListEvent& event)
{
  const CFileInfo* entry = m_List->GetEntry(event.GetIndex());
  if (!entry || !m_Connection)
    return;
  if (entry->isDirectory)
  {
    GoToFolder(entry->name);
    return;
  }
  ShowUrl(entry->url);
  Accept();
}

void COpenUrlDlg::OnUpdateBrowse(wxUpdateUIEvent& event)
{
  event.Enable(!m_Url->GetValue().empty());
}

void COpenUrlDlg::OnUpdateUp(wxUpdateUIEvent& event)
{
  // The connection is tested first, since without one there is no current folder to compare. At
  // the root there is no parent to go to.
  event.Enable(m_Connection && m_Connection->GetCurrentDirectory() != "/");
}

void COpenUrlDlg::OnUpdateNewFolder(wxUpdateUIEvent& event)
{
  event.Enable(m_Connection != nullptr);
}

void COpenUrlDlg::OnUpdateDelete(wxUpdateUIEvent& event)
{
  event.Enable(m_Connection && m_List->GetSelectedItemCount() > 0);
}

namespace ArdentaLib
{
namespace UI
{

int OpenURLDialog(std::string& url, std::string& user, std::string& password, bool& savePassword, int& loadMode,
                  const std::string& filter, FtpSession* session)
{
  // The empty list of addresses makes the URL box start empty.
  return OpenURLDialog(url, user, password, savePassword, loadMode, filter, {}, session);
}

int OpenURLDialog(std::string& url, std::string& user, std::string& password, bool& savePassword, int& loadMode,
                  const std::string& filter, const std::vector<std::string>& urls, FtpSession* session)
{
  COpenUrlDlg::Choices choices;
  choices.user = user;
  choices.password = password;
  choices.savePassword = savePassword;
  choices.loadMode = loadMode;
  COpenUrlDlg dialog(nullptr, choices, filter, urls, session);
  if (dialog.ShowModal() != wxID_OK)
    return IDCANCEL;
  // The caller's variables are written only from here on, so after Cancel they keep their values.
  // The reference points into the dialog and is valid until this function returns.
  const COpenUrlDlg::Choices& chosen = dialog.GetChoices();
  url = chosen.url;
  user = chosen.user;
  password = chosen.password;
  savePassword = chosen.savePassword;
  loadMode = chosen.loadMode;
  return IDOK;
}

} // namespace UI
} // namespace ArdentaLib
