// What the library does when it is loaded into a process and when it is
// unloaded: static construction and destruction of this file's object.

#include "framework/base/debugoutput.h"
#include "framework/base/newhandler.h"
#include "framework/base/startup.h"

#include <dlfcn.h>

const void* g_ArdentaLibInstanceHandle = nullptr;

namespace ArdentaLib
{

namespace
{
class LibraryLifetime
{
public:
  LibraryLifetime()
  {
    Dl_info info;
    if (::dladdr(reinterpret_cast<void*>(&LibraryLoadLine), &info))
      g_ArdentaLibInstanceHandle = info.dli_fbase;
    OutputDebugText(LibraryLoadLine());
    // Out-of-memory boxes for the whole process, unless a host program
    // installed a handler of its own first.
    if (!CNewHandlerInstaller::IsSomethingInstalled())
      m_Installer = new CNewHandlerInstaller(ArdentaVerboseNewHandler);
  }

  ~LibraryLifetime()
  {
    delete m_Installer;
    m_Installer = nullptr;
  }

  LibraryLifetime(const LibraryLifetime&) = delete;
  LibraryLifetime& operator=(const LibraryLifetime&) = delete;

private:
  CNewHandlerInstaller* m_Installer = nullptr;
};

LibraryLifetime g_Lifetime;
} // namespace

} // namespace ArdentaLib
