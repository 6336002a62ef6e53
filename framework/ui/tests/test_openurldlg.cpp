/*
 * Tests the dialog for opening a file by its FTP address, and the folder copy that goes with it,
 * against an FTP server run on a temporary folder. Helpers stand in for the user: they find a
 * control by its id, send it the event a click would cause, and read back what the list shows. The
 * actions run in a callback armed before the blocking call, and results kept in locals are
 * compared once the dialog has closed. The fixture records message boxes, so their number and
 * texts can be checked.
 */
#include "framework/base/resourcetext.h"
#include "framework/services/ftpconnection.h"
#include "framework/services/ftpsession.h"
#include "framework/services/ftpurl.h"
#include "framework/ui/filelistctrl.h"
#include "framework/ui/newfolderdlg.h"
#include "framework/ui/openurldlg.h"
#include "framework/ui/overwritedlg.h"
#include "platform/messageservice.h"

#include "framework/services/tests/localftpserver.h"
#include "platform/wx/testing/wxtesting.h"
#include "testsupport/filecontent.h"
#include "testsupport/tempfolder.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
const std::string kDemoFolder = std::string(TULMOR_SOURCE_DIR) + "/examples/.cache/demo";

// Returns a reference, so a missing control, or one of another type than asked for, throws with
// its id instead of giving null.
template <typename Control>
Control& Find(wxWindow& dialog, int id)
{
  auto* control = dynamic_cast<Control*>(dialog.FindWindow(id));
  if (!control)
    throw std::runtime_error("no control " + std::to_string(id));
  return *control;
}

// Presses a button as a click would.
void Press(wxWindow& dialog, int id)
{
  wxWindow& button = Find<wxButton>(dialog, id);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(&button);
  // The event starts at the button and climbs to the dialog. The tests read the list right after a
  // press, so they rely on the work being done when this returns.
  button.GetEventHandler()->ProcessEvent(click);
}

// Runs the update handlers first: the toolkit normally does so when idle, and without it the state
// could be the one from before the last action. The id must be that of an existing window.
bool Enabled(wxWindow& dialog, int id)
{
  dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  return dialog.FindWindow(id)->IsEnabled();
}

CFileListCtrl& List(wxWindow& dialog)
{
  return Find<CFileListCtrl>(dialog, COpenUrlDlg::IDC_FILE_LIST);
}

// The texts of one column, top to bottom, as the list shows them.
std::vector<std::string> Column(wxWindow& dialog, int column = 0)
{
  CFileListCtrl& list = List(dialog);
  std::vector<std::string> texts;
  for (long item = 0; item < list.GetItemCount(); ++item)
    texts.push_back(list.GetItemText(item, column).utf8_string());
  return texts;
}

// Gives the row of the first entry with this name, or -1 when there is none. Rows shift with
// sorting and listing, so Select and DoubleClick look it up anew each time.
long ItemNamed(wxWindow& dialog, const std::string& name)
{
  const std::vector<std::string> names = Column(dialog);
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<long>(found - names.begin());
}

// Sends the notification without changing the list itself, which is why Select sets the row's
// state as well.
void SendListEvent(wxWindow& dialog, wxEventType type, long item, int column = 0)
{
  CFileListCtrl& list = List(dialog);
  wxListEvent event(type, list.GetId());
  event.SetEventObject(&list);
  event.m_itemIndex = item;
  event.m_col = column;
  list.GetEventHandler()->ProcessEvent(event);
}

// Selects the entry as a click does.
void Select(wxWindow& dialog, const std::string& name)
{
  const long item = ItemNamed(dialog, name);
  // When the name is missing, the assertion leaves just this helper; the test goes on, marked as
  // failed.
  ASSERT_GE(item, 0) << name;
  // The state marks the row in the list, and the event after it tells the dialog.
  List(dialog).SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  SendListEvent(dialog, wxEVT_LIST_ITEM_SELECTED, item);
}

// Sends the activation alone, without selecting the row first; on a folder the dialog is expected
// to enter it.
void DoubleClick(wxWindow& dialog, const std::string& name)
{
  const long item = ItemNamed(dialog, name);
  ASSERT_GE(item, 0) << name;
  SendListEvent(dialog, wxEVT_LIST_ITEM_ACTIVATED, item);
}

