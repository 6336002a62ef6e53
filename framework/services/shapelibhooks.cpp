/*
 * Gives shapelib its default hooks with two replaced: error texts are kept per thread, and files
 * open through OpenRegularFile.
 */
#include "framework/services/shapelibhooks.h"

#include "platform/regularfile.h"

namespace ArdentaLib
{

namespace
{
thread_local std::string t_LastError;
}

std::string TakeShapelibError()
{
  std::string taken;
  taken.swap(t_LastError);
  return taken;
}

SAHooks* ShapelibHooks()
{
  // Built once, on the first call; later calls return the same object.
  static SAHooks hooks = [] {
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.Error = [](const char* text) { t_LastError = text ? text : ""; };
    h.FOpen = [](const char* name, const char* access) {
      return reinterpret_cast<SAFile>(OpenRegularFile(name, access));
    };
    return h;
  }();
  return &hooks;
}

} // namespace ArdentaLib
