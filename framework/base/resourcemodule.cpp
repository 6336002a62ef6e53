/*
 * Loads resource libraries through the dynamic loader and indexes their exported tables by number,
 * so that later lookups are plain map searches. Load checks the format number before it builds a
 * module and keeps one module per library handle under a lock. The maps hold pointers into the
 * library's own data, which is why a registered library is never closed. The current resource
 * module is kept in a process hook, apart from the loaded modules.
 */
#include "framework/base/resourcemodule.h"

#include <dlfcn.h>

#include "platform/processhooks.h"

#include <map>
#include <mutex>

namespace ArdentaLib
{

namespace
{
// Every module ever loaded, by library handle. Modules are never freed:
// texts handed out keep pointing into their libraries.
std::mutex g_LoadMutex;
std::map<void*, const ResourceModule*>& LoadedModules()
{
  // Allocated and never deleted, so the map is still there for code that runs during static
  // destruction.
  static auto* modules = new std::map<void*, const ResourceModule*>;
  return *modules;
}

std::string LastLoaderError()
{
  const char* text = dlerror();
  return text ? text : "unknown error";
}
} // namespace

ResourceModule::ResourceModule(void* handle, std::string path) : m_Handle(handle), m_Path(std::move(path))
{
  // FindSymbol needs m_Handle, which is already set here. emplace keeps the first entry when a
  // number occurs twice, and an entry with null text counts as missing.
  if (const auto* strings = static_cast<const ArdentaStringTable*>(FindSymbol(ARDENTA_STRING_TABLE_SYMBOL)))
    for (unsigned i = 0; i < strings->count; ++i)
      if (strings->entries[i].text)
        m_Strings.emplace(strings->entries[i].id, strings->entries[i].text);
  if (const auto* cursors = static_cast<const ArdentaCursorTable*>(FindSymbol(ARDENTA_CURSOR_TABLE_SYMBOL)))
    for (unsigned i = 0; i < cursors->count; ++i)
      m_Cursors.emplace(cursors->entries[i].id, &cursors->entries[i]);
}

const ResourceModule* ResourceModule::Load(const std::string& path, std::string& error)
{
  std::lock_guard<std::mutex> lock(g_LoadMutex);
  // RTLD_LOCAL: the tables of two languages have the same symbol names.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
  {
    error = LastLoaderError();
    return nullptr;
  }
  // dlopen answers the same handle for a library that is already open, so the handle identifies it
  // even under another path; the module keeps the path of its first load.
  auto found = LoadedModules().find(handle);
  if (found != LoadedModules().end())
  {
    dlclose(handle); // the extra reference of this call
    return found->second;
  }
  const auto* format = static_cast<const unsigned*>(dlsym(handle, ARDENTA_RESOURCE_FORMAT_SYMBOL));
  if (!format || *format != ARDENTA_RESOURCE_FORMAT)
  {
    // The message reads *format, which lies inside the library, so it must be built before
    // dlclose.
    error = format ? "unsupported resource format " + std::to_string(*format) : "not a resource library";
    dlclose(handle);
    return nullptr;
  }
  const ResourceModule* module = new ResourceModule(handle, path);
  LoadedModules().emplace(handle, module);
  return module;
}

const char* ResourceModule::FindString(unsigned id) const
{
  auto found = m_Strings.find(id);
  return found == m_Strings.end() ? nullptr : found->second;
}

const ArdentaCursorResource* ResourceModule::FindCursor(unsigned id) const
{
  auto found = m_Cursors.find(id);
  return found == m_Cursors.end() ? nullptr : found->second;
}

const void* ResourceModule::FindSymbol(const char* name) const
{
  return dlsym(m_Handle, name);
}

ResourceHandle GetResourceHandle()
{
  return ResourceModuleHook().Get();
}

void SetResourceHandle(ResourceHandle module)
{
  ResourceModuleHook().Exchange(module);
}

std::string LoadResourceString(ResourceHandle module, unsigned id)
{
  const char* text = module ? module->FindString(id) : nullptr;
  return text ? text : std::string();
}

} // namespace ArdentaLib
