#pragma once
// Loaded language resource libraries (resourcelibrary.h) and the current
// resource module: the library that windows, menus, dialogs and bitmaps of
// the user interface take their resources from. Switching it is how a part
// of the program (the layer viewer) shows its own texts; see
// GvResourceManager for the nested switch.

#include "framework/base/resourcelibrary.h"

#include <string>
#include <unordered_map>

namespace ArdentaLib
{

class ResourceModule
{
public:
  // Loads the resource library at path (a full path: nothing is searched).
  // Answers null and sets error when the file cannot be loaded or is not one
  // of our resource libraries. A library stays loaded for the life of the
  // process; loading the same file again answers the same module.
  static const ResourceModule* Load(const std::string& path, std::string& error);

  const std::string& GetPath() const { return m_Path; }

  // The text with that number; null when the library has none.
  const char* FindString(unsigned id) const;
  // The cursor with that number; null when the library has none.
  const ArdentaCursorResource* FindCursor(unsigned id) const;
  // Any other exported table, by symbol name; null when missing.
  const void* FindSymbol(const char* name) const;

private:
  ResourceModule(void* handle, std::string path);

  void* m_Handle;
  std::string m_Path;
  std::unordered_map<unsigned, const char*> m_Strings;
  std::unordered_map<unsigned, const ArdentaCursorResource*> m_Cursors;
};

// A module as the current resource module; null stands for the program
// itself, which has no resource tables of its own.
using ResourceHandle = const ResourceModule*;

ResourceHandle GetResourceHandle();
void SetResourceHandle(ResourceHandle module);

// The text with that number in module; empty for a null module or a missing
// number.
std::string LoadResourceString(ResourceHandle module, unsigned id);

} // namespace ArdentaLib
