#include "framework/base/cthreadimpl.h"
#include "framework/base/threadobject.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <sched.h>
#include <time.h>

#include <gtest/gtest.h>

using namespace ArdentaLib;

namespace
{
// A body that runs until told to return its code.
struct Controlled
{
  std::atomic<bool> finish{false};
  unsigned long code = 0;

  static unsigned long Procedure(void* self)
  {
    auto& body = *static_cast<Controlled*>(self);
    while (!body.finish)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return body.code;
  }
};

// Counts its rounds; each round passes ShouldStop, where it may be suspended.
// Every arrival at ShouldStop and every round is told, and a test can hold
// the thread inside a round, so a test waits for events rather than for a
// time.
class Counter : public CThreadImpl<Counter>
{
public:
  ~Counter() override
  {
    Let();
    Stop();
  }
  int Run()
  {
    while (true)
    {
      Tell(arrivals);
      if (ShouldStop())
        break;
      Tell(rounds);
      std::unique_lock<std::mutex> lock(m_Lock);
      m_Inside = true;
      m_Told.notify_all();
      m_Told.wait(lock, [this] { return !m_Hold; });
      m_Inside = false;
    }
    return 42;
  }

  // Waits until the count passes the value; false only when that does not
  // happen for a minute (a hang, not a slow machine).
  bool WaitPast(const std::atomic<long>& count, long value)
  {
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Told.wait_for(lock, std::chrono::minutes(1), [&] { return count > value; });
  }

  // Keeps the thread inside its next round (or the one it is in) and waits
  // until it is there; false as WaitPast.
  bool Hold()
  {
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Hold = true;
    return m_Told.wait_for(lock, std::chrono::minutes(1), [this] { return m_Inside; });
  }
  // Lets a held thread go on.
  void Let()
  {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      m_Hold = false;
    }
    m_Told.notify_all();
  }

  std::atomic<long> arrivals{0};
  std::atomic<long> rounds{0};

private:
  void Tell(std::atomic<long>& count)
  {
    {
      std::lock_guard<std::mutex> lock(m_Lock);
      ++count;
    }
    m_Told.notify_all();
  }

  std::mutex m_Lock;
  std::condition_variable m_Told;
  bool m_Hold = false;
  bool m_Inside = false;
};

class Thrower : public CThreadImpl<Thrower>
{
public:
  int Run() { throw 7; }
};

// True when the counter counts another round.
bool Advances(Counter& counter)
{
  return counter.WaitPast(counter.rounds, counter.rounds);
}
} // namespace

TEST(ThreadWrapper, ExitCodesAndWaits)
{
  CThreadT<1> empty;
  unsigned long code = 0;
  EXPECT_EQ(empty.IsRunning(), 0);
  EXPECT_EQ(empty.WaitForThread(0), 0);
  EXPECT_EQ(empty.GetExitCode(&code), 0);
  EXPECT_EQ(empty.Release(), 1);

  Controlled body;
  body.code = 1234;
  CThreadT<1> thread;
  ASSERT_EQ(thread.Create(&Controlled::Procedure, &body), 1);
  EXPECT_EQ(thread.IsRunning(), 1);
  EXPECT_EQ(thread.GetExitCode(&code), 1);
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(thread.WaitForThread(20), 0) << "times out while the thread runs";
  EXPECT_EQ(thread.Terminate(5), 0) << "no forced end on this platform";
  body.finish = true;
  EXPECT_EQ(thread.WaitForThread(), 1);
  EXPECT_EQ(thread.IsRunning(), 0);
  EXPECT_EQ(thread.GetExitCode(&code), 1);
  EXPECT_EQ(code, 1234u);
}

TEST(ThreadWrapper, AttachDetachAndReleaseHandOverTheHandle)
{
  Controlled body;
  CThreadT<1> owner;
  ASSERT_EQ(owner.Create(&Controlled::Procedure, &body), 1);
  ThreadHandle handle = owner.Detach();
  ASSERT_TRUE(handle);
  EXPECT_FALSE(static_cast<const ThreadHandle&>(owner));
  EXPECT_EQ(owner.IsRunning(), 0);

  {
    CThreadT<1> other;
    other.Attach(handle);
    EXPECT_EQ(other.IsRunning(), 1);
    EXPECT_EQ(other.Release(), 1);
    EXPECT_EQ(other.IsRunning(), 0);
  }
  EXPECT_EQ(handle->ExitCode(), STILL_ACTIVE) << "dropping a handle does not stop the thread";
  body.finish = true;
  EXPECT_TRUE(handle->Wait(INFINITE));
}