void ClickHeader(wxWindow& dialog, int column)
{
  // A header belongs to no row, hence -1.
  SendListEvent(dialog, wxEVT_LIST_COL_CLICK, -1, column);
}

std::string UrlText(wxWindow& dialog)
{
  return Find<wxComboBox>(dialog, COpenUrlDlg::IDC_URL).GetValue().utf8_string();
}

// Every file and folder below root, with the bytes of the files.
std::map<std::string, std::string> Tree(const std::filesystem::path& root)
{
  // Keyed by the path relative to root, so that trees under different roots can compare equal.
  // Folders get a marker, so an empty one counts too.
  std::map<std::string, std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    tree[std::filesystem::relative(entry.path(), root).string()] =
      entry.is_directory() ? "<folder>" : ReadFileContent(entry.path().string());
  return tree;
}

// Collects the message boxes of each test. m_Scope refers to m_Boxes, so m_Boxes has to be
// declared first and is destroyed last.
class OpenUrlDialog : public testing::Test
{
protected:
  // The language is set outside the dialog and outlasts it, so a test's choice is undone here,
  // even when an assertion ended the test early.
  void TearDown() override { SetUserInterfaceLanguageIndex(-1); }

  RecordingMessageService m_Boxes;
  ScopedMessageService m_Scope{m_Boxes};
};
} // namespace

TEST_F(OpenUrlDialog, FiltersSortsByHeaderClicksAndTakesOnlyAFile)
{
  TempFolder served;
  // The filter passed below is "qdat", so this file must not be listed, while folders stay
  // whatever their names.
  served.Write("b.txt", std::string(300, 'b'));
  served.Write("a.qdat", std::string(10, 'a'));
  served.Write("c.qdat", std::string(5, 'c'));
  std::filesystem::create_directories(served / "maps");
  std::filesystem::create_directories(served / "data");
  LocalFtpServer server(served.Path());
  ASSERT_GT(server.Port(), 0) << "the FTP test server did not start (python3-pyftpdlib)";

  std::map<std::string, std::vector<std::string>> seen;
  bool browseWithoutUrl = true, upAtRoot = true, newFolderConnected = false, deleteWithoutSelection = true,
       deleteWithSelection = false, openAfterFolderOK = false, openAfterEmptyOK = false;
  std::string urlOfSelection;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Open URL");
    browseWithoutUrl = Enabled(dialog, COpenUrlDlg::IDC_BROWSE);
    // This is the root of the server, so Up has nowhere to go.
    Find<wxComboBox>(dialog, COpenUrlDlg::IDC_URL).SetValue(wxString::FromUTF8(server.Url("")));
    Press(dialog, COpenUrlDlg::IDC_BROWSE);
    upAtRoot = Enabled(dialog, COpenUrlDlg::IDC_UP);
    newFolderConnected = Enabled(dialog, COpenUrlDlg::IDC_NEW_FOLDER);
    deleteWithoutSelection = Enabled(dialog, COpenUrlDlg::IDC_DELETE);
    seen["listed"] = Column(dialog);
    seen["sizes"] = Column(dialog, 1);
    seen["types"] = Column(dialog, 2);
    // The list arrives sorted by name upwards with folders first, so the first click on this
    // header turns it round and puts the folders last.
    ClickHeader(dialog, 0);
    seen["name down"] = Column(dialog);
    // A new column starts upwards. The folders have no size and tie, so they keep the order of the
    // sort before, maps then data, and the files follow as 5 and 10. The second click gives 10, 5
    // and then the folders, still maps before data.
    ClickHeader(dialog, 1);
    seen["size up"] = Column(dialog);
    ClickHeader(dialog, 1);
    seen["size down"] = Column(dialog);

    // The comma presses OK first and then asks whether the dialog is still up. Neither an empty
    // selection nor a folder may end it.
    openAfterEmptyOK = (Press(dialog, wxID_OK), dialog.IsModal());
    Select(dialog, "maps");
    deleteWithSelection = Enabled(dialog, COpenUrlDlg::IDC_DELETE);
    urlOfSelection = UrlText(dialog);
    openAfterFolderOK = (Press(dialog, wxID_OK), dialog.IsModal());
    Press(dialog, wxID_CANCEL);
  });
  // Cancel must leave this value alone, although the address box was filled meanwhile.
  std::string url = "kept", user, password;
  bool save = false;
  int mode = 0;
  EXPECT_EQ(UI::OpenURLDialog(url, user, password, save, mode, "qdat", nullptr), IDCANCEL);
  EXPECT_EQ(url, "kept");

  EXPECT_FALSE(browseWithoutUrl);
  EXPECT_FALSE(upAtRoot);
  EXPECT_TRUE(newFolderConnected);
  EXPECT_FALSE(deleteWithoutSelection);
  EXPECT_TRUE(deleteWithSelection);
  EXPECT_EQ(seen["listed"], (std::vector<std::string>{"data", "maps", "a.qdat", "c.qdat"})) << "every folder";
  EXPECT_EQ(seen["sizes"], (std::vector<std::string>{"", "", "10", "5"}));
  EXPECT_EQ(seen["types"], (std::vector<std::string>{"File Folder", "File Folder", "QDAT File", "QDAT File"}));
  EXPECT_EQ(seen["name down"], (std::vector<std::string>{"c.qdat", "a.qdat", "maps", "data"}));
  EXPECT_EQ(seen["size up"], (std::vector<std::string>{"maps", "data", "c.qdat", "a.qdat"}));
  EXPECT_EQ(seen["size down"], (std::vector<std::string>{"a.qdat", "c.qdat", "maps", "data"}));
  EXPECT_EQ(urlOfSelection, server.Url("maps"));
  EXPECT_TRUE(openAfterEmptyOK);
  EXPECT_TRUE(openAfterFolderOK);
  EXPECT_EQ(m_Boxes.Count(), 0u);
}

