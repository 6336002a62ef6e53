/*
 * Translates the thread's raised <cfenv> flags into status bits, separates errors from harmless
 * flags and tells the user where an error was noticed. The handlers differ only in the text they
 * build: each calls TakeFpErrors first and goes on to Report only when the answer is nonzero. The
 * counter and the message box switch are atomics shared by all threads, while the flags belong to
 * the calling thread.
 */
#include "framework/base/floatingpointflags.h"

#include "framework/base/errorreporting.h"

#include <atomic>
#include <cfenv>
#include <string>

namespace ArdentaLib
{

namespace
{
std::atomic<unsigned> g_FpErrorCount{0};
std::atomic<bool> g_FpErrorMsgBox{true};

constexpr unsigned kNotErrors = FP_SW_INEXACT | FP_SW_UNDERFLOW | FP_SW_DENORMAL;

// Reads the flags, clears them when any is raised, and answers the error
// bits when there is an error to report; 0 otherwise.
unsigned TakeFpErrors()
{
  const unsigned status = ReadFpStatus();
  if (status != 0)
    std::feclearexcept(FE_ALL_EXCEPT);
  // An inexact overflow reads as 0x5; masking leaves 0x4, so it counts as one error, and the
  // caller still gets the whole 0x5.
  if ((status & ~kNotErrors) == 0)
    return 0;
  ++g_FpErrorCount;
  return status;
}

void Report(std::string message, unsigned status)
{
  // The switch silences only the box: by now the error has been counted and its flags cleared.
  if (!g_FpErrorMsgBox)
    return;
  message += "\n";
  if (status & FP_SW_OVERFLOW)
    message += "\tOVERFLOW\n";
  if (status & FP_SW_ZERODIVIDE)
    message += "\tZERODIVIDE\n";
  if (status & FP_SW_INVALID)
    message += "\tINVALID\n";
  message += "\nError flags cleared";
  ShowMessage(message, ApplicationCaption(), MB_OK);
}

std::string Text(const char* text)
{
  // A std::string must not be made from a null pointer, so a missing name becomes empty.
  return text ? text : "";
}
} // namespace

unsigned ReadFpStatus()
{
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  unsigned status = 0;
  if (raised & FE_INEXACT)
    status |= FP_SW_INEXACT;
  if (raised & FE_UNDERFLOW)
    status |= FP_SW_UNDERFLOW;
  if (raised & FE_OVERFLOW)
    status |= FP_SW_OVERFLOW;
  if (raised & FE_DIVBYZERO)
    status |= FP_SW_ZERODIVIDE;
  if (raised & FE_INVALID)
    status |= FP_SW_INVALID;
  return status;
}

void ClearFpErrorCount()
{
  g_FpErrorCount = 0;
}

unsigned int GetFpErrorCount()
{
  return g_FpErrorCount;
}

void SetFpErrorMsgBox(bool on)
{
  g_FpErrorMsgBox = on;
}

void HandleFpFlags_NonInlined(const char* file, int line)
{
  if (const unsigned status = TakeFpErrors())
    Report("Floating point errors detected\nFile: " + Text(file) + "\nLine: " + std::to_string(line) + "\n", status);
}

void HandleFpFlags_NonInlined(const char* what, const char* where, const char* file, int line)
{
  if (const unsigned status = TakeFpErrors())
    Report("Floating point errors detected within '" + Text(what) + "' in '" + Text(where) + "',\n\tfile '" +
             Text(file) + "', line " + std::to_string(line) + "\n",
           status);
}

void HandleFpFlags_NonInlined(const char* what, const char* where)
{
  if (const unsigned status = TakeFpErrors())
    Report("Floating point errors detected within '" + Text(what) + "' in '" + Text(where) + "'\n", status);
}

} // namespace ArdentaLib
