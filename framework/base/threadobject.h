#pragma once
// A thread with what a Windows thread handle gave its holders: the exit code
// (STILL_ACTIVE while it runs), waiting with a time-out, suspending,
// priority and CPU times. The object lives as long as the thread or a
// handle (ThreadHandle, a shared pointer) needs it; dropping every handle
// does not stop the thread.
//
// What this platform cannot do:
// - Suspend and resume are cooperative: Suspend closes a gate that the
//   thread waits at only where it calls PassSuspendGate (CThreadImpl's
//   ShouldStop does). A thread is never stopped at an arbitrary point.
// - Terminate always fails (errno ENOTSUP): a thread cannot be ended from
//   outside without leaving its locks and objects broken.
// - Kernel time is the system time that /proc counts for the thread, in
//   clock ticks (usually 10 ms); the user time is the rest of its CPU time.
// - Priorities are nice values of the thread (setpriority): below normal
//   and lower work for everyone; above normal needs the right to raise the
//   nice value (CAP_SYS_NICE or RLIMIT_NICE), else setting it fails.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <sys/types.h>

namespace ArdentaLib
{

// Windows' values, so stored or passed-through numbers keep their meaning.
inline constexpr unsigned long STILL_ACTIVE = 259;
inline constexpr unsigned long INFINITE = 0xFFFFFFFF;
inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// A time in 100-nanosecond units, split into two 32-bit words (Windows'
// FILETIME): points in time count from 1 January 1601 (UTC), durations from
// zero.
struct FILETIME
{
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
};

// The body of a thread: takes the parameter, answers the exit code. It must
// not let an exception out (the process would end).
using ThreadProcedure = unsigned long (*)(void* parameter);

class ThreadObject;
using ThreadHandle = std::shared_ptr<ThreadObject>;

class ThreadObject
{
public:
  // Starts procedure(parameter) on a new thread. A priority other than
  // THREAD_PRIORITY_NORMAL is set before the procedure begins; when that
  // fails the thread runs at the priority it was made with. Null when no
  // thread can be made.
  static ThreadHandle Create(ThreadProcedure procedure, void* parameter, int priority);

  ThreadObject(const ThreadObject&) = delete;
  ThreadObject& operator=(const ThreadObject&) = delete;

  // STILL_ACTIVE until the procedure returned, then what it returned.
  unsigned long ExitCode() const;
  // True when the thread ended within the time-out (INFINITE: no limit).
  bool Wait(unsigned long milliseconds) const;

  // Creation and exit as points in time (exit zero while running), and of
  // the CPU time used so far the part spent in the system (kernel) and the
  // rest (user).
  void Times(FILETIME& creation, FILETIME& exit, FILETIME& kernel, FILETIME& user) const;

  // False (errno set) for a value that is not one of the THREAD_PRIORITY_
  // levels, a thread that has ended, or a nice value the process may not
  // set.
  bool SetPriority(int priority) const;
  // The level nearest to the thread's nice value relative to the process's;
  // THREAD_PRIORITY_ERROR_RETURN when the thread has ended.
  int GetPriority() const;

  // Suspensions are counted: the gate opens when every Suspend has had its
  // Resume. Resume of a thread not suspended does nothing. Both true.
  bool Suspend();
  bool Resume();

  // Always false with errno ENOTSUP (see above).
  bool Terminate(unsigned long exitCode);

private:
  ThreadObject() = default;
  static void Body(ThreadHandle self, ThreadProcedure procedure, void* parameter);
  bool SetPriorityLocked(int priority) const;
  friend void PassSuspendGate();

  mutable std::mutex m_Lock;
  mutable std::condition_variable m_Changed;
  // Valid while m_Ended is false; read only under m_Lock, so the thread
  // cannot end meanwhile.
  pthread_t m_Thread{};
  pid_t m_ThreadId = 0;
  bool m_Begun = false;
  bool m_Ended = false;
  unsigned long m_ExitCode = STILL_ACTIVE;
  int m_SuspendCount = 1; // made suspended; Create resumes it
  uint64_t m_CreationTime = 0;
  uint64_t m_ExitTime = 0;
  uint64_t m_CpuTime = 0;    // set when the thread ends
  uint64_t m_KernelTime = 0; // set when the thread ends
};

// On a thread made by ThreadObject::Create: waits while the thread is
// suspended. On other threads it returns at once.
void PassSuspendGate();

// How many processors the calling thread may run on (its affinity, as
// taskset or a container limits it), at least 1: work shared among more
// threads than that only takes turns.
int UsableProcessors();

} // namespace ArdentaLib
