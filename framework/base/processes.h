#pragma once
// Starting programs and waiting for them, and registering a library. No
// command ever goes through a shell: a command line is split into its
// arguments here, and a program named without a folder is looked for in the
// folders of PATH that have a root (never the current folder).

#include <string>
#include <vector>

namespace ArdentaLib
{

// Starts arguments[0] with the arguments and waits for it. Answers its exit
// code (128 + the signal when a signal ended it), or -1 with a warning box
// (caption caption) when it could not be started or waited for.
int ExecAndWait(const std::vector<std::string>& arguments, const std::string& caption = "WinExecAndWait");

// The arguments of a command line: separated by blanks and tabs; double
// quotes group (and are removed); \" is a quote inside an argument.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// ExecAndWait of SplitCommandLine(command). The boxes show "Cannot
// execute:\n\n<command>" and "Wait for single object failed <command>".
// show is accepted for callers that pass a window state; there is no window
// to show here.
int WinExecAndWait(const std::string& command, int show = 1);

// Runs a script file and waits: the file itself when it is executable, else
// /bin/sh with the file as its one argument. Surrounding double quotes of the
// name are removed.
int ExecBatchFile(const std::string& file);

// Loads the library (a bare name: from the program's folder), calls its
// exported "DllRegisterServer" (int32_t, 0 for success) and frees it. Every
// failure shows a box with the caption "ARDENTA RegSvr32" and answers false.
bool CallDllRegisterServer(const std::string& library);

} // namespace ArdentaLib
