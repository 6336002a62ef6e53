// The desktop's program for a file, for the library's UI-free code
// (framework/base/documentopener.h): wx asks the desktop (xdg-open and the
// like).

#include "framework/base/documentopener.h"

#include <wx/string.h>
#include <wx/utils.h>

namespace
{
// Installed while this library is loaded.
struct Installer
{
  Installer()
  {
    ArdentaLib::SetDocumentOpener(
      [](const std::string& path) { return wxLaunchDefaultApplication(wxString::FromUTF8(path)); });
  }
  ~Installer() { ArdentaLib::SetDocumentOpener(nullptr); }
} kInstaller;
} // namespace
