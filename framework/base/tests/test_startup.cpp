/*
 * Checks what the library sets up when it is loaded and how it behaves when memory runs out. Most
 * tests ask for an impossible block, which makes operator new call the handler in force, and then
 * look at the exception, the message box or the exit code. Handler, message service, UI thread
 * test and debug sink are process-wide, so each test puts back what it changes. Cases that end a
 * process, or need one without the library, run in a child process.
 */
#include "framework/base/debugoutput.h"
#include "framework/base/newhandler.h"
#include "framework/base/paths.h"
#include "framework/base/startup.h"
#include "framework/base/textconstants.h"
#include "platform/messageservice.h"

#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "testsupport/sanitizers.h"

using namespace ArdentaLib;

namespace
{
// More than any process can have: the allocation fails at once.
constexpr size_t kTooMuch = size_t(1) << 62;

// Asks for kTooMuch bytes; answers whether std::bad_alloc came out.
bool AllocationFails()
{
  try
  {
    // The volatile pointer makes the result count as used, so the compiler cannot leave out the
    // allocation.
    void* volatile block = ::operator new(kTooMuch);
    ::operator delete(block);
    return false;
  }
  catch (const std::bad_alloc&)
  {
    return true;
  }
}

// Under AddressSanitizer a failed allocation ends the program.
const char* const kNoNewHandler = "its operator new never calls the new handler";

const char* const kOutOfMemory = "Out of memory.\nPlease, close some applications and try again.";
} // namespace

TEST(LibraryStartup, LoadStateAndConstants)
{
  EXPECT_NE(g_ArdentaLibInstanceHandle, nullptr);
  EXPECT_EQ(NODATA, "NODATA");
  EXPECT_EQ(NOLEGEND, "NOLEGEND");
  const std::string line = LibraryLoadLine();
  // Finding the text at position 0 means that the line starts with it; the flags behind it depend
  // on the build.
  EXPECT_EQ(line.rfind("libArdentaLib.so was compiled with the preprocessor definitions (flags): ", 0), 0u) << line;
  EXPECT_EQ(line.back(), '\n');
}

TEST(LibraryStartup, DebugOutputGoesToTheInstalledSink)
{
  std::string received;
  SetDebugOutputSink([&received](const std::string& text) { received += text; });
  OutputDebugText("one ");
  OutputDebugText("two");
  // The sink refers to a local string, so it has to be taken out before the test returns.
  SetDebugOutputSink({});
  EXPECT_EQ(received, "one two");
}

TEST(NewHandler, LibraryHandlerIsInForceAndInstallersNest)
{
  EXPECT_TRUE(CNewHandlerInstaller::IsSomethingInstalled());
  // No installer is alive in this test yet, so this handler comes from loading the library.
  EXPECT_EQ(std::get_new_handler(), &ArdentaVerboseNewHandler);
  {
    CNewHandlerInstaller outer(AnsiCPPNewHandler);
    EXPECT_EQ(std::get_new_handler(), &AnsiCPPNewHandler);
    {
      CNewHandlerInstaller inner(VCNewHandler);
      EXPECT_EQ(std::get_new_handler(), &VCNewHandler);
    }
    // Each destructor puts back the handler its constructor found, so leaving the inner scope
    // brings back the outer handler and not the library's.
    EXPECT_EQ(std::get_new_handler(), &AnsiCPPNewHandler);
  }
  EXPECT_EQ(std::get_new_handler(), &ArdentaVerboseNewHandler);
  EXPECT_TRUE(CNewHandlerInstaller::IsSomethingInstalled());
}

TEST(NewHandler, HandlersFailWithTheTextBadAllocation)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER(kNoNewHandler);
  RecordingMessageService recording;
  ScopedMessageService scope(recording);
  for (std::new_handler handler : {&VCNewHandler, &AnsiCPPNewHandler, &ArdentaVerboseNewHandler})
  {
    CNewHandlerInstaller installer(handler);
    try
    {
      void* volatile block = ::operator new(kTooMuch);
      ::operator delete(block);
      ADD_FAILURE() << "the allocation succeeded";
    }
    catch (const std::bad_alloc& failure)
    {
      // The standard library's own exception gives another text on this platform, so this one
      // shows that the handler threw.
      EXPECT_STREQ(failure.what(), "bad allocation");
    }
  }
}

