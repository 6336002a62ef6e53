#include "framework/services/shapelibhooks.h"

#include "platform/regularfile.h"

namespace ArdentaLib
{

SAHooks* ShapelibHooks()
{
  static SAHooks hooks = [] {
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.Error = [](const char*) {};
    h.FOpen = [](const char* name, const char* access) {
      return reinterpret_cast<SAFile>(OpenRegularFile(name, access));
    };
    return h;
  }();
  return &hooks;
}

} // namespace ArdentaLib