TEST_F(OpenUrlDialog, TellsWhatIsWrongWithTheAddressOrTheLogin)
{
  TempFolder served;
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret", "--no-anonymous"});
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    wxComboBox& url = Find<wxComboBox>(dialog, COpenUrlDlg::IDC_URL);
    EXPECT_EQ(url.GetValue(), server.Url("pub")) << "the first address, selected";
    EXPECT_EQ(Find<wxTextCtrl>(dialog, COpenUrlDlg::IDC_PASSWORD).GetValue(), "not it");
    // The first text has no scheme and is refused as malformed; the second is well formed but not
    // FTP. Each Browse adds one box, and the checks below read them in this order.
    for (const char* text : {"ftp.example.org/pub", "http://127.0.0.1/x"})
    {
      url.SetValue(text);
      Press(dialog, COpenUrlDlg::IDC_BROWSE);
    }
    // Goes back to the first address of the box, which is well formed, so that this time the login
    // is what fails.
    url.SetSelection(0);
    Press(dialog, COpenUrlDlg::IDC_BROWSE);
    Press(dialog, wxID_CANCEL);
  });
  std::string url, user = "tulmor", password = "not it";
  bool save = true;
  int mode = 1;
  EXPECT_EQ(UI::OpenURLDialog(url, user, password, save, mode, "", {server.Url("pub"), "ftp://other/"}, nullptr),
            IDCANCEL);
  const std::vector<RecordingMessageService::Box> boxes = m_Boxes.Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "AfxParseURL() failed! 'ftp.example.org/pub' is not a well formed URL");
  EXPECT_EQ(boxes[1].text, "Currently only ftp:// service is supported");
  EXPECT_EQ(boxes[2].caption, "FTP error");
  // 530 is the FTP reply to a login that was not accepted.
  EXPECT_NE(boxes[2].text.find("530"), std::string::npos) << boxes[2].text;
  EXPECT_EQ(boxes[2].text.find("not it"), std::string::npos) << "the password is never shown";
  EXPECT_EQ(password, "not it");
  EXPECT_TRUE(save) << "Cancel writes nothing back";
}

