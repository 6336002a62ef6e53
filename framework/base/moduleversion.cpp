/*
 * Copies the version record out of a module that is already loaded, or asks a library for its
 * version through its exported function. For a record, GetFileVersionInfoA finds the module,
 * OwnRecord looks up the symbol and checks where it was found, and the fields and texts are copied
 * into the object, where GetValue searches them.
 */
#include "framework/base/moduleversion.h"

#include "framework/base/dynamiclibrary.h"

#include <cstring>

#include <dlfcn.h>
#include <link.h>

namespace ArdentaLib
{

namespace
{
// The record defined in the module itself: dlsym on a handle also searches
// the module's dependencies, which carry records of their own.
const ArdentaVersionRecord* OwnRecord(void* module)
{
  link_map* moduleMap = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &moduleMap) != 0 || !moduleMap)
    return nullptr;
  void* symbol = ::dlsym(module, ARDENTA_VERSION_RECORD_SYMBOL);
  if (!symbol)
    return nullptr;
  Dl_info info;
  link_map* symbolMap = nullptr;
  // The link_map of the object holding the symbol must be that of the module itself. They differ
  // when dlsym found the record in a dependency, and the module then counts as having none.
  if (!::dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) || symbolMap != moduleMap)
    return nullptr;
  return static_cast<const ArdentaVersionRecord*>(symbol);
}
} // namespace

CModuleVersion::CModuleVersion() : ArdentaFixedFileInfo() {}

int CModuleVersion::GetFileVersionInfoA(const char* moduleName)
{
  static_cast<ArdentaFixedFileInfo&>(*this) = ArdentaFixedFileInfo();
  m_CodePage = 1252;

  // Only a module that is loaded already: RTLD_NOLOAD loads nothing.
  void* module = ::dlopen(moduleName, RTLD_LAZY | RTLD_NOLOAD);
  if (!module)
    return 0;
  const ArdentaVersionRecord* record = OwnRecord(module);
  ::dlclose(module);
  if (!record)
    return 0;

  m_HasData = true;
  m_Texts.clear();
  // Entries without a name or a value are skipped, as a std::string cannot be made from null. The
  // strings are copies and do not point into the module.
  for (unsigned i = 0; i < record->textCount; ++i)
    if (record->texts[i].name && record->texts[i].value)
      m_Texts.emplace_back(record->texts[i].name, record->texts[i].value);
  // Assigning through the base replaces just the fixed fields, among them dwSignature, which
  // decides the result below.
  static_cast<ArdentaFixedFileInfo&>(*this) = record->fixed;
  m_Language = record->language;
  m_CodePage = record->codePage;
  return dwSignature == ARDENTA_VERSION_SIGNATURE;
}

std::string CModuleVersion::GetValue(const std::string& name) const
{
  if (!m_HasData)
    return std::string();
  for (const auto& text : m_Texts)
    if (text.first == name)
      return text.second;
  return std::string();
}

int CModuleVersion::DllGetVersion(const std::string& libraryFile, DLLVERSIONINFO& info)
{
  void* module = ::dlopen(LibraryPath(libraryFile).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
    return 0;
  auto entry = reinterpret_cast<DllGetVersionEntry>(::dlsym(module, "DllGetVersion"));
  if (!entry)
    return 0;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  return entry(&info) >= 0;
}

} // namespace ArdentaLib
