/*
 * Turns a FileChoice into one modal wxFileDialog and writes the picked path to chosen only when
 * the user confirms.
 */
#include "platform/wx/wxfilechooser.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace ArdentaLib
{

long WxFileChooser::DialogStyle(const FileChoice& choice)
{
  if (!choice.save)
    return wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  return choice.confirmOverwrite ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_SAVE;
}

bool WxFileChooser::ChooseFile(const FileChoice& choice, std::string& chosen)
{
  // Without an application object no dialog can be shown, so the call answers as a cancel does and
  // chosen keeps its value.
  if (!wxTheApp)
    return false;
  wxWindow* parent = choice.owner ? static_cast<wxWindow*>(choice.owner) : wxTheApp->GetTopWindow();
  const long style = DialogStyle(choice);
  const wxString wildcard =
    choice.wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString::FromUTF8(choice.wildcard);
  wxFileDialog dialog(parent, wxString::FromUTF8(choice.title), wxString::FromUTF8(choice.initialFolder),
                      wxString::FromUTF8(choice.initialName), wildcard, style);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  wxFileName path(dialog.GetPath());
  // Only a saved name with no extension gets the default: with "txt", "notes" becomes "notes.txt"
  // while "notes.csv" stays.
  if (choice.save && !choice.defaultExtension.empty() && !path.HasExt())
    path.SetExt(wxString::FromUTF8(choice.defaultExtension));
  chosen = path.GetFullPath().utf8_string();
  return true;
}

} // namespace ArdentaLib
