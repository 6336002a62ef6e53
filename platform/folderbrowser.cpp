/*
 * Routes folder questions to one browser held in an atomic pointer, and supplies a scripted
 * browser that logs questions and replays queued answers. A scoped browser restores the pointer it
 * replaced, so nested scopes must end in reverse order.
 */
#include "platform/folderbrowser.h"

#include <atomic>

namespace ArdentaLib
{

namespace
{
std::atomic<FolderBrowser*> g_Browser{nullptr};
} // namespace

bool RecordingFolderBrowser::Browse(std::string& folder, const std::string& title)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Logged before folder can be overwritten, so the question keeps the starting folder.
  m_Questions.push_back({folder, title});
  if (m_Answers.empty())
    return false;
  std::string answer = m_Answers.front();
  // An empty answer is used up too: with "" and "/a" queued, the first call cancels and the second
  // gives "/a".
  m_Answers.pop_front();
  if (answer.empty())
    return false;
  folder = answer;
  return true;
}

void RecordingFolderBrowser::QueueAnswer(const std::string& folder)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Answers.push_back(folder);
}

std::vector<RecordingFolderBrowser::Question> RecordingFolderBrowser::Questions() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Questions;
}

FolderBrowser* GetFolderBrowser()
{
  return g_Browser.load();
}

FolderBrowser* SetFolderBrowser(FolderBrowser* browser)
{
  return g_Browser.exchange(browser);
}

bool BrowseFolder(std::string& folder, const std::string& title)
{
  // Read once, so the null test and the call see the same pointer.
  FolderBrowser* browser = GetFolderBrowser();
  return browser && browser->Browse(folder, title);
}

ScopedFolderBrowser::ScopedFolderBrowser(FolderBrowser& browser) : m_Previous(SetFolderBrowser(&browser)) {}

ScopedFolderBrowser::~ScopedFolderBrowser()
{
  SetFolderBrowser(m_Previous);
}

} // namespace ArdentaLib
