#include "framework/base/fileopen.h"

#include "framework/base/errorreporting.h"
#include "framework/base/stdiofile.h"
#include "platform/processhooks.h"

#include <cerrno>
#include <sys/stat.h>
#include <thread>

namespace ArdentaLib
{

namespace
{
constexpr int kTries = 3;
constexpr std::chrono::milliseconds kRetryDelay(100);

void Wait()
{
  const RetryWait wait = FileOpenWaitHook().Get();
  const int error = errno; // the caller reports the error of the last try
  if (wait)
    wait(kRetryDelay);
  else
    std::this_thread::sleep_for(kRetryDelay);
  errno = error;
}

// A folder opens for reading on this system, but no read of it succeeds:
// the open of a file refuses it (errno EISDIR).
bool IsFolder(const std::string& path)
{
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return false;
  errno = EISDIR;
  return true;
}

// Runs tryOpen up to three times, 100 ms apart (and once more after the
// third failure when waitAfterLast), then asks the user or throws as wished.
template <typename TryOpen>
bool OpenWithRetry(bool askRetry, bool throwOnFailure, const std::string& path, bool waitAfterLast, TryOpen tryOpen)
{
  for (;;)
  {
    for (int attempt = 1; attempt <= kTries; ++attempt)
    {
      if (tryOpen())
        return true;
      if (attempt < kTries || waitAfterLast)
        Wait();
    }
    if (!(askRetry && NoSuchFileWithRetry(path)))
      break;
  }
  if (throwOnFailure)
    ThrowNoSuchFileException(path);
  return false;
}
} // namespace

RetryWait SetFileOpenRetryWait(RetryWait wait)
{
  return FileOpenWaitHook().Exchange(std::move(wait));
}

bool FileOpenWithRetry(bool askRetry, bool throwOnFailure, std::ofstream& stream, const std::string& path,
                       std::ios::openmode mode)
{
  return OpenWithRetry(askRetry, throwOnFailure, path, false, [&]() {
    stream.clear();
    stream.open(path, mode | std::ios::out);
    return stream.good() && stream.is_open();
  });
}

bool FileOpenWithRetry(bool askRetry, bool throwOnFailure, std::ifstream& stream, const std::string& path,
                       std::ios::openmode mode)
{
  return OpenWithRetry(askRetry, throwOnFailure, path, false, [&]() {
    stream.clear();
    if (IsFolder(path))
      return false;
    stream.open(path, mode | std::ios::in);
    return stream.good() && stream.is_open();
  });
}

bool FileOpenWithRetry(bool askRetry, bool throwOnFailure, CFile& file, const std::string& path, unsigned flags)
{
  return OpenWithRetry(askRetry, throwOnFailure, path, true, [&]() { return file.Open(path, flags); });
}

FILE* FileOpenWithRetry(bool askRetry, bool throwOnFailure, const std::string& path, const char* mode)
{
  FILE* stream = nullptr;
  OpenWithRetry(askRetry, throwOnFailure, path, false, [&]() {
    // "e": the descriptor is not inherited by processes started later.
    if (IsFolder(path))
      return false;
    stream = std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
    return stream != nullptr;
  });
  return stream;
}

} // namespace ArdentaLib
