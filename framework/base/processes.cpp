/*
 * Starts programs and waits for them to end, and runs the registration entry of a shared library
 * inside this process. The three launching functions bring their input into an argument list and
 * pass it to RunAndReport, which shows a box when Run cannot start the program or wait for it. Run
 * spawns the program directly, so the calling thread blocks until the child ends. A nonzero exit
 * code is handed to the caller without a box.
 */
#include "framework/base/processes.h"

#include "framework/base/dynamiclibrary.h"
#include "framework/base/errorreporting.h"
#include "framework/base/stringutil.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ArdentaLib
{

namespace
{
const char* const kRegisterCaption = "ARDENTA RegSvr32";

bool IsExecutableFile(const std::string& path)
{
  struct stat status;
  // Folders can pass the access test too, so a regular file is asked for first.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program to start: a name with a folder as it is; a bare name from the
// first folder of PATH that has a root and holds it.
std::string FindProgram(const std::string& name)
{
  if (name.find('/') != std::string::npos)
    return name;
  const char* path = std::getenv("PATH");
  for (const std::string& folder : SplitString(path ? path : "/usr/local/bin:/usr/bin:/bin", ":"))
  {
    // Skips relative entries of PATH, and empty ones, whose folder[0] reads as the null character;
    // the current folder is therefore not searched through them.
    if (folder[0] != '/')
      continue;
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate))
      return candidate;
  }
  return std::string();
}

// Starts and waits; answers the exit code or -1, with the failing step's
// text in failure.
int Run(const std::vector<std::string>& arguments, std::string& failure)
{
  const std::string program = arguments.empty() ? std::string() : FindProgram(arguments[0]);
  if (program.empty())
  {
    failure = "start";
    return -1;
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, which must stay unchanged until the program
  // is spawned.
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int started = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (started != 0)
  {
    // posix_spawn returns its error instead of setting errno.
    errno = started;
    failure = "start";
    return -1;
  }
  int status = 0;
  pid_t waited;
  // A signal can interrupt the wait while the child still runs, so the wait is repeated.
  do
    waited = ::waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != child)
  {
    failure = "wait";
    return -1;
  }
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  // Follows the shells' convention: a child ended by signal 9 gives 137.
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}
int RunAndReport(const std::vector<std::string>& arguments, const std::string& command, const std::string& caption)
{
  std::string failure;
  const int code = Run(arguments, failure);
  if (code >= 0 || failure.empty())
    return code;
  ShowMessage(failure == "start" ? "Cannot execute:\n\n" + command : "Wait for single object failed " + command,
              caption, MB_OK | MB_ICONWARNING);
  return -1;
}
} // namespace

// Splits at blanks and tabs outside quotes: a "b c" d\"e gives three arguments, a, b c and d"e. An
// unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
  std::vector<std::string> arguments;
  std::string current;
  // inArgument is kept apart from current so that "" yields an empty argument instead of nothing.
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < commandLine.size(); ++i)
  {
    const char c = commandLine[i];
    // A backslash is special only before a quote, so "c:\maps" keeps its own.
    if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"')
    {
      current += '"';
      inArgument = true;
      ++i;
    }
    else if (c == '"')
    {
      quoted = !quoted;
      inArgument = true;
    }
    else if ((c == ' ' || c == '\t') && !quoted)
    {
      if (inArgument)
        arguments.push_back(current);
      current.clear();
      inArgument = false;
    }
    else
    {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument)
    arguments.push_back(current);
  return arguments;
}

int ExecAndWait(const std::vector<std::string>& arguments, const std::string& caption)
{
  // The joined text serves the message only; the program gets the list itself, so blanks inside an
  // argument do no harm.
  std::string command;
  for (const std::string& argument : arguments)
    command += (command.empty() ? "" : " ") + argument;
  return RunAndReport(arguments, command, caption);
}

int WinExecAndWait(const std::string& command, int /*show*/)
{
  // No shell is involved: characters such as '|' and '>' reach the program as plain arguments.
  return RunAndReport(SplitCommandLine(command), command, "WinExecAndWait");
}

int ExecBatchFile(const std::string& file)
{
  std::string path = file;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
    path = path.substr(1, path.size() - 2);
  // A bare name gets "./" because FindProgram would otherwise look for it in PATH.
  if (IsExecutableFile(path))
    return ExecAndWait({path.find('/') == std::string::npos ? "./" + path : path});
  // A file that cannot be executed itself is read by the shell as a script.
  return ExecAndWait({"/bin/sh", path});
}

bool CallDllRegisterServer(const std::string& library)
{
  // RTLD_NOW resolves the functions at once, so an unresolved one fails here and not in the middle
  // of the registration.
  void* module = ::dlopen(LibraryPath(library).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
  {
    // dlerror clears its text when called, so it is read once and kept.
    const char* reason = ::dlerror();
    return FileError(library, kRegisterCaption, reason ? reason : "");
  }
  using RegisterEntry = int32_t (*)();
  auto entry = reinterpret_cast<RegisterEntry>(::dlsym(module, "DllRegisterServer"));
  bool registered = false;
  if (!entry)
    ShowMessage(library + " was loaded, but the DllRegisterServer entry point was not found.", kRegisterCaption,
                MB_OK | MB_ICONWARNING);
  else
  {
    const int32_t result = entry();
    // Any value but 0 counts as failure, positive ones too.
    registered = result == 0;
    if (!registered)
    {
      char codes[64];
      // The cast through uint32_t keeps the hex form to 32 bits: -1 prints as ffffffff even where
      // long has 64 bits.
      std::snprintf(codes, sizeof codes, " %ld\n\t %lx", static_cast<long>(result),
                    static_cast<unsigned long>(static_cast<uint32_t>(result)));
      // The system's texts carry no line end here, unlike the Windows ones.
      ShowMessage("Registrating " + library + " failed.\n" + "Error description:\n\t" + FormatError(library, result) +
                    "\n" + "Error code (decimal and hex):\n\t" + codes,
                  kRegisterCaption, MB_OK | MB_ICONWARNING);
    }
  }
  ::dlclose(module);
  return registered;
}

} // namespace ArdentaLib
