#pragma once
// A path field with a browse button, as dialogs and form views use it for
// file and folder paths: an edit that the user may type in, and a button
// that asks the process's file or folder chooser (platform/filechooser.h,
// platform/folderchooser.h) and puts the chosen path into the edit.

#include <string>

#include <wx/panel.h>

class wxButton;
class wxTextCtrl;

class QuaskoEditBrowseCtrl : public wxPanel
{
public:
  // The window's id is the path field's control id.
  QuaskoEditBrowseCtrl(wxWindow* parent, wxWindowID id, const std::string& value = std::string());

  // The button chooses an existing file to open, or with save a file name to
  // write; filter as "Description|*.ext|..." (empty: every file);
  // defaultExtension (without the dot) is added to a chosen name without
  // one.
  void EnableFileBrowseButton(const std::string& defaultExtension, const std::string& filter, bool save = false);
  // The button chooses a folder.
  void EnableFolderBrowseButton();

  std::string GetPath() const;
  void SetPath(const std::string& path);

  wxTextCtrl* GetEdit() const { return m_Edit; }
  wxButton* GetBrowseButton() const { return m_Button; }

  // What the browse button does: asks the chooser, starting from the edit's
  // path, and on a choice replaces the edit's text.
  void Browse();

private:
  enum class Mode
  {
    None,
    File,
    Folder,
  };

  wxTextCtrl* m_Edit = nullptr;
  wxButton* m_Button = nullptr;
  Mode m_Mode = Mode::None;
  bool m_Save = false;
  std::string m_DefaultExtension;
  std::string m_Filter;
};
