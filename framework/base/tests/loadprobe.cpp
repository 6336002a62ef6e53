// Loads and unloads the framework library (argv[1]) in a process that did
// not have it, and checks that its start-up installs its own new handler,
// writes its load line, and that unloading puts the previous handler back.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

#include <dlfcn.h>

namespace
{
void HostHandler()
{
  throw std::bad_alloc();
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
    return 1;
  std::set_new_handler(HostHandler);

  // The load line goes to standard error when asked for: catch it in a pipe.
  setenv("ARDENTA_DEBUG_OUTPUT", "1", 1);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return 1;
  const int savedError = dup(2);
  dup2(pipeEnds[1], 2);
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  dup2(savedError, 2);
  close(pipeEnds[1]);
  char buffer[1024] = {};
  const ssize_t length = read(pipeEnds[0], buffer, sizeof buffer - 1);
  const std::string output(buffer, length > 0 ? static_cast<size_t>(length) : 0);

  if (!module)
  {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  if (std::get_new_handler() == HostHandler)
    return 2;
  if (dlclose(module) != 0 || std::get_new_handler() != HostHandler)
    return 3;
  if (output.find("libArdentaLib.so was compiled with the preprocessor definitions (flags): ") != 0)
    return 4;
  return 0;
}
