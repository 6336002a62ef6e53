#pragma once
// The walk down a node's output folders that the result tables share: it
// finds the leaf folders (the sources), lets the table read a leaf's files
// into its running totals, and tells the table when the totals collected so
// far make one entry (a row) at the chosen level.
//
// The level is a height above the leaves: 0 makes an entry per leaf folder,
// 1 one per folder right above the leaves, and so on. A direct child of the
// walk root makes its entry at its own height when the level is not met
// below it, and the walk root makes one only when its height is exactly the
// level. The totals of a leaf that makes no entry stay and go into the next
// entry made.
//
// @warning No wx header here: the tables' rows are built without a window.

#include <functional>
#include <string>

class QuaskoResultFolderWalk
{
public:
  // Reads the files of a leaf folder (its path) into the running totals.
  using LeafStep = std::function<void(const std::string& folder)>;
  // Takes the running totals as an entry of that name and sets them to 0.
  using EntryStep = std::function<void(const std::string& name)>;

  QuaskoResultFolderWalk(int level, LeafStep leaf, EntryStep entry);

  // Walks one folder as the walk root; one trailing separator is dropped
  // first. A folder that is missing, or no folder, makes no entry. Entry
  // names are the folder's path below the root (starting with the
  // separator), or the root's own last path component for the root itself.
  // Sub-folders are visited in name order; links to folders are not
  // followed.
  void WalkRoot(const std::string& folder);

private:
  void Walk(const std::string& folder, const std::string& root, int nesting);

  int m_Level;
  LeafStep m_Leaf;
  EntryStep m_Entry;
  // The height of the folder just walked above the leaves below it; -1 once
  // its totals made an entry.
  int m_Height = -1;
};

// The text after the last '\\' or '/', or the whole text when it holds
// neither.
std::string LastPathComponent(const std::string& text);
