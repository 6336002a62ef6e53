/*
 * Holds one process-wide lookup for resource texts and builds the unreadable-file message from it.
 * Setting and fetching the lookup share one mutex, and ShowResourceMessage goes through
 * GetResourceString like any other caller.
 */
#include "algorithms/resourcetext.h"

#include <mutex>

#include "framework/errorreporting.h"
#include "modelcore/messagereporter.h"
#include "platform/messageservice.h"

namespace
{

std::mutex& LookupMutex()
{
  static std::mutex mutex;
  return mutex;
}

// Created at the first call, so it exists even if another file's static initialiser installs a
// lookup.
ResourceStringLookup& Lookup()
{
  static ResourceStringLookup lookup;
  return lookup;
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
    // Only the copy is made under the lock; the lookup runs after it is released, so one that
    // calls back into these functions cannot deadlock.
    std::lock_guard<std::mutex> lock(LookupMutex());
    lookup = Lookup();
  }
  return lookup ? lookup(id) : std::string();
}

std::string FormatResourceString(const std::string& format, const std::string& insert)
{
  const std::string::size_type at = format.find("%s");
  if (at == std::string::npos)
    return format;
  // The 2 is the length of "%s": "Open %s!" with "a%s" gives "Open a%s!".
  return format.substr(0, at) + insert + format.substr(at + 2);
}

void ShowResourceMessage(const std::string& path)
{
  // Until the program gives the language's text, the box says what the model
  // core's readers say of a file they cannot open.
  const std::string format = GetResourceString(kCannotReadFileMessageId);
  ArdentaLib::ShowMessage(format.empty() ? quasko::FormatFileMessage(path) : FormatResourceString(format, path),
                          ArdentaLib::ApplicationCaption(),
                          ArdentaLib::MB_OK);
}
