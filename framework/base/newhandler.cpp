#include "framework/base/newhandler.h"

#include "platform/messageservice.h"
#include "platform/processhooks.h"

#include <cstdlib>
#include <thread>

namespace ArdentaLib
{

std::atomic<bool> CNewHandlerInstaller::m_SomethingInstalled{false};

namespace
{

const std::thread::id& LoadingThread()
{
  static const std::thread::id id = std::this_thread::get_id();
  return id;
}

// The library is loaded on the thread that starts the program; note it now.
const bool g_LoadingThreadNoted = (LoadingThread(), true);

thread_local bool t_InHandler = false;

const char* const kCaption = "Ardenta";

// Shows the out-of-memory box when that is possible: on the UI thread, and
// not from an allocation that failed while a box was being shown.
void ShowOutOfMemoryBox(const char* text)
{
  if (t_InHandler || !IsUiThread())
    return;
  t_InHandler = true;
  try
  {
    ShowMessage(text, kCaption, MB_OK | MB_ICONERROR);
  }
  catch (...)
  {
  }
  t_InHandler = false;
}
} // namespace

const char* BadAllocation::what() const noexcept
{
  return "bad allocation";
}

CNewHandlerInstaller::CNewHandlerInstaller(std::new_handler handler) : m_PreviousHandler(std::set_new_handler(handler))
{
  m_SomethingInstalled = true;
}

CNewHandlerInstaller::~CNewHandlerInstaller()
{
  std::set_new_handler(m_PreviousHandler);
}

bool CNewHandlerInstaller::IsSomethingInstalled()
{
  return m_SomethingInstalled;
}

void VCNewHandler()
{
  throw BadAllocation();
}

void AnsiCPPNewHandler()
{
  throw BadAllocation();
}

void ArdentaVerboseNewHandler()
{
  ShowOutOfMemoryBox("Out of memory.\nPlease, close some applications and try again.");
  throw BadAllocation();
}

void ArdentaVerboseNewHandlerWithExit()
{
  ShowOutOfMemoryBox("Out of memory.\nPlease, close some applications, restart and try again.");
  std::exit(1);
}

void CheckMemoryAvailable(size_t size, const std::string& what)
{
  bool available = true;
  {
    CNewHandlerInstaller installer(AnsiCPPNewHandler);
    try
    {
      char* block = new char[size];
      // Keep the compiler from leaving out an allocation nobody uses.
      asm volatile("" : : "r"(block) : "memory");
      delete[] block;
    }
    catch (const std::bad_alloc&)
    {
      available = false;
    }
  }
  if (available)
    return;
  ShowMessage("Not enough memory to run '" + what + "'.\n" +
                "Please, try again with a less memory demanding simulation.",
              kCaption, MB_OK | MB_ICONERROR);
  std::exit(1);
}

bool IsUiThread()
{
  const UiThreadTest test = UiThreadTestHook().Get();
  return test ? test() : std::this_thread::get_id() == LoadingThread();
}

UiThreadTest SetUiThreadTest(UiThreadTest test)
{
  return UiThreadTestHook().Exchange(test);
}

} // namespace ArdentaLib
