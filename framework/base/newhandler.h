#pragma once
// What happens when memory runs out: the handlers that operator new calls
// when an allocation fails, and a scoped installer for them. While the
// library is loaded its own installer keeps ArdentaVerboseNewHandler in
// force (unless a handler was installed through CNewHandlerInstaller
// before): the user sees an out-of-memory box, then std::bad_alloc is thrown.
//
// The boxes are shown only on the UI thread (IsUiThread()); elsewhere the
// handlers fail without a box, since a worker must not wait on the UI while
// memory is short.

#include <atomic>
#include <cstddef>
#include <new>
#include <string>

namespace ArdentaLib
{

// Saves the process's new handler and installs another; the destructor puts
// the saved one back. Installers must be created and destroyed in nested
// order on one thread.
class CNewHandlerInstaller
{
public:
  explicit CNewHandlerInstaller(std::new_handler handler);
  ~CNewHandlerInstaller();
  CNewHandlerInstaller(const CNewHandlerInstaller&) = default;
  CNewHandlerInstaller& operator=(const CNewHandlerInstaller&) = default;

  // True once any installer was constructed (never reset).
  static bool IsSomethingInstalled();

private:
  std::new_handler m_PreviousHandler;
  static std::atomic<bool> m_SomethingInstalled;
};

// The std::bad_alloc that the handlers throw; its text is "bad allocation",
// as users and logs of this system know it.
class BadAllocation : public std::bad_alloc
{
public:
  const char* what() const noexcept override;
};

// The allocation fails with BadAllocation, no box.
void VCNewHandler();
// Throws BadAllocation.
void AnsiCPPNewHandler();
// On the UI thread shows "Out of memory.\nPlease, close some applications and
// try again." (caption "Ardenta", error icon, OK); then throws BadAllocation.
// A failure while the box is being shown fails at once, without a second box.
void ArdentaVerboseNewHandler();
// As above with "Out of memory.\nPlease, close some applications, restart and
// try again.", then ends the process with exit code 1.
void ArdentaVerboseNewHandlerWithExit();

// Tests whether size bytes can be allocated before a demanding computation;
// when not, tells the user that what cannot run and ends the process with
// exit code 1. Note that the system may grant address space that it cannot
// back later, so a success is no guarantee.
void CheckMemoryAvailable(size_t size, const std::string& what);

// Whether the calling thread is the UI thread. Without a test set by the
// program, the UI thread is the one that loaded the library.
bool IsUiThread();
using UiThreadTest = bool (*)();
// Sets the test (null: back to the default); answers the previous one.
UiThreadTest SetUiThreadTest(UiThreadTest test);

} // namespace ArdentaLib
