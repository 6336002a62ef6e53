// The display's wait cursor for the library's UI-free code
// (framework/base/waitcursor.h): wx's busy cursor, which nests.

#include "framework/base/waitcursor.h"

#include <wx/thread.h>
#include <wx/utils.h>

namespace
{
// Installed while this library is loaded. Only the user-interface thread
// changes the cursor.
struct Installer
{
  Installer()
  {
    ArdentaLib::SetWaitCursorHandler([](bool show) {
      if (!wxIsMainThread())
        return;
      if (show)
        wxBeginBusyCursor();
      else
        wxEndBusyCursor();
    });
  }
  ~Installer() { ArdentaLib::SetWaitCursorHandler(nullptr); }
} kInstaller;
} // namespace
