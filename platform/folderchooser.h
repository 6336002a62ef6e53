#pragma once
// The one folder chooser of the process: where the user picks a folder.
//
// The program installs a wx implementation (platform/wx/wxfolderchooser.h);
// tests install their own. Without an installed chooser nobody can answer
// and every choice is declined.
//
// @warning Do not add any dependency on wxWidgets to this header.

#include <string>

namespace ArdentaLib
{

class FolderChooser
{
public:
  virtual ~FolderChooser() = default;

  // Lets the user choose a folder, starting in initialFolder (empty: the
  // chooser's own choice). owner is the window to stay above (a wxWindow*
  // for the wx chooser), or null for the main window. flags are passed
  // through from the caller (the shell-style browse flags). True and the
  // folder in chosen when one was chosen.
  virtual bool ChooseFolder(const std::string& initialFolder, const std::string& title, unsigned flags, void* owner,
                            std::string& chosen) = 0;
};

// The installed chooser (never null: one that declines when none is set).
FolderChooser& GetFolderChooser();

// Installs a chooser and answers the previous one (null when it was the
// built-in one). The caller keeps ownership and must outlive its use.
FolderChooser* SetFolderChooser(FolderChooser* chooser);

// Installs a chooser for a scope and puts the previous one back.
class ScopedFolderChooser
{
public:
  explicit ScopedFolderChooser(FolderChooser& chooser) : m_Previous(SetFolderChooser(&chooser)) {}
  ~ScopedFolderChooser() { SetFolderChooser(m_Previous); }
  ScopedFolderChooser(const ScopedFolderChooser&) = delete;
  ScopedFolderChooser& operator=(const ScopedFolderChooser&) = delete;

private:
  FolderChooser* m_Previous;
};

} // namespace ArdentaLib
