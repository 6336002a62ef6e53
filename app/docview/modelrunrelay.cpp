/*
 * Merges the worker's reports into one pending report under a mutex. The setters overwrite their
 * part of it through Store, and Take hands over the whole and leaves an empty one.
 */
#include "app/docview/modelrunrelay.h"

#include <utility>

QuaskoModelRunRelay::QuaskoModelRunRelay(std::function<void()> notify) : m_Notify(std::move(notify)) {}

void QuaskoModelRunRelay::Reset()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Pending = Report();
  m_Notified = false;
  m_Finished = false;
}

template <class Change>
void QuaskoModelRunRelay::Store(Change change)
{
  bool notify = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    change(m_Pending);
    // The window takes everything pending when it looks: one notification
    // until then is enough.
    notify = !std::exchange(m_Notified, true);
  }
  // Called after the lock is released, so a notify function that leads straight to Take does not
  // block on the mutex.
  if (notify && m_Notify)
    m_Notify();
}

void QuaskoModelRunRelay::SetSubstanceText(const std::string& text)
{
  Store([&text](Report& report) {
    report.substanceChanged = true;
    report.substanceText = text;
  });
}

void QuaskoModelRunRelay::SetNodeText(const std::string& text)
{
  Store([&text](Report& report) {
    report.nodeChanged = true;
    report.nodeText = text;
  });
}

void QuaskoModelRunRelay::SetPosition(int position)
{
  Store([position](Report& report) { report.position = position; });
}

void QuaskoModelRunRelay::Finished()
{
  Store([this](Report& report) {
    report.finished = true;
    m_Finished = true;
  });
}

QuaskoModelRunRelay::Report QuaskoModelRunRelay::Take()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Cleared under the same lock that empties the report, so the next stored change notifies again
  // and none is left waiting unannounced.
  m_Notified = false;
  return std::exchange(m_Pending, Report());
}
