#include "algorithms/resourcetext.h"

#include <mutex>

#include "framework/errorreporting.h"
#include "platform/messageservice.h"

namespace
{

std::mutex& LookupMutex()
{
  static std::mutex mutex;
  return mutex;
}

ResourceStringLookup& Lookup()
{
  static ResourceStringLookup lookup;
  return lookup;
}

std::string BuiltInText(unsigned id)
{
  switch (id)
  {
    case kCannotReadFileMessageId:
      return "Cannot open or read the file:\n%s";
    default:
      return {};
  }
}

} // namespace

void SetResourceStringLookup(ResourceStringLookup lookup)
{
  std::lock_guard<std::mutex> lock(LookupMutex());
  Lookup() = std::move(lookup);
}

std::string GetResourceString(unsigned id)
{
  ResourceStringLookup lookup;
  {
    std::lock_guard<std::mutex> lock(LookupMutex());
    lookup = Lookup();
  }
  if (lookup)
  {
    std::string text = lookup(id);
    if (!text.empty())
      return text;
  }
  return BuiltInText(id);
}

std::string FormatResourceString(const std::string& format, const std::string& insert)
{
  const std::string::size_type at = format.find("%s");
  if (at == std::string::npos)
    return format;
  return format.substr(0, at) + insert + format.substr(at + 2);
}

void ShowResourceMessage(const std::string& path)
{
  ArdentaLib::ShowMessage(FormatResourceString(GetResourceString(kCannotReadFileMessageId), path),
                          ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK);
}
