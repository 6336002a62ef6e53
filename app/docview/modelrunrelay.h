#pragma once
// Carries what a model run reports on its worker thread over to the user-
// interface thread. The worker stores the latest substance text, node text
// and position, or the end of the run, and calls the notify function (which
// posts an event to the window) for the first report since the window last
// looked; the window takes what changed since then. Reports that arrive
// faster than the window looks are merged: only the latest of each kind is
// shown, and one event is posted for them all.
//
// @warning No wx header here.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "project/modelruncontroller.h"

class QuaskoModelRunRelay : public QuaskoModelRunProgress
{
public:
  // What changed since the last Take.
  struct Report
  {
    bool substanceChanged = false;
    std::string substanceText;
    bool nodeChanged = false;
    std::string nodeText;
    int position = -1; // -1: unchanged
    bool finished = false;
  };

  // notify is called on the worker thread after a report that finds
  // nothing pending; it must only post to the user-interface thread.
  explicit QuaskoModelRunRelay(std::function<void()> notify);

  // Forgets the previous run's reports; before a run starts.
  void Reset();

  void SetSubstanceText(const std::string& text) override;
  void SetNodeText(const std::string& text) override;
  void SetPosition(int position) override;
  void Finished() override;

  // What changed; on the user-interface thread.
  Report Take();
  // The run has reported its end (whether or not it was taken).
  bool HasFinished() const { return m_Finished; }

private:
  template <class Change>
  void Store(Change change);

  std::function<void()> m_Notify;
  std::mutex m_Mutex;
  Report m_Pending;
  // Notified of what is pending, and not yet taken.
  bool m_Notified = false;
  std::atomic<bool> m_Finished{false};
};
