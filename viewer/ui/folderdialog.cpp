/*
 * Runs the shared folder chooser and turns its answer into a dialog result code, keeping the
 * chosen path for the caller to fetch afterwards.
 */
#include "viewer/ui/folderdialog.h"

#include <wx/utils.h>

#include "framework/base/errorreporting.h"
#include "platform/folderchooser.h"
#include "platform/messageservice.h"

CFolderDialog::CFolderDialog(wxWindow* parent) : m_Parent(parent), m_InitialFolder(wxGetHomeDir().utf8_string()) {}

int CFolderDialog::DoModal()
{
  std::string chosen;
  if (!ArdentaLib::GetFolderChooser().ChooseFolder(m_InitialFolder, m_Title, kReturnOnlyFileSystemFolders, m_Parent,
                                                   chosen))
    return -1;
  if (chosen.empty())
    return ArdentaLib::IDCANCEL;
  // Written only after both checks, so the path is to be read after IDOK.
  m_SelectedPath = chosen;
  return ArdentaLib::IDOK;
}

int CFolderDialog::OnValidateFailed(const std::string&)
{
  // No is the default button, so pressing Enter keeps the user choosing.
  const int answer =
    ArdentaLib::ShowMessage("The path entered is not valid! Continue ?", ArdentaLib::ApplicationCaption(),
                            ArdentaLib::MB_YESNO | ArdentaLib::MB_ICONQUESTION | ArdentaLib::MB_DEFBUTTON2);
  return answer == ArdentaLib::IDYES ? 0 : 1;
}
