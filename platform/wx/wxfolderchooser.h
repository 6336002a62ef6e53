#pragma once
// The folder chooser of the program: a modal wx folder dialog.

#include "platform/folderchooser.h"

class wxDialog;

namespace ArdentaLib
{

// Shows a modal dialog with a folder tree (wxGenericDirCtrl) on the calling
// (UI) thread, owned by the given wxWindow* or else by the application's top
// window.
class WxFolderChooser : public FolderChooser
{
public:
  bool ChooseFolder(const std::string& initialFolder, const std::string& title, unsigned flags, void* owner,
                    std::string& chosen) override;

  // For tests that drive the dialog: the folder it shows, and choosing one.
  static std::string ShownFolder(wxDialog& dialog);
  static void SelectFolder(wxDialog& dialog, const std::string& folder);
};

} // namespace ArdentaLib
