#pragma once
// Letting the user choose a folder, starting in the nearest existing folder
// of a given path. The dialog is the process's folder chooser
// (platform/folderchooser.h).

#include <string>

namespace ArdentaLib
{

// The size of the character buffer of the first form.
inline constexpr size_t kBrowsePathSize = 260;

// path: a buffer of kBrowsePathSize characters, the initial path on the way
// in and the chosen folder on the way out (only when one was chosen). flags
// and owner (a window, or null for the main window) go to the chooser.
bool BrowseForFolder(char* path, const std::string& title, unsigned flags = 0, void* owner = nullptr);
bool BrowseForFolder(std::string& path, const std::string& title, unsigned flags = 0, void* owner = nullptr);

// The folder the browser starts in: the full form of path (of the current
// folder when path is empty), cut from its end until what remains exists.
std::string BrowseStartFolder(const std::string& path);

} // namespace ArdentaLib
