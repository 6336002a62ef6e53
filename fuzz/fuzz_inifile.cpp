// The INI reader: a text parsed in memory and a file read value by value,
// asked for keys it holds and keys it does not.

#include "fuzzing.h"

#include "platform/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ArdentaLib::IniFile ini = ArdentaLib::IniFile::Parse(text);
  for (const char* section : {"Quasko", "quasko", "", "Other"})
  {
    ini.HasSection(section);
    for (const char* key : {"Key", "key", "", "MajorVersion"})
      ini.Get(section, key, "default");
  }
  const std::string path = fuzzing::InputFile(data, size, "input.ini");
  ArdentaLib::ReadProfileString("Quasko", "Key", "default", path, 16);
  return 0;
}
