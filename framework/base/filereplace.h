#pragma once
// Rewriting a whole file so that it is never seen half written: the new
// content goes to a temporary file beside the old one, is flushed to the
// disk, and is then renamed over the old file. A kill or a full disk at any
// moment leaves the old file or the new one, whole, and at worst a stray
// temporary file beside them (the file's path followed by ".tmp-" and six
// letters or digits).

#include <functional>
#include <string>
#include <vector>

namespace ArdentaLib
{

// Replaces the content of the file at path (made when missing). A link is
// followed: its target is replaced. Only a regular file is replaced (a
// device or pipe at path fails with EINVAL). The new file keeps the old one's
// permissions (a new file gets the usual ones). False, with errno telling
// why, when the content could not be written; the old file is then as it
// was.
[[nodiscard]] bool ReplaceFileContent(const std::string& path, const std::string& content);

// Writes one piece of a content made in pieces; false, with errno telling
// why, when it could not be written.
using ContentWriter = std::function<bool(const std::string& piece)>;
// Makes a content and hands it to the writer in pieces, in order; answers
// whether all of it was written (false also to give up).
using ContentProducer = std::function<bool(const ContentWriter& write)>;

// The same for a content made piece by piece, so that a file of tens of
// megabytes never lies in memory whole.
[[nodiscard]] bool ReplaceFileContent(const std::string& path, const ContentProducer& produce);

// The same replacement in two steps, for a file whose new content may take
// its place only once something else has been written (a database that the
// file describes): Write leaves the new content whole on the disk in the
// temporary file beside the target, Commit renames it over the target.
// Until Commit the old file stays; a replacement let go without Commit
// removes its temporary file. A kill between the two steps leaves the
// temporary file, which FindReplacementLeftovers finds.
class PendingFileReplacement
{
public:
  explicit PendingFileReplacement(const std::string& path);
  ~PendingFileReplacement();
  PendingFileReplacement(const PendingFileReplacement&) = delete;
  PendingFileReplacement& operator=(const PendingFileReplacement&) = delete;

  // Writes the content to a new temporary file (one written before is
  // removed first). False, with errno telling why, when it could not be
  // written; nothing is then left beside the target.
  [[nodiscard]] bool Write(const std::string& content);
  // The same for a content made piece by piece.
  [[nodiscard]] bool Write(const ContentProducer& produce);
  // Renames the written file over the target and makes the rename durable.
  // False, with errno telling why, when nothing was written or the rename
  // failed; the temporary file then stays until the replacement goes.
  [[nodiscard]] bool Commit();

  // Lets the written temporary file stay when the replacement goes (a
  // failed Commit whose content must not be lost); answers its path.
  std::string KeepTemporaryFile();

  // The temporary file; empty before Write and after Commit.
  const std::string& TemporaryPath() const { return m_Temporary; }

private:
  void Discard();

  std::string m_Path; // the link's target when the target is a link
  std::string m_Temporary;
};

// The temporary files that replacements of the file at path left beside it:
// regular files named exactly as Write names them, sorted by name. Nothing
// else in the folder is listed.
std::vector<std::string> FindReplacementLeftovers(const std::string& path);

// Renames from over to and makes the rename durable (the folder of to is
// flushed). False, with errno telling why, when the rename failed.
[[nodiscard]] bool RenameDurably(const std::string& from, const std::string& to);

} // namespace ArdentaLib
