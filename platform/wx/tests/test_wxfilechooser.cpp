#include "platform/wx/wxfilechooser.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <functional>

using namespace ArdentaLib;

namespace
{
// Answers the file dialogs shown while it lives with act(dialog), whose
// result ShowModal returns without showing the dialog.
class FileDialogAnswer : public wxModalDialogHook
{
public:
  explicit FileDialogAnswer(std::function<int(wxFileDialog&)> act) : m_Act(std::move(act)) { Register(); }
  ~FileDialogAnswer() override { Unregister(); }
  int shown = 0;

protected:
  int Enter(wxDialog* dialog) override
  {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (!files)
      return wxID_NONE;
    ++shown;
    return m_Act(*files);
  }
  void Exit(wxDialog*) override {}

private:
  std::function<int(wxFileDialog&)> m_Act;
};
} // namespace

TEST(WxFileChooser, OpensOnlyExistingFilesAndSavesANewNameAskingOnlyBeforeReplacing)
{
  FileChoice open;
  FileChoice replace;
  replace.save = true;
  FileChoice addTo = replace;
  addTo.confirmOverwrite = false;
  const struct
  {
    const char* name;
    const FileChoice& choice;
    long style;
  } cases[] = {
    {"open", open, wxFD_OPEN | wxFD_FILE_MUST_EXIST},
    // A save dialog takes a name that is no file yet.
    {"save, replacing", replace, wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
    {"save, adding to", addTo, wxFD_SAVE},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WxFileChooser::DialogStyle(c.choice), c.style);
    // The dialog shown gets that style; cancelled, nothing is chosen.
    long style = 0;
    FileDialogAnswer answer([&](wxFileDialog& dialog) {
      style = dialog.GetWindowStyleFlag();
      return int(wxID_CANCEL);
    });
    std::string chosen = "unchanged";
    WxFileChooser chooser;
    EXPECT_FALSE(chooser.ChooseFile(c.choice, chosen));
    ASSERT_EQ(answer.shown, 1);
    EXPECT_EQ(style & (wxFD_OPEN | wxFD_SAVE | wxFD_FILE_MUST_EXIST | wxFD_OVERWRITE_PROMPT), c.style);
    EXPECT_EQ(chosen, "unchanged");
  }
}
