#pragma once
// Copies the current remote folder of an FTP connection, with everything
// below it, into a local folder.
//
// Remote names become local paths only when they are one plain name (not
// empty, not "." or "..", no '/', '\\' or control character); every target
// is checked to lie below the local folder once links are resolved, and a
// link met in the local tree is never written through or entered. Neither
// the process's current folder nor the connection's is changed.

#include <functional>
#include <string>

namespace ArdentaLib
{

class FtpConnection;

enum class OverwriteAnswer
{
  No,
  Yes,
  YesToAll, // yes, and no more questions in this folder and the folders entered after it
};

// Asked with the name of a local file that is older than the remote one.
using OverwriteQuestion = std::function<OverwriteAnswer(const std::string& fileName)>;

// Copies the entries of connection's current folder into localFolder (an
// existing folder), folder by folder in name order; subfolders are made
// where missing. A remote file is fetched when no local file of its name
// exists, or when the local one is older and, with ask true, question
// answers Yes or YesToAll; a local file as new as the remote one or newer
// is kept without a question. Copies get the remote last-write time.
//
// True when the whole tree was copied. The first failure stops the copy: a
// failed transfer or listing with the "FTP error" box, a folder that cannot
// be made with the "System error" box, a remote name that is not safe or a
// local link in the way with a box that names it, and a local folder where
// a remote file is to go without a box. A null connection shows the
// framework's text 35005.
bool CopyFtpDirectory(FtpConnection* connection, const std::string& localFolder, bool ask,
                      const OverwriteQuestion& question);

} // namespace ArdentaLib
