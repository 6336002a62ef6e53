#pragma once
// Copying a file into a folder, and a remote (ftp) or file URL to a local
// file.

#include <string>

namespace ArdentaLib
{

// Copies file into targetFolder, replacing a file of that name there.
// file is a bare name in sourceFolder, or a path (it holds '/', '\\' or ':')
// whose name is used. copiedName gets the name of the copy. Answers true
// also when source and target are the same file, which is left as it is. A
// failed copy shows the "Cannot copy file" box and answers false.
bool CopyFileInDir(const std::string& sourceFolder, const std::string& file, const std::string& targetFolder,
                   std::string& copiedName);

// Copies an "ftp://" URL (anonymous login, binary or text transfer) or a
// "file://" URL to the local file target. When target is an existing folder
// the copy goes into it under the URL's file name, which must be one plain
// name (never a path that leads elsewhere). The target is replaced only
// once the whole file has arrived. False for any other URL and when the
// target cannot be written; a failed transfer (server not reachable, login
// refused, no such file) also shows the Internet error box.
bool CopyRemoteFileToLocalFile(const std::string& sourceUrl, const std::string& target, bool binary);

} // namespace ArdentaLib
