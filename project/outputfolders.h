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
