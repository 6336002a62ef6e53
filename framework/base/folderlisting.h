#pragma once
// What a folder holds, from one listing, in name order: the files (anything
// but folders; links followed) and the subfolders. A symbolic link to a
// folder is not followed: it is neither, so a walk down an output tree
// cannot loop or leave the tree through a link. A link that leads nowhere is
// nothing.

#include <string>
#include <vector>

namespace ArdentaLib
{

struct FolderListing
{
  std::vector<std::string> files;
  std::vector<std::string> subfolders;
};

// The listing of the folder; empty when it is missing or no folder.
FolderListing ListFolder(const std::string& folder);

} // namespace ArdentaLib
