/*
 * Turns path texts into native, absolute, relative or shortened forms, and asks the file system
 * about them or creates folders. Most functions work on the text alone; MakeAbsolute and
 * Canonicalize are the shared base for full forms, and neither checks that the path exists.
 * GetFullPath combines both sides: it first builds a path from the base, then lets
 * FindPathIgnoringCase correct its case from the folder listings on disk. Failures come back as
 * false, an empty text, zero or the unchanged input. The only state kept here is the help file
 * path, which a mutex guards.
 */
#include "framework/base/paths.h"

#include "framework/base/stringutil.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <strings.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArdentaLib
{

namespace
{
const char* const kSeparators = "/\\";

bool IsSeparator(char c)
{
  return c == '/' || c == '\\';
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
  // A text shorter than the prefix compares unequal, so no length check is needed.
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool HasDrive(const std::string& path)
{
  return path.size() > 1 && path[1] == ':';
}

// The text before the last '/' (empty when there is none).
std::string CutAtLastSeparator(const std::string& path)
{
  // Both "a" and "/a" give an empty text, so an empty answer can mean the root as well as no
  // folder at all.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool PathExists(const std::string& path)
{
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

// Removes "." and ".." parts and repeated separators without touching the
// file system; ".." at the root stays at the root, ".." of a relative path
// that has nothing left to remove is kept.
std::string Canonicalize(const std::string& path)
{
  // An empty path stays empty, while a path whose parts cancel out, such as "a/..", ends as "." at
  // the bottom.
  if (path.empty())
    return path;
  const bool absolute = path[0] == '/';
  const bool trailing = path.size() > 1 && path.back() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes path.size(): after a trailing '/' one more round runs with an empty part,
  // which is skipped like those between repeated separators.
  while (start <= path.size())
  {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..")
    {
      // "/a/../../b" drops "a", then ignores the second ".." at the root and gives "/b"; the
      // relative "a/../../b" must keep that ".." and gives "../b".
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    }
    else if (!part.empty() && part != ".")
      parts.push_back(part);
    start = end + 1;
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i)
    result += (i ? "/" : "") + parts[i];
  if (trailing && !parts.empty())
    result += '/';
  return result.empty() ? std::string(".") : result;
}

std::string CurrentDirectory()
{
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The result starts with '/' even if the current folder cannot be read, and SplitPath relies on
// that. An empty path gives the current folder with a trailing '/'.
std::string MakeAbsolute(const std::string& path)
{
  const std::string native = ToNativePath(path);
  if (!native.empty() && native[0] == '/')
    return Canonicalize(native);
  return Canonicalize(CurrentDirectory() + "/" + native);
}

std::string ExecutablePath()
{
  char buffer[PATH_MAX];
  // readlink does not terminate the text, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// Guards g_HelpFilePath; hold it for every read and write of that text.
std::mutex g_HelpFileMutex;
std::string g_HelpFilePath;
} // namespace

std::string ToNativePath(std::string path)
{
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Walks the path from the left, keeping in current the part already matched to real entries. For
// "/data/Maps" with "maps" on disk, "data" is taken as written, then "/data" is listed and "maps"
// replaces "Maps". On NotFound and Ambiguous, found is left untouched.
PathLookup FindPathIgnoringCase(const std::string& path, std::string& found)
{
  if (path.empty())
    return PathLookup::NotFound;
  if (PathExists(path))
  {
    found = path;
    return PathLookup::Exact;
  }
  std::string current = path[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start < path.size())
  {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty())
      continue;
    const std::string joined = current.empty() ? part : (current.back() == '/' ? current + part : current + "/" + part);
    // An entry that exists as written wins over its differently cased neighbours, so a folder is
    // only listed, and ambiguity only arises, for a component that is missing in its given case.
    if (part == "." || part == ".." || PathExists(joined))
    {
      current = joined;
      continue;
    }
    // An empty current means that the first component of a relative path is being looked up, so
    // the current folder is listed.
    DIR* folder = ::opendir(current.empty() ? "." : current.c_str());
    if (!folder)
      return PathLookup::NotFound;
    std::string match;
    int matches = 0;
    while (const dirent* entry = ::readdir(folder))
    {
      if (strcasecmp(entry->d_name, part.c_str()) == 0)
      {
        match = entry->d_name;
        ++matches;
      }
    }
    ::closedir(folder);
    if (matches == 0)
      return PathLookup::NotFound;
    // Picking one of several matches would depend on the order in which the folder is read.
    if (matches > 1)
      return PathLookup::Ambiguous;
    current = current.empty() ? match : (current.back() == '/' ? current + match : current + "/" + match);
  }
  // The loop skips empty parts and so loses a trailing '/'; it is put back to keep the caller's
  // form.
  if (path.back() == '/' && current.back() != '/')
    current += '/';
  found = current;
  return PathLookup::Found;
}

std::string GetFullPath(const std::string& base, const std::string& path)
{
  // These forms are returned before any conversion, so their backslashes stay as they were.
  if (StartsWithIgnoringCase(path, "file:") || StartsWithIgnoringCase(path, "ftp:") || HasDrive(path) ||
      base == "<none>")
    return path;

  const std::string nativeBase = ToNativePath(base);
  std::string nativePath = ToNativePath(path);
  std::string result;
  // A rooted path without a drive takes the drive of the base: "\maps\x.asc" stored in
  // "c:\proj\a.prj" becomes "c:/maps/x.asc".
  if (!nativePath.empty() && nativePath[0] == '/')
    result = HasDrive(nativeBase) ? nativeBase.substr(0, 2) + nativePath : nativePath;
  else if (nativePath.empty() || nativePath[0] != '.')
  {
    // The cut keeps the '/' of the base's folder: "/proj/a.prj" and "maps/x.asc" give
    // "/proj/maps/x.asc".
    const size_t slash = nativeBase.rfind('/');
    result = (slash == std::string::npos ? std::string() : nativeBase.substr(0, slash + 1)) + nativePath;
  }
  else if (StartsWith(nativePath, "./"))
    result = Canonicalize(CutAtLastSeparator(nativeBase) + nativePath.substr(1));
  else
  {
    // Each leading "../" takes one level off the folder: from "/proj/sub/b.prj",
    // "../../data/a.asc" goes through "/proj" to an empty folder and gives "/data/a.asc". A bare
    // ".." or a name such as ".hidden" skips the loop and is left to Canonicalize.
    std::string folder = CutAtLastSeparator(nativeBase);
    while (StartsWith(nativePath, "../"))
    {
      nativePath.erase(0, 3);
      folder = CutAtLastSeparator(folder);
    }
    result = Canonicalize(folder + "/" + nativePath);
  }

  std::string found;
  // Exact would give the same text, and after NotFound or Ambiguous the path as written is the
  // better one to hand back, for instance for a file yet to be created.
  if (FindPathIgnoringCase(result, found) == PathLookup::Found)
    return found;
  return result;
}

std::string GetRelativePath(const std::string& base, const std::string& path, char separator)
{
  if (path.empty() || base.empty())
    return path;
  const std::string nativeBase = ToNativePath(base);
  const std::string nativePath = ToNativePath(path);
  // An absolute path and a relative one, or paths on drives "c:" and "d:", have no common start to
  // count from.
  if (nativeBase[0] != nativePath[0])
    return path;
  std::string folder = CutAtLastSeparator(nativeBase);
  // The base lies directly in the root or has no folder, so path is kept as it is.
  if (folder.empty())
    return path;

  std::string result;
  // The '/' after the folder keeps "/proj" from matching "/project/x.asc".
  if (StartsWith(nativePath, folder + "/"))
  {
    result = "." + nativePath.substr(folder.size());
    if (result == "./")
      result = ".";
  }
  else
  {
    // Climbs from the base's folder until it contains path, adding one ".." per level. With base
    // "/data/proj/a.prj" and path "/data/maps/x.asc" one step up reaches "/data", and the rest
    // "/maps/x.asc" is appended, giving "..\maps\x.asc" with the default separator.
    result = "..";
    folder = CutAtLastSeparator(folder);
    while (!folder.empty() && !StartsWith(nativePath, folder + "/"))
    {
      result += "/..";
      folder = CutAtLastSeparator(folder);
    }
    result += nativePath.substr(folder.size());
  }
  // Must come last, since the steps above compare and cut at '/'.
  std::replace(result.begin(), result.end(), '/', separator);
  return result;
}

std::string GetAbsolutePath(const std::string& path)
{
  return MakeAbsolute(path);
}

std::string AbsPathOfFile(const std::string& path)
{
  const std::string full = MakeAbsolute(path);
  const size_t slash = full.rfind('/');
  // The '/' is cut off and added again so that a file in the root, "/a.asc", gives "/" and not an
  // empty text.
  return (slash == std::string::npos ? full : full.substr(0, slash)) + "/";
}

namespace
{
// Position of the extension's dot in path, or npos.
size_t ExtensionDot(const std::string& path)
{
  const size_t nameStart = path.find_last_of(kSeparators) == std::string::npos ? 0 : path.find_last_of(kSeparators) + 1;
  const size_t dot = path.rfind('.');
  // Refuses a dot that belongs to a folder, as in "a.b/c" where the dot is at 1 and the name
  // starts at 4, and a dot that opens the name, as in ".hidden".
  if (dot == std::string::npos || dot <= nameStart)
    return std::string::npos;
  const std::string name = path.substr(nameStart);
  // The last dot of ".." is not its first character, so the test above lets it through.
  if (name == "..")
    return std::string::npos;
  return dot;
}
} // namespace

std::string PathRemoveExtensionEx(const std::string& path)
{
  const size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetOnlyFileName(const std::string& path)
{
  const size_t slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetOnlyFileNameWithNewExtension(const std::string& path, const std::string& extension)
{
  // Only the last extension goes: "a.tar.gz" with "txt" gives "a.tar.txt".
  std::string name = PathRemoveExtensionEx(GetOnlyFileName(path));
  if (!extension.empty())
  {
    if (extension[0] != '.')
      name += '.';
    name += extension;
  }
  return name;
}

void SplitPath(const std::string& path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension)
{
  const std::string full = MakeAbsolute(path);
  // A separator is sure to be found, because MakeAbsolute answers a path starting with '/'.
  // "/proj/a.asc" splits into "/proj/", "a" and ".asc"; a path ending in '/' gives an empty name
  // and extension.
  const size_t slash = full.rfind('/');
  const std::string fileName = full.substr(slash + 1);
  const size_t dot = ExtensionDot(fileName);
  if (drive)
    drive->clear();
  if (folder)
    *folder = full.substr(0, slash + 1);
  if (name)
    *name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  if (extension)
    *extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::vector<std::string> SplitPath(const std::string& path)
{
  // The order is drive, folder, name, extension.
  std::vector<std::string> parts(4);
  SplitPath(path, &parts[0], &parts[1], &parts[2], &parts[3]);
  return parts;
}

std::string PathAppendEx(const std::string& a, const std::string& b)
{
  std::string head = a;
  while (!head.empty() && IsSeparator(head.back()))
    head.pop_back();
  // Tells an empty a from one made of separators only, because head is empty in both cases.
  if (head.empty() && a.empty())
    return b;
  const size_t start = b.find_first_not_of(kSeparators);
  const std::string rest = start == std::string::npos ? std::string() : b.substr(start);
  return head + "/" + rest; // an a of separators only is the root: "/" + rest
}

// Starts with the root, "..." and the file name, then moves folders from middle to either end
// while they fit. "/a/bb/cc/d.txt" with maxLength 13 and trailing folders kept starts as "/" and
// "/d.txt"; adding "/cc" makes 1 + 3 + 6 + 3 = 13, which fits, so the answer is "/.../cc/d.txt".
std::string GetShorterPath(const std::string& path, int maxLength, bool keepLeadingFolders, bool keepTrailingFolders)
{
  const size_t m = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
  const size_t lastSeparator = path.find_last_of(kSeparators);
  if (path.size() <= m || lastSeparator == std::string::npos)
    return path;
  // The root: "c:\" of a drive path, "/" of an absolute one.
  size_t headLength = 0;
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]))
    headLength = 3;
  else if (IsSeparator(path[0]))
    headLength = 1;
  if (lastSeparator + 1 <= headLength)
    return path; // a file directly in the root

  std::string head = path.substr(0, headLength);
  // The tail keeps its leading separator, so "..." is followed by one.
  std::string tail = path.substr(lastSeparator);
  std::string middle = path.substr(headLength, lastSeparator - headLength);
  bool room = head.size() + tail.size() + 3 < m;
  while (room)
  {
    bool moved = false;
    size_t at = middle.find_last_of(kSeparators);
    // The 3 is the length of "...". The trailing side is tried first in each round and so gets the
    // room first. A move needs a separator in middle, so its last remaining folder is never moved
    // and "..." always stands for something.
    if (keepTrailingFolders && at != std::string::npos && head.size() + (middle.size() - at) + tail.size() + 3 <= m)
    {
      tail = middle.substr(at) + tail;
      middle.erase(at);
      moved = true;
    }
    // Searched again, because the step above may have shortened middle.
    at = middle.find_first_of(kSeparators);
    if (keepLeadingFolders && at != std::string::npos && head.size() + tail.size() + at + 1 + 3 <= m)
    {
      head += middle.substr(0, at + 1);
      middle.erase(0, at + 1);
      moved = true;
    }
    // Without the moved test the loop would not end when there is room left but the next folder is
    // too long.
    room = moved && head.size() + tail.size() + 3 < m;
  }
  return head + "..." + tail;
}

bool HasPath(const std::string& text)
{
  return text.find_first_of("/:\\") != std::string::npos;
}

int IsValidFileName(const std::string& name)
{
  // Only these six characters count; separators, ':' and an empty name give 1.
  return name.find_first_of("<>*?\"|") == std::string::npos ? 1 : 0;
}

bool IsSafePathComponent(const std::string& name)
{
  if (name.empty() || name == "." || name == "..")
    return false;
  // Either separator would turn the name into several levels, whichever system the text came from.
  return !HasControlCharacter(name) && std::none_of(name.begin(), name.end(), IsSeparator);
}

bool DirectoryExists(const std::string& path)
{
  struct stat status;
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool FileExists(const std::string& path)
{
  struct stat status;
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool DirectoryExists(const char* path)
{
  return path && DirectoryExists(std::string(path));
}

bool FileExists(const char* path)
{
  return path && FileExists(std::string(path));
}

bool MakeDirectory2(const std::string& path)
{
  if (path.empty())
    return false;
  // Creates the levels from the top down: "/a/b/c" makes "/a" and "/a/b" here and the whole path
  // after the loop. Starting at 1 skips the root, and a repeated '/' adds no level.
  for (size_t i = 1; i < path.size(); ++i)
  {
    if (path[i] != '/' || path[i - 1] == '/')
      continue;
    const std::string level = path.substr(0, i);
    // EEXIST is accepted because another process may create the folder between the check and
    // mkdir.
    if (!PathExists(level) && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  if (!PathExists(path) && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    return false;
  // PathExists is also true for a plain file of that name, which must not pass as a folder.
  return DirectoryExists(path);
}

bool MakeDirectory(const std::string& path)
{
  return MakeDirectory2(path);
}

bool MakeDirectoryForFile(const std::string& filePath)
{
  if (filePath.empty())
    return false;
  const size_t slash = filePath.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return true; // in the current folder, or in the root
  return MakeDirectory2(filePath.substr(0, slash));
}

bool MakeDirectoryForFile(const char* filePath)
{
  return filePath && MakeDirectoryForFile(std::string(filePath));
}

uint64_t GetFileSize(const std::string& path)
{
  struct stat status;
  // An empty file also gives 0, so the answer alone does not tell it from an unreadable one.
  return ::stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

void SetAppHelpFilePath(const std::string& path)
{
  std::lock_guard<std::mutex> lock(g_HelpFileMutex);
  g_HelpFilePath = path;
}

std::string AppHelpFileDir()
{
  std::lock_guard<std::mutex> lock(g_HelpFileMutex);
  const size_t slash = g_HelpFilePath.rfind('/');
  return slash == std::string::npos ? std::string() : g_HelpFilePath.substr(0, slash + 1);
}

std::string StdAppExecutableDir()
{
  const std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
  // Empty when the link to the running program cannot be read.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string AppExecutableDir()
{
  return StdAppExecutableDir();
}

} // namespace ArdentaLib
