#pragma once
// Rewriting a whole file so that it is never seen half written: the new
// content goes to a temporary file beside the old one, is flushed to the
// disk, and is then renamed over the old file. A kill or a full disk at any
// moment leaves the old file or the new one, whole, and at worst a stray
// temporary file beside them.

#include <string>

namespace ArdentaLib
{

// Replaces the content of the file at path (made when missing). A link is
// followed: its target is replaced. Only a regular file is replaced (a
// device or pipe at path fails with EINVAL). The new file keeps the old one's
// permissions (a new file gets the usual ones). False, with errno telling
// why, when the content could not be written; the old file is then as it
// was.
[[nodiscard]] bool ReplaceFileContent(const std::string& path, const std::string& content);

} // namespace ArdentaLib
