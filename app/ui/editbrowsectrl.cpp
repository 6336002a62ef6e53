/*
 * Couples a path edit with a button that lets a chooser fill it. The button starts disabled; one
 * of the two enabling calls sets the mode, which Browse later uses to pick the file or the folder
 * chooser. The edit's text is the only copy of the path, so typed and chosen paths are read back
 * the same way.
 */
#include "app/ui/editbrowsectrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "framework/base/resourcetext.h"
#include "platform/filechooser.h"
#include "platform/folderchooser.h"
#include "resources/tulmorresource.h"

namespace
{
// The folder part of a path ('/' or '\\'); empty without one.
std::string FolderOf(const std::string& path)
{
  // Both separators count, whichever comes last: "maps/a.txt" gives "maps".
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
  // The counterpart of FolderOf: "maps/a.txt" gives "a.txt", a path ending in a separator gives an
  // empty name, and a path without one is all name.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

QuaskoEditBrowseCtrl::QuaskoEditBrowseCtrl(wxWindow* parent, wxWindowID id, const std::string& value)
    : wxPanel(parent, id)
{
  m_Edit = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(value));
  m_Button = new wxButton(this, wxID_ANY, wxString::FromUTF8(LoadResourceString(IDS_BROWSE_BUTTON)), wxDefaultPosition,
                          wxDefaultSize, wxBU_EXACTFIT);
  m_Button->SetToolTip(wxString::FromUTF8(LoadResourceString(IDS_BROWSE_TIP)));
  m_Button->Enable(false);
  // Capturing this is enough, as the button is a child window and goes with the panel.
  m_Button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_Edit, 1, wxALIGN_CENTER_VERTICAL);
  sizer->Add(m_Button, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
  SetSizer(sizer);
}

void QuaskoEditBrowseCtrl::EnableFileBrowseButton(const std::string& defaultExtension, const std::string& filter,
                                                  bool save)
{
  // The mode is overwritten, so of several enabling calls the last one decides what the button
  // does.
  m_Mode = Mode::File;
  m_DefaultExtension = defaultExtension;
  m_Filter = filter;
  m_Save = save;
  m_Button->Enable(true);
}

void QuaskoEditBrowseCtrl::EnableFolderBrowseButton()
{
  m_Mode = Mode::Folder;
  m_Button->Enable(true);
}

std::string QuaskoEditBrowseCtrl::GetPath() const
{
  return m_Edit->GetValue().utf8_string();
}

void QuaskoEditBrowseCtrl::SetPath(const std::string& path)
{
  // SetValue, unlike ChangeValue, sends a text event, so whoever listens to the edit hears of a
  // browsed path just as of a typed one.
  m_Edit->SetValue(wxString::FromUTF8(path));
}

void QuaskoEditBrowseCtrl::Browse()
{
  const std::string current = GetPath();
  std::string chosen;
  // With no mode set, a direct call to Browse leaves the edit unchanged, as does a cancelled
  // chooser.
  if (m_Mode == Mode::File)
  {
    ArdentaLib::FileChoice choice;
    choice.save = m_Save;
    choice.initialFolder = FolderOf(current);
    choice.initialName = NameOf(current);
    choice.wildcard = m_Filter;
    choice.defaultExtension = m_DefaultExtension;
    choice.owner = wxGetTopLevelParent(this);
    if (!ArdentaLib::GetFileChooser().ChooseFile(choice, chosen))
      return;
  }
  else if (m_Mode == Mode::Folder)
  {
    if (!ArdentaLib::GetFolderChooser().ChooseFolder(current, std::string(), 0, wxGetTopLevelParent(this), chosen))
      return;
  }
  else
    return;
  SetPath(chosen);
}
