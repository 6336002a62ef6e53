/*
 * Sends developers' text to the installed sink, or to standard error when there is none. The two
 * reporting functions differ only in that fallback: ordinary text needs the environment variable,
 * a failed assertion does not. LibraryLoadLine just builds its line and leaves the sending to the
 * caller.
 */
#include "framework/base/debugoutput.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include <dlfcn.h>

#include "platform/processhooks.h"

namespace ArdentaLib
{

namespace
{
bool DefaultOutputWanted()
{
  const char* value = std::getenv("ARDENTA_DEBUG_OUTPUT");
  return value && *value && std::strcmp(value, "0") != 0;
}

// The flags this library was built with that change how it behaves.
const char* const kBuildFlags = ""
#ifdef NDEBUG
                                "NDEBUG "
#endif
#ifdef __linux__
                                "__linux__ "
#endif
#ifdef __x86_64__
                                "__x86_64__ "
#endif
#ifdef __PIC__
                                "__PIC__ "
#endif
#ifdef __OPTIMIZE__
                                "__OPTIMIZE__ "
#endif
#ifdef _GLIBCXX_ASSERTIONS
                                "_GLIBCXX_ASSERTIONS "
#endif
#ifdef __SANITIZE_ADDRESS__
                                "__SANITIZE_ADDRESS__ "
#endif
  ;
} // namespace

void OutputDebugText(const std::string& text)
{
  // Kept in a local, so the sink tested is the one called even if another is installed in between.
  const DebugOutputSink sink = DebugOutputHook().Get();
  if (sink)
    sink(text);
  else if (DefaultOutputWanted())
    std::cerr << text << std::flush;
}

void ReportAssertionFailure(const std::string& source, const std::string& expression)
{
  const std::string text = source + ": Assertion failed: " + expression + "\n";
  const DebugOutputSink sink = DebugOutputHook().Get();
  if (sink)
    sink(text);
  else
    std::cerr << text << std::flush;
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
  return DebugOutputHook().Exchange(std::move(sink));
}

std::string LibraryLoadLine(const void* addressInLibrary)
{
  std::string name = "libArdentaLib.so";
  Dl_info info;
  // Without an address the function passes its own, which makes dladdr find the library that holds
  // this code.
  const void* address = addressInLibrary ? addressInLibrary : reinterpret_cast<const void*>(&LibraryLoadLine);
  if (::dladdr(address, &info) && info.dli_fname)
  {
    name = info.dli_fname;
    // Without a slash, npos + 1 wraps to 0 and the whole name stays.
    name = name.substr(name.find_last_of('/') + 1);
  }
  return name + " was compiled with the preprocessor definitions (flags): " + kBuildFlags + "\n";
}

} // namespace ArdentaLib