TEST_F(OpenUrlDialog, CopiesTheDemoProjectThroughTheDialogsOperations)
{
  ASSERT_TRUE(std::filesystem::is_regular_file(kDemoFolder + "/demo.ini"))
    << "no demo project in " << kDemoFolder << ": the build makes it (examples/makedemo.py)";
  TempFolder served, local;
  // The server works on a copy, so that making and deleting folders leaves the original untouched
  // for the comparison at the end.
  std::filesystem::copy(kDemoFolder, served / "demo", std::filesystem::copy_options::recursive);
  LocalFtpServer server(served.Path(), {"--user", "tulmor:secret", "--no-anonymous"});
  ASSERT_GT(server.Port(), 0) << "the FTP test server did not start (python3-pyftpdlib)";

  std::map<std::string, std::vector<std::string>> seen;
  std::string urlInDemo, urlAfterUp;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    Press(dialog, COpenUrlDlg::IDC_BROWSE);
    seen["root"] = Column(dialog);
    DoubleClick(dialog, "demo");
    urlInDemo = UrlText(dialog);
    // The address replaces the box's entry it came from.
    wxComboBox& box = Find<wxComboBox>(dialog, COpenUrlDlg::IDC_URL);
    for (unsigned entry = 0; entry < box.GetCount(); ++entry)
      seen["entries"].push_back(box.GetString(entry).utf8_string());
    // The selected index goes in as the last element, so one comparison covers texts and
    // selection: still two entries, the first rewritten and still selected.
    seen["entries"].push_back(std::to_string(box.GetSelection()));
    Press(dialog, COpenUrlDlg::IDC_UP);
    urlAfterUp = UrlText(dialog);
    DoubleClick(dialog, "demo");

    // Armed inside the outer callback and before the press, because the press returns only once
    // the folder question is closed.
    TulmorTesting::ActOnNextModal([](wxDialog& question) {
      wxTextCtrl& name = Find<wxTextCtrl>(question, CNewFolderDlg::IDC_FOLDER_NAME);
      EXPECT_EQ(name.GetValue(), "New Folder");
      name.SetValue("incoming");
      Press(question, wxID_OK);
    });
    Press(dialog, COpenUrlDlg::IDC_NEW_FOLDER);
    seen["after new folder"] = Column(dialog);
    Select(dialog, "incoming");
    Press(dialog, COpenUrlDlg::IDC_DELETE);
    seen["after delete"] = Column(dialog);

    Find<wxCheckBox>(dialog, COpenUrlDlg::IDC_SAVE_PASSWORD).SetValue(true);
    // Comes back as mode 1, where the call went in with 0.
    Find<wxRadioButton>(dialog, COpenUrlDlg::IDC_RELOAD).SetValue(true);
    Select(dialog, "demo.ini");
    Press(dialog, wxID_OK);
  });
  std::string url, user = "tulmor", password = "secret";
  bool save = false;
  int mode = 0;
  ASSERT_EQ(UI::OpenURLDialog(url, user, password, save, mode, "", {server.Url(""), "ftp://elsewhere/"}, nullptr),
            IDOK);
  EXPECT_EQ(m_Boxes.Count(), 0u) << m_Boxes.Last().text;
  EXPECT_EQ(seen["root"], std::vector<std::string>{"demo"});
  EXPECT_EQ(urlInDemo, server.Url("demo"));
  EXPECT_EQ(seen["entries"], (std::vector<std::string>{server.Url("demo"), "ftp://elsewhere/", "0"}));
  EXPECT_EQ(urlAfterUp, server.Url(""));
  const std::vector<std::string>& withNew = seen["after new folder"];
  EXPECT_NE(std::find(withNew.begin(), withNew.end(), "incoming"), withNew.end());
  const std::vector<std::string>& afterDelete = seen["after delete"];
  EXPECT_EQ(std::find(afterDelete.begin(), afterDelete.end(), "incoming"), afterDelete.end());
  // Looks at the served folder itself, since the list alone could be out of step with the server.
  EXPECT_FALSE(std::filesystem::exists(served / "demo/incoming"));
  EXPECT_EQ(url, server.Url("demo/demo.ini"));
  EXPECT_EQ(user, "tulmor");
  EXPECT_EQ(password, "secret");
  EXPECT_TRUE(save);
  EXPECT_EQ(mode, 1);

  // The chosen file's folder, copied with the login the dialog gave back.
  FtpUrl chosen;
  ASSERT_EQ(SplitFtpUrl(url, chosen), FtpUrlParse::Ok);
  FtpFailure failure;
  // The session is a temporary that ends with this statement, so the connection has to live on
  // without it.
  std::unique_ptr<FtpConnection> ftp = FtpSession().GetFtpConnection(chosen.host, chosen.port, user, password, failure);
  ASSERT_TRUE(ftp);
  // Cuts the path at its last slash, so that one ending in demo/demo.ini ends in demo; the copy
  // takes the connection's current directory.
  ASSERT_TRUE(ftp->SetCurrentDirectory(chosen.path.substr(0, chosen.path.rfind('/'))));
  EXPECT_TRUE(UI::CopyFtpDirectory(ftp.get(), local.Path().string(), true));
  EXPECT_EQ(m_Boxes.Count(), 0u) << m_Boxes.Last().text;
  const auto copied = Tree(local.Path());
  EXPECT_EQ(copied, Tree(kDemoFolder));
  // Guards against two trees that are equal because both hold next to nothing.
  EXPECT_GT(copied.size(), 20u);
}

