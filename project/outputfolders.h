#pragma once
// The output folder tree of a project is made of names that users and
// imported tables set (versions, substances, sectors, sources), and parts of
// it are deleted recursively before a run. These keep both safe.

#include <string>

// The name as one path component; different names always give different
// components, so no node's results share another's folder. Ordinary names
// come back unchanged, so existing output trees still match. A name that is
// "." or "..", holds a separator ('/' or '\\') or a control character, or
// holds '%' before two hex digits (which reads like an escape) gets each such
// character and every '%' (every dot of "." and "..") written as '%' and two
// upper-case hex digits; an empty name becomes "%00%".
std::string SafePathComponent(const std::string& name);

// Deletes the folder target with everything below it, provided it lies
// strictly inside the folder root: both are compared as canonical paths, the
// target itself must not be a symbolic link, and links below it are removed
// as links, never followed. A missing target is not an error. False with a
// text for the user when the target is refused or cannot be deleted.
bool RemoveFolderInside(const std::string& root, const std::string& target, std::string& error);

// Copies the folder source with the regular files and folders below it to
// target (made with its missing parents), both inside the folder root
// (checked as RemoveFolderInside checks); links are not copied. A missing
// source copies nothing. False with a text for the user when refused or
// when a copy fails.
bool CopyFolderInside(const std::string& root, const std::string& source, const std::string& target,
                      std::string& error);

// A model run builds a node's new results in a folder beside the node's
// output folder and puts it in place once the node is complete. The folder
// of the new results, and the one the old results move to while the new
// ones take their place: the output folder's path (with or without a
// trailing separator) followed by a suffix that no name written by
// SafePathComponent ends with, since it never writes "%7E".
std::string NewOutputFolder(const std::string& folder);
std::string OldOutputFolder(const std::string& folder);

// Puts the folder replacement in the place of target, both inside the
// folder root (checked as RemoveFolderInside checks): target moves aside to
// its OldOutputFolder, replacement is renamed to target, then the old folder
// is deleted; nothing is copied. Without replacement, target is deleted. A
// missing target is not an error. False with a text for the user when a step
// is refused or fails; target then holds what it held before, unless only
// the deletion of the old folder failed.
bool ReplaceFolderInside(const std::string& root, const std::string& target, const std::string& replacement,
                         std::string& error);

// A kill between the two renames of ReplaceFolderInside leaves a node's
// results only in its OldOutputFolder. Puts every such lone folder below
// root back in its place (any new results left beside it stay for the next
// run to remove); real folders only, links are neither followed nor moved.
// False with a text for the user naming a folder that could not be put
// back; the others are.
bool RestoreLoneOldOutputFolders(const std::string& root, std::string& error);

// The same for the output folder target alone, when its old folder is lone.
bool RestoreLoneOldOutputFolder(const std::string& root, const std::string& target, std::string& error);