TEST(ThreadWrapper, PriorityAndTimes)
{
  Controlled body;
  CThreadT<1> plain;
  ASSERT_EQ(plain.Create(&Controlled::Procedure, &body), 1);
  EXPECT_EQ(plain.GetPriority(), THREAD_PRIORITY_NORMAL) << "priority 0 leaves the priority as made";

  CThreadT<1> low;
  ASSERT_EQ(low.Create(&Controlled::Procedure, &body, THREAD_PRIORITY_BELOW_NORMAL), 1);
  EXPECT_EQ(low.GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(low.SetPriority(THREAD_PRIORITY_LOWEST), 1);
  EXPECT_EQ(low.GetPriority(), THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(low.SetPriority(3), 0) << "not a priority level";

  // Busy until the thread itself has used 30 ms of CPU time: a wall-clock
  // wait gives it less on a loaded machine.
  struct Busy
  {
    static long CpuMilliseconds()
    {
      timespec now{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
    static unsigned long Procedure(void*)
    {
      volatile unsigned long spins = 0;
      while (CpuMilliseconds() < 30)
        spins = spins + 1;
      return 0;
    }
  };
  CThreadT<1> worker;
  ASSERT_EQ(worker.Create(&Busy::Procedure, nullptr), 1);
  ASSERT_EQ(worker.WaitForThread(), 1);
  FILETIME creation, exit, kernel, user;
  ASSERT_EQ(worker.GetThreadTimes(&creation, &exit, &kernel, &user), 1);
  auto value = [](const FILETIME& time) { return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; };
  // Asking the thread's CPU clock is a system call: part of the time is
  // the system's.
  EXPECT_GT(value(user) + value(kernel), 100000u) << "more than 10 ms of CPU time, in 100 ns units";
  EXPECT_GE(value(exit), value(creation) + 200000u) << "ran at least 20 ms";
  EXPECT_GT(value(creation), 116444736000000000ULL) << "counted from 1601, so after 1970";
  EXPECT_EQ(worker.GetPriority(), THREAD_PRIORITY_ERROR_RETURN) << "no priority once ended";

  body.finish = true;
  plain.WaitForThread();
  low.WaitForThread();
}

namespace
{
// True once the calling thread has used 150 ms of CPU time.
bool Used150Milliseconds()
{
  timespec used{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return used.tv_sec > 0 || used.tv_nsec >= 150000000;
}

// Nearly all in the system's copying.
void ReadZeros()
{
  const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  std::vector<char> buffer(1 << 20);
  while (zero >= 0 && ::read(zero, buffer.data(), buffer.size()) >= 0 && !Used150Milliseconds())
  {
  }
  if (zero >= 0)
    ::close(zero);
}

// Nearly all in the thread's own code: the clock, a system call, is asked
// only after millions of steps.
void Spin()
{
  do
  {
    volatile unsigned long spins = 0;
    for (int i = 0; i < (1 << 22); ++i)
      spins = spins + 1;
  } while (!Used150Milliseconds());
}

struct Times
{
  uint64_t creation, exit, kernel, user; // in 100 ns units
};

// A thread that works until it has used 150 ms of CPU time, then waits to be
// let go, so that its times are read while it runs and again once it ended.
class TimedWork
{
public:
  explicit TimedWork(void (*work)()) : m_Work(work) {}
  ~TimedWork() { End(); }

  // Starts the thread and waits until its work is done.
  bool Run()
  {
    if (m_Thread.Create(&Procedure, this) != 1)
      return false;
    while (m_Busy)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }

  // Lets the thread end and waits for it.
  bool End()
  {
    m_Finish = true;
    return m_Thread.WaitForThread() == 1;
  }

  Times GetTimes() const
  {
    FILETIME creation{}, exit{}, kernel{}, user{};
    EXPECT_EQ(m_Thread.GetThreadTimes(&creation, &exit, &kernel, &user), 1);
    auto value = [](const FILETIME& time) { return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; };
    return {value(creation), value(exit), value(kernel), value(user)};
  }

private:
  static unsigned long Procedure(void* self)
  {
    auto& timed = *static_cast<TimedWork*>(self);
    timed.m_Work();
    timed.m_Busy = false;
    while (!timed.m_Finish)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  }

  void (*m_Work)();
  std::atomic<bool> m_Busy{true};
  std::atomic<bool> m_Finish{false};
  CThreadT<1> m_Thread;
};
} // namespace

// The system samples on its clock ticks which side a thread is on, so on a
// busy machine the split wanders: the tests ask for a clear share of the
// side the thread works on, not for all of it.
TEST(ThreadWrapper, KernelTimeIsTheTimeTheSystemSpentForTheThread)
{
  TimedWork reader(&ReadZeros);
  ASSERT_TRUE(reader.Run());
  const Times running = reader.GetTimes();
  EXPECT_EQ(running.exit, 0u) << "still running";
  EXPECT_GE(running.kernel, 300000u) << "at least 30 ms in the system, in 100 ns units";
  EXPECT_GE(running.kernel + running.user, 1400000u) << "together the thread's whole CPU time";
  EXPECT_LT(running.kernel + running.user, 10000000u);

  ASSERT_TRUE(reader.End());
  const Times ended = reader.GetTimes();
  EXPECT_NE(ended.exit, 0u);
  EXPECT_GE(ended.kernel, running.kernel) << "kept when the thread has ended";
}

// Ticks that find the spinning thread in the system are a rare few: its
// user time is well above its kernel time however busy the machine, as the
// ticks count only while it runs.
TEST(ThreadWrapper, UserTimeIsTheTimeTheThreadSpentInItsOwnCode)
{
  TimedWork spinner(&Spin);
  ASSERT_TRUE(spinner.Run());
  const Times running = spinner.GetTimes();
  EXPECT_GT(running.user, running.kernel) << "mostly in its own code, in 100 ns units";
  EXPECT_GE(running.kernel + running.user, 1400000u) << "together the thread's whole CPU time";

  ASSERT_TRUE(spinner.End());
  const Times ended = spinner.GetTimes();
  EXPECT_NE(ended.exit, 0u);
  EXPECT_GT(ended.user, ended.kernel) << "kept when the thread has ended";
}

TEST(ThreadWrapper, SuspendIsCooperativeAndCountedOnceResumeOnlyWhatItSuspended)
{
  Counter counter;
  EXPECT_EQ(counter.Resume(), 1) << "not suspended by this object: nothing to do";
  ASSERT_EQ(counter.Start(), 1);
  EXPECT_EQ(counter.Start(), 0) << "one thread per object";
  EXPECT_TRUE(Advances(counter));

  // Suspended while it is held inside a round, the thread finishes that
  // round, arrives at ShouldStop and waits there: no round begins until the
  // Resume.
  ASSERT_TRUE(counter.Hold());
  const long arrived = counter.arrivals;
  EXPECT_EQ(counter.Suspend(), 1);
  EXPECT_EQ(counter.Suspend(), 1);
  EXPECT_TRUE(counter.IsSuspended());
  counter.Let();
  ASSERT_TRUE(counter.WaitPast(counter.arrivals, arrived));
  const long waiting = counter.rounds;
  // A thread that did not wait would count on meanwhile; one that waits
  // passes this check however long the pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(counter.rounds, waiting) << "waits in ShouldStop";
  EXPECT_EQ(counter.Resume(), 1);
  EXPECT_FALSE(counter.IsSuspended());
  EXPECT_TRUE(Advances(counter)) << "one Resume undoes both Suspends";

  counter.Suspend();
  counter.Stop();
  EXPECT_EQ(counter.IsRunning(), 0) << "Stop resumes a suspended thread and waits for it";
  EXPECT_FALSE(counter.IsSuspended());
}

TEST(ThreadWrapper, StopSignalStopAndRestart)
{
  Counter counter;
  counter.Stop();
  EXPECT_EQ(counter.SignalStop(), 0) << "never started";

  ASSERT_EQ(counter.Start(), 1);
  EXPECT_EQ(counter.SignalStop(), 1);
  EXPECT_EQ(counter.WaitForThread(5000), 1);
  unsigned long code = 0;
  counter.GetExitCode(&code);
  EXPECT_EQ(code, 42u);

  ASSERT_EQ(counter.Start(), 1) << "an ended thread is dropped and a new one starts";
  EXPECT_TRUE(Advances(counter)) << "Start cleared the stop flag";

  Thrower thrower;
  ASSERT_EQ(thrower.Start(), 1);
  thrower.WaitForThread();
  thrower.GetExitCode(&code);
  EXPECT_EQ(code, 0u) << "an exception out of Run ends the thread with 0";
}

// A process held to fewer processors (taskset, a container) must not share
// work among more threads than it may run: the count follows the affinity.
TEST(ThreadWrapper, UsableProcessorsFollowTheAffinity)
{
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableProcessors(), CPU_COUNT(&all));

  // This thread only, on the first processor it may use; any other thread
  // keeps its own affinity.
  std::thread([&all] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all))
      {
        CPU_SET(cpu, &one);
        break;
      }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableProcessors(), 1);
  }).join();
}