TEST_F(OpenUrlDialog, TheOverwriteQuestionInDutch)
{
  TempFolder served, local;
  ASSERT_TRUE(SetFileTime(served.Write("a.txt", "remote"), 1577880000));
  ASSERT_TRUE(SetFileTime(served.Write("b.txt", "remote"), 1577880000));
  // The local files are 100 older than the served ones and differ in content, so each of them
  // leads to a question.
  ASSERT_TRUE(SetFileTime(local.Write("a.txt", "older"), 1577880000 - 100));
  ASSERT_TRUE(SetFileTime(local.Write("b.txt", "older"), 1577880000 - 100));
  LocalFtpServer server(served.Path());
  FtpFailure failure;
  std::unique_ptr<FtpConnection> ftp = FtpSession().GetFtpConnection("127.0.0.1", server.Port(), "", "", failure);
  ASSERT_TRUE(ftp);
  // Has to come before the copy, because the questions are built while it runs.
  SetUserInterfaceLanguageIndex(1);

  std::vector<std::string> texts;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    texts.push_back(dialog.GetTitle().utf8_string());
    // Children come in the order of their creation, and the expected list of labels depends on it.
    for (wxWindow* child : dialog.GetChildren())
      if (auto* text = dynamic_cast<wxStaticText*>(child))
        texts.push_back(text->GetLabel().utf8_string());
    for (const int id : {COverwriteDlg::IDC_YES, COverwriteDlg::IDC_YES_TO_ALL, COverwriteDlg::IDC_NO})
      texts.push_back(Find<wxButton>(dialog, id).GetLabel().utf8_string());
    // Armed from within the first question, since the one for b.txt follows once this one has
    // closed.
    TulmorTesting::ActOnNextModal([&](wxDialog& second) {
      texts.push_back(Find<wxStaticText>(second, COverwriteDlg::IDC_FILE_NAME).GetLabel().utf8_string());
      Press(second, COverwriteDlg::IDC_YES_TO_ALL);
    });
    dialog.Close(); // as "Nee"
  });
  // The result is true although one file was declined.
  EXPECT_TRUE(UI::CopyFtpDirectory(ftp.get(), local.Path().string(), true));
  EXPECT_EQ(texts, (std::vector<std::string>{"Overwrite file",
                                             "Uw harde schijf bevat reeds een versie van dit bestand:", "a.txt",
                                             "Wilt u dit bestand overschrijven?", "Ja", "Ja, allen", "Nee", "b.txt"}));
  // Closing the question kept a.txt, and "Yes to all" replaced b.txt.
  EXPECT_EQ(ReadFileContent(local / "a.txt"), "older");
  EXPECT_EQ(ReadFileContent(local / "b.txt"), "remote");
}
