/*
 * Runs posted tasks in order on one worker thread that sleeps on a condition variable while the
 * queue is empty. m_Lock guards the task list and the state flags, but is released while a task
 * runs, so a task may post further ones. Shutdown sets the stop flag, wakes the worker and joins
 * it; only then can Start be used again.
 */
#include "framework/base/singleprocessorqueue.h"

#include "framework/base/debugoutput.h"

#include <utility>

namespace GvThreadUtil
{

namespace
{
const char* const kSource = "SingleProcessorQueue";

// Runs f; an empty function or an exception is a failed assertion "false".
void RunReported(const GvSingleProcessorQueue::Task& f)
{
  try
  {
    if (!f)
      throw boost::bad_function_call();
    f();
  }
  catch (...)
  {
    ArdentaLib::ReportAssertionFailure(kSource, "false");
  }
}
} // namespace

GvSingleProcessorQueue::~GvSingleProcessorQueue()
{
  Shutdown();
}

void GvSingleProcessorQueue::Start(Task start, Task end)
{
  boost::lock_guard<boost::mutex> lock(m_Lock);
  if (IsThreadRunning())
  {
    ArdentaLib::ReportAssertionFailure(kSource, "!IsThreadRunning()");
    return;
  }
  m_Worker = boost::thread(
    [this, start = std::move(start), end = std::move(end)]() mutable { WorkerLoop(std::move(start), std::move(end)); });
  // Still under m_Lock, so a start function that posts a task at once waits until the id and
  // m_Running are set.
  m_WorkerId = m_Worker.get_id();
  m_Running = true;
}

void GvSingleProcessorQueue::PostTask(Task task)
{
  {
    boost::lock_guard<boost::mutex> lock(m_Lock);
    if (!IsThreadRunning())
    {
      ArdentaLib::ReportAssertionFailure(kSource, "IsThreadRunning()");
      return;
    }
    // A task posting while the queue stops: it would be dropped anyway.
    if (m_StopRequested)
      return;
    m_Tasks.push_back(std::move(task));
  }
  m_WorkSignal.notify_one();
}

void GvSingleProcessorQueue::Shutdown()
{
  {
    boost::lock_guard<boost::mutex> lock(m_Lock);
    if (IsThreadRunning() && m_WorkerId == boost::this_thread::get_id())
    {
      // A task would wait for its own end.
      ArdentaLib::ReportAssertionFailure(kSource, "!IsWorkerThread()");
      return;
    }
  }
  boost::lock_guard<boost::mutex> serial(m_ShutdownLock);
  boost::thread worker;
  {
    boost::lock_guard<boost::mutex> lock(m_Lock);
    if (IsThreadRunning())
    {
      m_Tasks.clear();
      m_StopRequested = true;
      // Moved out so that the join happens without m_Lock, which the worker needs in order to see
      // the stop flag. m_Running stays true until the join is over, so Start is refused meanwhile.
      worker = std::move(m_Worker);
    }
  }
  m_WorkSignal.notify_one();
  if (!worker.joinable())
    return;
  worker.join();
  boost::lock_guard<boost::mutex> lock(m_Lock);
  m_StopRequested = false;
  m_Running = false;
}

void GvSingleProcessorQueue::WorkerLoop(Task start, Task end)
{
  RunReported(start);
  for (;;)
  {
    Task task;
    {
      boost::unique_lock<boost::mutex> lock(m_Lock);
      m_WorkSignal.wait(lock, [this] { return m_StopRequested || !m_Tasks.empty(); });
      // Tested before the list, so a stop wins over waiting tasks; the break also releases the
      // lock before the end function runs.
      if (m_StopRequested)
        break;
      task = std::move(m_Tasks.front());
      m_Tasks.pop_front();
    }
    // An empty task is skipped silently, unlike an empty start or end function.
    if (task)
      RunReported(task);
  }
  RunReported(end);
}

} // namespace GvThreadUtil