TEST(NewHandler, OutOfMemoryBoxOnlyOnTheUiThread)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER(kNoNewHandler);
  // Takes the box that the verbose handler shows, so that the test can read it.
  RecordingMessageService recording;
  ScopedMessageService scope(recording);

  // By default the thread of the test counts as the UI thread, so this failure shows a box.
  EXPECT_TRUE(AllocationFails());
  ASSERT_EQ(recording.Count(), 1u);
  EXPECT_EQ(recording.Last().text, kOutOfMemory);
  EXPECT_EQ(recording.Last().caption, "Ardenta");
  EXPECT_EQ(recording.Last().flags, unsigned(MB_OK | MB_ICONERROR));

  bool workerFailed = false;
  // The exception must be caught on the worker itself, since one that leaves a thread function
  // ends the process. The flag is read after join.
  std::thread worker([&workerFailed]() { workerFailed = AllocationFails(); });
  worker.join();
  EXPECT_TRUE(workerFailed);
  EXPECT_EQ(recording.Count(), 1u) << "a worker gets no box";

  // Now even the main thread is not taken for the UI thread. The count stays at 1, and the former
  // test is put back at the end.
  const UiThreadTest previous = SetUiThreadTest([]() { return false; });
  EXPECT_TRUE(AllocationFails());
  EXPECT_EQ(recording.Count(), 1u) << "the program's test decides";
  SetUiThreadTest(previous);
}

TEST(NewHandler, FailureWhileShowingTheBoxDoesNotRecurse)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER(kNoNewHandler);
  // A message service that itself runs out of memory.
  class Starving : public MessageService
  {
  public:
    int shown = 0;
    int Show(const std::string&, const std::string&, unsigned) override
    {
      ++shown;
      // This allocation calls the handler again while its box is still being shown. The handler
      // must then throw without a second box, or Show would be entered over and over; the
      // exception leaves Show before the return.
      void* volatile block = ::operator new(kTooMuch);
      ::operator delete(block);
      return IDOK;
    }
  } starving;
  ScopedMessageService scope(starving);
  EXPECT_TRUE(AllocationFails());
  EXPECT_EQ(starving.shown, 1);
}

TEST(NewHandler, CheckMemoryAvailable)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER(kNoNewHandler);
  {
    // The scope ends before the exit test below, which needs the box on standard error and not in
    // a recording.
    RecordingMessageService recording;
    ScopedMessageService scope(recording);
    // 1 << 20 bytes, one mebibyte, can be had, so there is no box, and the library's handler is in
    // force again afterwards.
    CheckMemoryAvailable(1 << 20, "small run");
    EXPECT_EQ(recording.Count(), 0u);
    EXPECT_EQ(std::get_new_handler(), &ArdentaVerboseNewHandler);
  }
  // Without a service the box goes to standard error.
  EXPECT_EXIT(CheckMemoryAvailable(kTooMuch, "big run"), testing::ExitedWithCode(1),
              "Not enough memory to run 'big run'.\nPlease, try again with a less memory demanding simulation.");
}

TEST(NewHandler, VerboseHandlerWithExitEndsTheProcess)
{
  TULMOR_SKIP_UNDER_ADDRESS_SANITIZER(kNoNewHandler);
  // The statement runs in a child process, so neither the changed handler nor the exit reaches the
  // other tests.
  EXPECT_EXIT(
    {
      std::set_new_handler(ArdentaVerboseNewHandlerWithExit);
      AllocationFails();
    },
    testing::ExitedWithCode(1), "Out of memory.\nPlease, close some applications, restart and try again.");
}

TEST(LibraryStartup, LoadingAndUnloadingRestoresTheHandler)
{
  // A process of its own that has not loaded the library yet.
  const std::string probe = StdAppExecutableDir() + "ardenta_load_probe";
  // The name is appended directly, so the directory has to end with a separator.
  const std::string library = StdAppExecutableDir() + "libArdentaLib.so";
  // The argument array must end with a null pointer. The probe gets the library's path as its
  // first argument; the casts are needed because the array's type is not const.
  std::vector<char*> argv{const_cast<char*>(probe.c_str()), const_cast<char*>(library.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself, with 0 for success.
  ASSERT_EQ(posix_spawn(&child, probe.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only if the child ended normally and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not loaded, 2: no handler of its own, 3: not restored, 4: no load line";
}
