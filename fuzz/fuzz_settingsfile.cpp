// Project settings files: the version keys and every typed getter, required
// (their failure is a FormatException) and with defaults.

#include "fuzzing.h"

#include "platform/exception.h"
#include "project/settingsfile.h"

namespace
{
// A required getter; the exception it throws is its documented failure.
template <class Get>
void Required(Get get)
{
  try
  {
    get();
  }
  catch (const ArdentaLib::FormatException&)
  {
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = fuzzing::InputFile(data, size, "input.qsk");
  std::string major;
  int minor = 0;
  ReadSettingsVersion(path, major, minor);

  const QuaskoSettingsFile settings(path);
  for (const char* key : {"Key", "Path", "Number", "Flag"})
  {
    Required([&] { settings.GetPath(key); });
    Required([&] { settings.GetBool(key); });
    Required([&] { settings.GetInt(key); });
    Required([&] { settings.GetUnsigned(key); });
    Required([&] { settings.GetDouble(key); });
    Required([&] { settings.GetString(key); });
    settings.GetPathOr(key);
    settings.GetBoolOr(key, false);
    settings.GetIntOr(key, 0);
    settings.GetUnsignedOr(key, 0);
    settings.GetDoubleOr(key, 0.0);
    settings.GetStringOr(key, "");
    std::string resolved;
    ReadSettingsPath(resolved, settings, path, key);
  }
  return 0;
}
