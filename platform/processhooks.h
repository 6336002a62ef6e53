#pragma once
// Every process-wide value of the system, listed in one place.
//
// The hooks below are what the program plugs in and the libraries call: each
// lives here, in this one shared library, so the program and every library
// see the same value however they are linked. Each library's own set and get
// functions (named with each hook) are the interface; this header is the
// list and the storage.
//
// The other process-wide values, each kept in the one shared library named:
//   - the study area and the project path (QuaskoAlgorithms, algorithms/studyarea.h), written while a project
//     is opened;
//   - the model core's file message text (QuaskoCore, modelcore/messagereporter.h);
//   - the application caption and the help file path (ArdentaLib, framework/base/errorreporting.h and paths.h);
//   - the loaded language libraries (ArdentaLib, framework/base/resourcemodule.h) and the user-interface language
//     index (ArdentaLib, framework/base/resourcetext.h);
//   - the floating-point error count and its box switch (ArdentaLib, framework/base/floatingpointflags.h);
//   - the random seed (ArdentaLib, framework/services/random.h);
//   - the time display mode (ArdentaLib, framework/services/timeutil.h);
//   - the host's main window of the host-window messages (ArdentaLibUI, framework/ui/ardentamessages.h);
//   - the process's new handler, kept by the C++ run time (std::set_new_handler) and set by ArdentaLib while
//     it is loaded (framework/base/newhandler.h, startup.h).
//
// @warning No wxWidgets and no library of ours above the platform layer here:
// every library links this one.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace ArdentaLib
{

class FileChooser;
class FolderChooser;
class MessageService;
class ResourceModule;

// One process-wide value that can be replaced: a function object, or a
// pointer to an object its installer keeps alive. Reading copies the value
// under the hook's lock, so a reader keeps a valid copy while another
// thread installs a new one, and calls it outside the lock (a reporter may
// wait for the user). An empty value stands for the library's default.
template <class T>
class ProcessHook
{
public:
  T Get() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Value;
  }

  // Installs the value and answers the one it replaces.
  T Exchange(T value)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::swap(m_Value, value);
    return value;
  }

private:
  mutable std::mutex m_Mutex;
  T m_Value{};
};

// The eight hooks. None is ever destroyed, so a library that is unloaded or
// torn down at exit can still read them.

// The model core's reporter (quasko::SetMessageReporter); empty: standard
// error.
ProcessHook<std::function<void(const std::string&)>>& MessageReporterHook();
// The current resource module, whose texts the program shows
// (ArdentaLib::SetResourceHandle); null: the program itself, without texts.
ProcessHook<const ResourceModule*>& ResourceModuleHook();
// Where debug output goes (ArdentaLib::SetDebugOutputSink); empty: standard
// error when ARDENTA_DEBUG_OUTPUT asks for it.
ProcessHook<std::function<void(const std::string&)>>& DebugOutputHook();
// How opening a file waits between its tries (ArdentaLib::SetFileOpenRetryWait);
// empty: the calling thread sleeps.
ProcessHook<std::function<void(std::chrono::milliseconds)>>& FileOpenWaitHook();
// Where message boxes are shown (ArdentaLib::SetMessageService); null:
// standard error, every box declined.
ProcessHook<MessageService*>& MessageServiceHook();
// Where the user chooses folders (ArdentaLib::SetFolderChooser); null: every
// choice declined.
ProcessHook<FolderChooser*>& FolderChooserHook();
// Where the user chooses files to open or save (ArdentaLib::SetFileChooser);
// null: every choice declined.
ProcessHook<FileChooser*>& FileChooserHook();
// Which thread the new handlers may show their out-of-memory box on
// (ArdentaLib::SetUiThreadTest); null: the thread that loaded the
// framework library.
ProcessHook<bool (*)()>& UiThreadTestHook();

} // namespace ArdentaLib
