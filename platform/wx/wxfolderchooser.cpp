#include "platform/wx/wxfolderchooser.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>

namespace ArdentaLib
{

namespace
{
// A folder tree with OK and Cancel. The GTK native folder dialog runs a
// loop of its own that cannot be driven from tests (and talks to desktop
// services); this one is a plain wxDialog that behaves the same everywhere.
class FolderDialog : public wxDialog
{
public:
  FolderDialog(wxWindow* parent, const wxString& title, const wxString& initialFolder)
      : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(420, 480), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
  {
    m_Tree = new wxGenericDirCtrl(this, wxID_ANY, initialFolder, wxDefaultPosition, wxDefaultSize,
                                  wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
    if (!initialFolder.empty())
      m_Tree->SetPath(initialFolder);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Tree, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    Layout();
  }

  wxString GetPath() const { return m_Tree->GetPath(); }
  void SetPath(const wxString& path) { m_Tree->SetPath(path); }

private:
  wxGenericDirCtrl* m_Tree = nullptr;
};
} // namespace

bool WxFolderChooser::ChooseFolder(const std::string& initialFolder, const std::string& title, unsigned /*flags*/,
                                   void* owner, std::string& chosen)
{
  if (!wxTheApp)
    return false;
  wxWindow* parent = owner ? static_cast<wxWindow*>(owner) : wxTheApp->GetTopWindow();
  FolderDialog dialog(parent, wxString::FromUTF8(title.c_str()), wxString::FromUTF8(initialFolder.c_str()));
  if (dialog.ShowModal() != wxID_OK)
    return false;
  const std::string path = dialog.GetPath().utf8_string();
  if (path.empty())
    return false;
  chosen = path;
  return true;
}

// Test hook: the folder the dialog shows now (the tree's selection).
std::string WxFolderChooser::ShownFolder(wxDialog& dialog)
{
  auto* folders = dynamic_cast<FolderDialog*>(&dialog);
  return folders ? folders->GetPath().utf8_string() : std::string();
}

void WxFolderChooser::SelectFolder(wxDialog& dialog, const std::string& folder)
{
  if (auto* folders = dynamic_cast<FolderDialog*>(&dialog))
    folders->SetPath(wxString::FromUTF8(folder.c_str()));
}

} // namespace ArdentaLib
