/*
 * Copies single files in two independent ways. A local copy works out source and target paths,
 * passes over a file that would land on itself and leaves the rest to std::filesystem. A URL copy
 * has libcurl write into a temporary file beside the target, which is renamed over the target only
 * after both the transfer and the closing of the file succeeded.
 */
#include "framework/services/filecopies.h"

#include "framework/services/curlhandle.h"
#include "framework/base/errorreporting.h"
#include "framework/base/paths.h"
#include "framework/base/systemerror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArdentaLib
{

namespace
{
bool SameFile(const std::string& a, const std::string& b)
{
  if (a == b)
    return true;
  // Device and inode also match when links or different spellings lead to one file. A target that
  // does not exist yet fails stat and counts as different, so the copy goes ahead.
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The decoded last path component of a URL ("" when it has none).
std::string UrlFileName(const std::string& url)
{
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t type = path.find(";type=");
  if (type != std::string::npos)
    path.resize(type);
  const std::string encoded = path.substr(path.rfind('/') + 1);
  int length = 0;
  char* decoded = curl_easy_unescape(nullptr, encoded.c_str(), static_cast<int>(encoded.size()), &length);
  if (!decoded)
    return std::string();
  std::string name(decoded, static_cast<size_t>(length));
  curl_free(decoded);
  // A decoded %00 would cut the path short where it is passed on as a C string, so such a name
  // counts as none.
  return name.find('\0') == std::string::npos ? name : std::string();
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
  // libcurl expects the number of bytes taken; a smaller number, as on a full disk, makes it end
  // the transfer with an error.
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

} // namespace

bool CopyFileInDir(const std::string& sourceFolder, const std::string& file, const std::string& targetFolder,
                   std::string& copiedName)
{
  std::string source, target;
  if (HasPath(file))
  {
    source = file;
    copiedName = GetOnlyFileName(file);
    target = targetFolder ^ copiedName;
  }
  else
  {
    source = sourceFolder ^ file;
    target = targetFolder ^ file;
    copiedName = file;
  }
  // Copying a file onto itself would empty it.
  if (SameFile(source, target))
    return true;
  std::error_code error;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
  if (error)
  {
    // copy_file reports through error, so its code is put into errno before FileError is called.
    errno = error.value();
    return FileError(source, "Cannot copy file");
  }
  return true;
}

bool CopyRemoteFileToLocalFile(const std::string& sourceUrl, const std::string& target, bool binary)
{
  if (!StartsWithIgnoringCase(sourceUrl, "ftp://") && !StartsWithIgnoringCase(sourceUrl, "file://"))
    return false;

  std::string targetPath = target;
  if (DirectoryExists(target))
  {
    const std::string name = UrlFileName(sourceUrl);
    if (!IsSafePathComponent(name))
      return false;
    targetPath = target ^ name;
  }

  // Written beside the target first, so a failed transfer leaves it as it was.
  std::string partial = targetPath + ".partXXXXXX";
  // mkstemp fills in the X's in place, so partial then holds the real name. Being in the target's
  // folder lets rename replace the target in one step.
  const int fd = ::mkstemp(&partial[0]);
  if (fd < 0)
    return false;
  FILE* out = ::fdopen(fd, "wb");
  if (!out)
  {
    ::close(fd);
    ::unlink(partial.c_str());
    return false;
  }

  CurlHandle curl(curl_easy_init());
  // Stays the result when no handle could be made, so that case takes the failure branch below.
  CURLcode code = CURLE_FAILED_INIT;
  char errorText[CURL_ERROR_SIZE] = "";
  if (curl)
  {
    curl_easy_setopt(curl.get(), CURLOPT_URL, sourceUrl.c_str());
    // Only these two: no redirect or other scheme can take the request elsewhere.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp,file");
    curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, out);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // Limits connecting only; the transfer itself has no time limit here.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    code = curl_easy_perform(curl.get());
  }
  // Closing flushes what is still buffered, so a write error may first show here; it must come
  // before the rename.
  const bool written = std::fclose(out) == 0;
  if (code != CURLE_OK || !written || ::rename(partial.c_str(), targetPath.c_str()) != 0)
  {
    ::unlink(partial.c_str());
    // A failed close or rename answers false without a box.
    if (code != CURLE_OK)
      DisplayInternetError(code, sourceUrl, kCannotOpenFile, MB_OK | MB_ICONERROR, errorText);
    return false;
  }
  return true;
}

} // namespace ArdentaLib
