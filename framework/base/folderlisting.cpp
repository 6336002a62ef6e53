/*
 * Sorts the entries of one directory into files and subfolders by the type readdir gives, asks
 * stat and lstat only where that type does not settle it, and orders both lists at the end because
 * readdir promises no order.
 */
#include "framework/base/folderlisting.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "framework/base/pathjoin.h"

namespace ArdentaLib
{

FolderListing ListFolder(const std::string& folder)
{
  FolderListing listing;
  DIR* directory = ::opendir(folder.c_str());
  if (!directory)
    return listing;
  while (const dirent* entry = ::readdir(directory))
  {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = !isFolder;
    // A link, or an entry whose type the file system does not give, is
    // asked for what it is.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
    {
      const std::string path = folder ^ name;
      struct stat target
      {
      }, entryItself{};
      // stat follows a link, so a dangling one fails here and leaves both flags false; lstat then
      // tells a real folder from a link to one.
      const bool exists = ::stat(path.c_str(), &target) == 0;
      isFile = exists && !S_ISDIR(target.st_mode);
      isFolder =
        exists && S_ISDIR(target.st_mode) && ::lstat(path.c_str(), &entryItself) == 0 && !S_ISLNK(entryItself.st_mode);
    }
    if (isFile)
      listing.files.push_back(name);
    else if (isFolder)
      listing.subfolders.push_back(name);
  }
  ::closedir(directory);
  std::sort(listing.files.begin(), listing.files.end());
  std::sort(listing.subfolders.begin(), listing.subfolders.end());
  return listing;
}

} // namespace ArdentaLib
