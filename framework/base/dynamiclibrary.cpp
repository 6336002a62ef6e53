/*
 * Holds one shared library at a time and closes it with dlclose. Loading first lets go of the
 * module held before, calling BeforeUnload while its code is still mapped, then opens the new one
 * and returns what AfterLoad answers.
 */
#include "framework/base/dynamiclibrary.h"

#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"

#include <strings.h>

#include <dlfcn.h>

namespace ArdentaLib
{

std::string LibraryPath(const std::string& name)
{
  if (!name.empty() && name[0] == '/')
    return name;
  return StdAppExecutableDir() ^ name;
}

GvDynamicLibrary::~GvDynamicLibrary()
{
  // BeforeUnload is not called here; whoever relies on it must call UnloadDll before the object is
  // destroyed.
  if (m_Module)
    ::dlclose(m_Module);
}

bool GvDynamicLibrary::LoadDll(const std::string& name, std::string& errorText)
{
  if (m_Module)
  {
    BeforeUnload();
    m_FileName.clear();
    ::dlclose(m_Module);
    m_Module = nullptr;
  }

  const std::string path = LibraryPath(name);
  // Asks for at least one character before ".so", in any case. The former module is already gone
  // when a name is refused here.
  if (path.size() < 4 || strcasecmp(path.c_str() + path.size() - 3, ".so") != 0)
    return Error("Invalid dll file name '" + name + "'", std::string(), std::string(), MB_OK | MB_ICONERROR);

  m_Module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_Module)
  {
    const char* reason = ::dlerror();
    return Error("Unable to load library file '" + path + "'", std::string(), reason ? reason : "",
                 MB_OK | MB_ICONERROR);
  }
  m_FileName = path;
  return AfterLoad(m_Module, errorText);
}

bool GvDynamicLibrary::UnloadDll()
{
  if (!m_Module)
    return true;
  BeforeUnload();
  m_FileName.clear();
  const bool freed = ::dlclose(m_Module) == 0;
  m_Module = nullptr;
  return freed;
}

} // namespace ArdentaLib
