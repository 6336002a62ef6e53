#include "platform/processhooks.h"

namespace ArdentaLib
{

// Each hook is made once and never freed: a library torn down at exit after
// this one may still install or read it.

ProcessHook<std::function<void(const std::string&)>>& MessageReporterHook()
{
  static auto* hook = new ProcessHook<std::function<void(const std::string&)>>();
  return *hook;
}

ProcessHook<const ResourceModule*>& ResourceModuleHook()
{
  static auto* hook = new ProcessHook<const ResourceModule*>();
  return *hook;
}

ProcessHook<std::function<void(const std::string&)>>& DebugOutputHook()
{
  static auto* hook = new ProcessHook<std::function<void(const std::string&)>>();
  return *hook;
}

ProcessHook<std::function<void(std::chrono::milliseconds)>>& FileOpenWaitHook()
{
  static auto* hook = new ProcessHook<std::function<void(std::chrono::milliseconds)>>();
  return *hook;
}

ProcessHook<MessageService*>& MessageServiceHook()
{
  static auto* hook = new ProcessHook<MessageService*>();
  return *hook;
}

ProcessHook<FolderChooser*>& FolderChooserHook()
{
  static auto* hook = new ProcessHook<FolderChooser*>();
  return *hook;
}

ProcessHook<FileChooser*>& FileChooserHook()
{
  static auto* hook = new ProcessHook<FileChooser*>();
  return *hook;
}

ProcessHook<bool (*)()>& UiThreadTestHook()
{
  static auto* hook = new ProcessHook<bool (*)()>();
  return *hook;
}

namespace
{
// Every hook is made while the library loads, before any thread starts: a
// first use inside a new handler, with memory exhausted, must not allocate.
const bool g_HooksMade = (MessageReporterHook(), ResourceModuleHook(), DebugOutputHook(), FileOpenWaitHook(),
                          MessageServiceHook(), FolderChooserHook(), FileChooserHook(), UiThreadTestHook(), true);
} // namespace

} // namespace ArdentaLib
