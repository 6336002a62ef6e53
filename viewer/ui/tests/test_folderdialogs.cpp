// The file-explorer page's small dialogs under a virtual display: the
// folder dialog's end codes and question, and the extension dialog.

#include "platform/folderchooser.h"
#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"
#include "viewer/ui/folderdialog.h"
#include "viewer/ui/gvnewextensiondlg.h"

#include <gtest/gtest.h>
#include <wx/utils.h>
#include <wx/textctrl.h>

using TulmorTesting::EndNextModal;

namespace
{
// Stands in for the real folder chooser: it answers at once with the result and path given to it,
// and keeps the arguments of the last call for the test to check.
class ChooserAnswer : public ArdentaLib::FolderChooser
{
public:
  ChooserAnswer(bool chose, std::string answer) : m_Chose(chose), m_Answer(std::move(answer)) {}
  bool ChooseFolder(const std::string& initialFolder, const std::string& title, unsigned flags, void*,
                    std::string& chosen) override
  {
    initial = initialFolder;
    shownTitle = title;
    shownFlags = flags;
    // The path is handed over even when the answer is false, so the caller has to go by the return
    // value.
    chosen = m_Answer;
    return m_Chose;
  }
  std::string initial;
  std::string shownTitle;
  unsigned shownFlags = 0;

private:
  bool m_Chose;
  std::string m_Answer;
};
} // namespace

TEST(CFolderDialog, StartsAtHomeAndEndsWithOneOfThreeCodes)
{
  struct Case
  {
    bool chose;
    std::string answer;
    int code;
  };
  // Three outcomes: a cancelled choice ends with -1, a confirmed but empty path counts as
  // IDCANCEL, and a confirmed "/data" ends with 1.
  for (const Case& c : std::vector<Case>{{false, "", -1}, {true, "", ArdentaLib::IDCANCEL}, {true, "/data", 1}})
  {
    ChooserAnswer chooser(c.chose, c.answer);
    // Declared after the chooser, so the scope ends before the chooser it refers to is destroyed.
    ArdentaLib::ScopedFolderChooser scope(chooser);
    CFolderDialog dialog;
    EXPECT_EQ(dialog.DoModal(), c.code) << c.answer;
    EXPECT_EQ(chooser.initial, wxGetHomeDir().utf8_string());
    EXPECT_EQ(chooser.shownTitle, "Select directory");
    EXPECT_EQ(chooser.shownFlags, CFolderDialog::kReturnOnlyFileSystemFolders);
    EXPECT_EQ(dialog.GetFolderPath(), c.code == 1 ? c.answer : "");
  }

  ArdentaLib::RecordingMessageService messages;
  ArdentaLib::ScopedMessageService scope(messages);
  CFolderDialog dialog;
  // The answer is queued before the question is asked; Yes gives 0 and No, below, gives 1.
  messages.QueueAnswer(ArdentaLib::IDYES);
  EXPECT_EQ(dialog.OnValidateFailed("x"), 0);
  EXPECT_EQ(messages.Last().text, "The path entered is not valid! Continue ?");
  EXPECT_EQ(messages.Last().flags & ArdentaLib::MB_DEFMASK, ArdentaLib::MB_DEFBUTTON2);
  messages.QueueAnswer(ArdentaLib::IDNO);
  EXPECT_EQ(dialog.OnValidateFailed("x"), 1);
}

TEST(GvNewExtensionDlg, TakesTheTextAsTyped)
{
  GvNewExtensionDlg untouched;
  // This has to come before ShowModal, which blocks until the dialog ends.
  EndNextModal(wxID_OK);
  EXPECT_EQ(untouched.ShowModal(), wxID_OK);
  EXPECT_EQ(untouched.m_Extension, "");

  GvNewExtensionDlg typed;
  EndNextModal(wxID_OK, [](wxDialog& dialog) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvNewExtensionDlg::kExtensionEditId));
    ASSERT_NE(edit, nullptr);
    // The spaces, dot and capital show that nothing is trimmed or changed in case.
    edit->SetValue(" .Txt ");
  });
  typed.ShowModal();
  EXPECT_EQ(typed.m_Extension, " .Txt ");
}
