#pragma once
// A queue of tasks run one at a time, in the order they were posted, on one
// worker thread of its own. The worker runs a start function before the
// first task and an end function after the last, so per-thread set-up
// happens once on the worker itself.
//
// Calling order (the owner keeps to it): Start only while no worker runs,
// PostTask only between Start and Shutdown, Shutdown at any time but never
// from a task. A broken order is reported as a failed assertion of
// "SingleProcessorQueue" with the expression (ReportAssertionFailure in
// debugoutput.h) and the call does nothing. Exceptions of the start
// function, a task or the end function never leave the worker: each is
// reported as the assertion "false" and the worker goes on.

#include <deque>

#include <boost/function.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

namespace GvThreadUtil
{

class GvSingleProcessorQueue
{
public:
  using Task = boost::function<void()>;

  GvSingleProcessorQueue() = default;
  // Shuts the worker down (see Shutdown).
  ~GvSingleProcessorQueue();
  GvSingleProcessorQueue(const GvSingleProcessorQueue&) = delete;
  GvSingleProcessorQueue& operator=(const GvSingleProcessorQueue&) = delete;

  // Starts the worker, which calls start first, and returns at once. An
  // empty start or end function is reported when the worker reaches it.
  // Throws when the thread cannot be made.
  void Start(Task start, Task end);

  // Appends the task; the worker runs it after those posted before.
  void PostTask(Task task);

  // Drops the tasks not yet begun, lets a running task finish, and returns
  // when the worker has run the end function and ended. Harmless when no
  // worker runs.
  void Shutdown();

private:
  void WorkerLoop(Task start, Task end);
  // Callers hold m_Lock.
  bool IsThreadRunning() const { return m_Running; }

  // Serialises Shutdown calls, so a second one waits until the first has
  // joined the worker.
  boost::mutex m_ShutdownLock;
  boost::mutex m_Lock;
  // The worker stays joinable until Shutdown joins it: Shutdown returns only
  // when the thread has left every line of this library, so the library can
  // be unloaded right after.
  boost::thread m_Worker;
  boost::thread::id m_WorkerId;
  boost::condition_variable m_WorkSignal;
  bool m_Running = false;
  bool m_StopRequested = false;
  std::deque<Task> m_Tasks;
};

} // namespace GvThreadUtil
