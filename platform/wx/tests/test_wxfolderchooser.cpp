/*
 * Drives the folder dialog from inside its own modal loop: EndNextModal starts a timer before
 * ChooseFolder blocks, and the callback reads and changes the tree just before the dialog ends.
 */
#include "platform/wx/testing/wxtesting.h"
#include "platform/wx/wxfolderchooser.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

using namespace ArdentaLib;

TEST(WxFolderChooser, StartsInTheGivenFolderAndAnswersTheChoice)
{
  WxFolderChooser chooser;
  wxString seenTitle;
  std::string shown;
  TulmorTesting::EndNextModal(wxID_OK, [&](wxDialog& dialog) {
    seenTitle = dialog.GetTitle();
    shown = WxFolderChooser::ShownFolder(dialog);
    WxFolderChooser::SelectFolder(dialog, "/usr/share");
  });
  std::string chosen;
  EXPECT_TRUE(chooser.ChooseFolder("/usr", "Legends folder", 0, nullptr, chosen));
  EXPECT_EQ(seenTitle, wxString::FromUTF8("Legends folder"));
  EXPECT_EQ(shown, "/usr");
  EXPECT_EQ(chosen, "/usr/share");

  TulmorTesting::EndNextModal(wxID_CANCEL);
  // Cancelling must leave the caller's string alone, so a marker value would reveal any write.
  chosen = "unchanged";
  EXPECT_FALSE(chooser.ChooseFolder("/usr", "t", 0, nullptr, chosen));
  EXPECT_EQ(chosen, "unchanged");
}
