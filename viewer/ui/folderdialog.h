#pragma once
// The folder dialog of the file-explorer page: the user picks a folder with
// the process's folder chooser (platform/folderchooser.h, a wx folder
// dialog in the program), which tests replace. It starts in the user's
// home folder.

#include <string>

class wxWindow;

class CFolderDialog
{
public:
  // The chooser may return only file-system folders (the one flag passed).
  static constexpr unsigned kReturnOnlyFileSystemFolders = 0x0001;

  // parent: the window the chooser stays above; null for the main window.
  explicit CFolderDialog(wxWindow* parent = nullptr);
  virtual ~CFolderDialog() = default;
  CFolderDialog(const CFolderDialog&) = delete;
  CFolderDialog& operator=(const CFolderDialog&) = delete;

  // Runs the chooser: IDOK (1) with the folder in GetFolderPath, IDCANCEL
  // (2) when it answered a choice that is no folder path (empty), -1 when
  // the user cancelled. The selected path stays empty unless IDOK.
  virtual int DoModal();

  const std::string& GetFolderPath() const { return m_SelectedPath; }
  // Where the chooser starts; the home folder at construction, empty: the
  // chooser's own choice.
  const std::string& GetInitialFolder() const { return m_InitialFolder; }
  void SetInitialFolder(const std::string& folder) { m_InitialFolder = folder; }
  // "Select directory".
  const std::string& GetTitle() const { return m_Title; }

  // Asked when a typed path is not valid: "The path entered is not valid!
  // Continue ?" with Yes and No (No the default); 0 (close) for Yes, 1 (keep
  // choosing) otherwise. The chooser in use never asks for it.
  virtual int OnValidateFailed(const std::string& path);

private:
  wxWindow* m_Parent;
  std::string m_SelectedPath;
  std::string m_InitialFolder;
  std::string m_Title = "Select directory";
};
