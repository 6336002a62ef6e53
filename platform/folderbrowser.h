#pragma once
// The one folder browser of the process: where the user picks a folder.
//
// The program installs an implementation over the toolkit's folder dialog;
// tests install a RecordingFolderBrowser to read the titles and to choose
// the answers. Without an installed browser nobody can answer, and every
// question counts as cancelled.
//
// @warning Do not add any dependency on wxWidgets to this header: UI-free
// cores include it.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ArdentaLib
{

class FolderBrowser
{
public:
  virtual ~FolderBrowser() = default;

  // Shows the browser with title, starting in folder (an existing folder or
  // empty). True when the user chose a folder, which is then in folder;
  // false when the user cancelled (folder unchanged).
  virtual bool Browse(std::string& folder, const std::string& title) = 0;
};

// Records every question; answers from a queue of planned folders (an empty
// text in the queue answers Cancel), and Cancel once the queue is empty.
class RecordingFolderBrowser : public FolderBrowser
{
public:
  struct Question
  {
    std::string initialFolder;
    std::string title;
  };

  bool Browse(std::string& folder, const std::string& title) override;

  void QueueAnswer(const std::string& folder);
  std::vector<Question> Questions() const;

private:
  mutable std::mutex m_Mutex;
  std::vector<Question> m_Questions;
  std::deque<std::string> m_Answers;
};

// The installed browser; null when none is installed.
FolderBrowser* GetFolderBrowser();
// Installs a browser and answers the previous one. The caller keeps
// ownership and must outlive its use.
FolderBrowser* SetFolderBrowser(FolderBrowser* browser);

// Asks the installed browser; false (cancelled) when none is installed.
bool BrowseFolder(std::string& folder, const std::string& title);

// Installs a browser for a scope and puts the previous one back.
class ScopedFolderBrowser
{
public:
  explicit ScopedFolderBrowser(FolderBrowser& browser);
  ~ScopedFolderBrowser();
  ScopedFolderBrowser(const ScopedFolderBrowser&) = delete;
  ScopedFolderBrowser& operator=(const ScopedFolderBrowser&) = delete;

private:
  FolderBrowser* m_Previous;
};

} // namespace ArdentaLib
