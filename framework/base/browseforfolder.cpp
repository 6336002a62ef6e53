/*
 * Asks the process's folder chooser for a folder, opening it at the nearest existing start. The
 * buffer form goes through the string form and copies the result back; when the answer is false,
 * the caller's path is untouched.
 */
#include "framework/base/browseforfolder.h"

#include "framework/base/paths.h"
#include "framework/base/stringutil.h"
#include "platform/folderchooser.h"

#include <sys/stat.h>

namespace ArdentaLib
{

std::string BrowseStartFolder(const std::string& path)
{
  std::string folder = GetAbsolutePath(path.empty() ? std::string(".") : path);
  struct stat status;
  // Cuts single characters, not whole names: with /data present and /data/xy missing it tries
  // /data/x, then stops at /data/.
  while (!folder.empty() && ::stat(folder.c_str(), &status) != 0)
    folder.pop_back();
  return folder;
}

bool BrowseForFolder(std::string& path, const std::string& title, unsigned flags, void* owner)
{
  std::string chosen;
  if (!GetFolderChooser().ChooseFolder(BrowseStartFolder(path), title, flags, owner, chosen))
    return false;
  path = chosen;
  return true;
}

bool BrowseForFolder(char* path, const std::string& title, unsigned flags, void* owner)
{
  if (!path)
    return false;
  std::string text = path;
  if (!BrowseForFolder(text, title, flags, owner))
    return false;
  strNcpy(path, text.c_str(), kBrowsePathSize);
  return true;
}

} // namespace ArdentaLib
