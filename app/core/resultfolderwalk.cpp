/*
 * Walks a folder tree depth first, calling the leaf step at each folder without subfolders and the
 * entry step where the height matches the level. The height is shared by the whole recursion
 * through m_Height.
 */
#include "app/core/resultfolderwalk.h"

#include <utility>

#include "framework/base/folderlisting.h"
#include "framework/base/pathjoin.h"
#include "framework/base/paths.h"

namespace
{
// The path without one trailing '\\' or '/'.
std::string WithoutTrailingSeparator(const std::string& path)
{
  if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
    return path.substr(0, path.size() - 1);
  return path;
}
} // namespace

QuaskoResultFolderWalk::QuaskoResultFolderWalk(int level, LeafStep leaf, EntryStep entry)
    : m_Level(level),
      m_Leaf(std::move(leaf)),
      m_Entry(std::move(entry))
{
}

void QuaskoResultFolderWalk::WalkRoot(const std::string& folder)
{
  const std::string root = WithoutTrailingSeparator(folder);
  m_Height = -1;
  Walk(root, root, 0);
}

// At level 1 with leaves a/x and a/y, each leaf sets the height to 0 and the return to a raises it
// to 1. After both, a makes one entry holding the totals of x and y.
void QuaskoResultFolderWalk::Walk(const std::string& folder, const std::string& root, int nesting)
{
  if (!ArdentaLib::DirectoryExists(folder))
    return;
  const ArdentaLib::FolderListing listing = ArdentaLib::ListFolder(folder);
  for (const std::string& name : listing.subfolders)
  {
    Walk(folder ^ name, root, nesting + 1);
    // A height of -1 must stay, or a parent would count up from it and make an entry without new
    // totals.
    if (m_Height >= 0)
      ++m_Height;
  }
  if (listing.subfolders.empty())
  {
    m_Height = 0;
    m_Leaf(folder);
  }
  if (m_Height == m_Level || (nesting == 1 && m_Height != -1 && m_Height < m_Level))
  {
    std::string name = folder.substr(root.size());
    if (name.empty())
      name = LastPathComponent(folder);
    m_Entry(name);
    m_Height = -1;
  }
}

std::string LastPathComponent(const std::string& text)
{
  const std::size_t last = text.find_last_of("\\/");
  return last == std::string::npos ? text : text.substr(last + 1);
}
