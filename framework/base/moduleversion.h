#pragma once
// Reading the version record of a loaded library of ours (or of the
// program), and asking a library for its version through its exported
// "DllGetVersion".

#include "framework/base/moduleversionrecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ArdentaLib
{

// What DllGetVersion fills; cbSize must be 20 on the way in.
struct DLLVERSIONINFO
{
  uint32_t cbSize;
  uint32_t dwMajorVersion;
  uint32_t dwMinorVersion;
  uint32_t dwBuildNumber;
  uint32_t dwPlatformID;
};

// The entry point a library exports as "DllGetVersion"; 0 or more: success.
using DllGetVersionEntry = int32_t (*)(DLLVERSIONINFO*);

class CModuleVersion : public ArdentaFixedFileInfo
{
public:
  CModuleVersion();
  virtual ~CModuleVersion() = default;

  // Reads the record of the already loaded module of that name (a file
  // name such as "libArdentaLib.so" or a path; null: the program). 0 when the
  // module is not loaded or has no record of its own; otherwise whether the
  // record's signature is valid. The record is cleared first and the code
  // page set to 1252.
  int GetFileVersionInfoA(const char* moduleName);

  // The named text of the record read last; empty when none was read or the
  // record has no such text.
  std::string GetValue(const std::string& name) const;

  uint16_t GetLanguage() const { return m_Language; }
  uint16_t GetCodePage() const { return m_CodePage; }

  // Loads the library (a bare name: from the program's folder), calls its
  // "DllGetVersion" with info cleared and cbSize set to 20. True when the
  // call succeeds; false when the library or the entry point is missing.
  // The library stays loaded.
  static int DllGetVersion(const std::string& libraryFile, DLLVERSIONINFO& info);

private:
  bool m_HasData = false;
  uint16_t m_Language = 0;
  uint16_t m_CodePage = 1252;
  std::vector<std::pair<std::string, std::string>> m_Texts;
};

} // namespace ArdentaLib
