#include "framework/base/threadobject.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ArdentaLib
{

namespace
{
// The object of the thread that runs this line, when ThreadObject made it.
thread_local ThreadObject* t_Current = nullptr;

// Seconds from 1 January 1601 to 1 January 1970.
constexpr uint64_t kWindowsToUnixSeconds = 11644473600ULL;

uint64_t Now100ns()
{
  const auto since1970 =
    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return kWindowsToUnixSeconds * 10000000ULL + static_cast<uint64_t>(since1970) / 100;
}

uint64_t To100ns(const timespec& time)
{
  return static_cast<uint64_t>(time.tv_sec) * 10000000ULL + static_cast<uint64_t>(time.tv_nsec) / 100;
}

FILETIME ToFileTime(uint64_t value)
{
  FILETIME time;
  time.dwLowDateTime = static_cast<uint32_t>(value);
  time.dwHighDateTime = static_cast<uint32_t>(value >> 32);
  return time;
}

// Nice offsets of the priority levels from the process's nice value.
struct PriorityLevel
{
  int priority;
  int niceOffset;
};
constexpr PriorityLevel kLevels[] = {
  {THREAD_PRIORITY_IDLE, 19},           {THREAD_PRIORITY_LOWEST, 10},       {THREAD_PRIORITY_BELOW_NORMAL, 5},
  {THREAD_PRIORITY_NORMAL, 0},          {THREAD_PRIORITY_ABOVE_NORMAL, -5}, {THREAD_PRIORITY_HIGHEST, -10},
  {THREAD_PRIORITY_TIME_CRITICAL, -20},
};

// The time the system spent for the thread tid of this process so far, in
// 100-nanosecond units: the system-time field (the 15th) of its entry in
// /proc, counted in clock ticks. 0 when it cannot be read.
uint64_t KernelTime100ns(pid_t tid)
{
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  // The line is short: the thread's name in it has at most 15 characters.
  char line[1024];
  const ssize_t got = ::read(fd, line, sizeof line - 1);
  ::close(fd);
  if (got <= 0)
    return 0;
  line[got] = '\0';
  // The name, in parentheses, may hold blanks and parentheses itself: the
  // fields are counted from its last closing parenthesis, after which the
  // third field (the state) comes first.
  const char* field = std::strrchr(line, ')');
  if (!field)
    return 0;
  for (int number = 2; number < 15 && field; ++number)
    field = std::strchr(field + 1, ' ');
  if (!field)
    return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long ticks = std::strtoull(field + 1, &end, 10);
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  if (end == field + 1 || errno != 0 || ticksPerSecond <= 0)
    return 0;
  return ticks * (10000000ULL / static_cast<unsigned long long>(ticksPerSecond));
}

// The nice value of the process's main thread: the base the levels count
// from, as Windows' levels count from the process's class.
int ProcessNice()
{
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
  return errno ? 0 : nice;
}
} // namespace

ThreadHandle ThreadObject::Create(ThreadProcedure procedure, void* parameter, int priority)
{
  ThreadHandle object(new ThreadObject);
  object->m_CreationTime = Now100ns();
  try
  {
    std::thread thread(&ThreadObject::Body, object, procedure, parameter);
    std::unique_lock<std::mutex> lock(object->m_Lock);
    object->m_Thread = thread.native_handle();
    thread.detach();
    object->m_Changed.wait(lock, [&] { return object->m_Begun; });
    if (priority != THREAD_PRIORITY_NORMAL)
      object->SetPriorityLocked(priority);
  }
  catch (const std::system_error&)
  {
    return nullptr;
  }
  object->Resume();
  return object;
}

void ThreadObject::Body(ThreadHandle self, ThreadProcedure procedure, void* parameter)
{
  t_Current = self.get();
  {
    std::lock_guard<std::mutex> lock(self->m_Lock);
    self->m_ThreadId = static_cast<pid_t>(::syscall(SYS_gettid));
    self->m_Begun = true;
  }
  self->m_Changed.notify_all();
  PassSuspendGate();
  const unsigned long code = procedure(parameter);
  timespec cpu{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  // Read while the thread's entry in /proc still exists.
  const uint64_t kernel = KernelTime100ns(static_cast<pid_t>(::syscall(SYS_gettid)));
  {
    std::lock_guard<std::mutex> lock(self->m_Lock);
    self->m_CpuTime = To100ns(cpu);
    self->m_KernelTime = kernel;
    self->m_ExitTime = Now100ns();
    self->m_ExitCode = code;
    self->m_Ended = true;
  }
  self->m_Changed.notify_all();
  t_Current = nullptr;
}

unsigned long ThreadObject::ExitCode() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_ExitCode;
}

bool ThreadObject::Wait(unsigned long milliseconds) const
{
  std::unique_lock<std::mutex> lock(m_Lock);
  if (milliseconds == INFINITE)
  {
    m_Changed.wait(lock, [this] { return m_Ended; });
    return true;
  }
  return m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Ended; });
}

void ThreadObject::Times(FILETIME& creation, FILETIME& exit, FILETIME& kernel, FILETIME& user) const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  uint64_t cpu = m_CpuTime;
  uint64_t inKernel = m_KernelTime;
  if (!m_Ended)
  {
    clockid_t clock;
    timespec time{};
    if (::pthread_getcpuclockid(m_Thread, &clock) == 0 && ::clock_gettime(clock, &time) == 0)
      cpu = To100ns(time);
    inKernel = KernelTime100ns(m_ThreadId);
  }
  // The system time counts in clock ticks, the whole CPU time finer: the
  // user time is the rest of the whole, never below 0.
  inKernel = std::min(inKernel, cpu);
  creation = ToFileTime(m_CreationTime);
  exit = ToFileTime(m_ExitTime);
  kernel = ToFileTime(inKernel);
  user = ToFileTime(cpu - inKernel);
}

bool ThreadObject::SetPriority(int priority) const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return SetPriorityLocked(priority);
}

bool ThreadObject::SetPriorityLocked(int priority) const
{
  if (m_Ended)
  {
    errno = ESRCH;
    return false;
  }
  for (const PriorityLevel& level : kLevels)
  {
    if (level.priority != priority)
      continue;
    int nice = ProcessNice() + level.niceOffset;
    nice = nice < -20 ? -20 : nice > 19 ? 19 : nice;
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(m_ThreadId), nice) == 0;
  }
  errno = EINVAL;
  return false;
}

int ThreadObject::GetPriority() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_Ended)
    return THREAD_PRIORITY_ERROR_RETURN;
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(m_ThreadId));
  if (errno)
    return THREAD_PRIORITY_ERROR_RETURN;
  const int offset = nice - ProcessNice();
  int nearest = THREAD_PRIORITY_NORMAL;
  int nearestDistance = INT_MAX;
  for (const PriorityLevel& level : kLevels)
  {
    const int distance = std::abs(level.niceOffset - offset);
    if (distance < nearestDistance)
    {
      nearest = level.priority;
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool ThreadObject::Suspend()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  ++m_SuspendCount;
  return true;
}

bool ThreadObject::Resume()
{
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_SuspendCount > 0)
      --m_SuspendCount;
  }
  m_Changed.notify_all();
  return true;
}

bool ThreadObject::Terminate(unsigned long)
{
  errno = ENOTSUP;
  return false;
}

void PassSuspendGate()
{
  ThreadObject* self = t_Current;
  if (!self)
    return;
  std::unique_lock<std::mutex> lock(self->m_Lock);
  self->m_Changed.wait(lock, [self] { return self->m_SuspendCount == 0; });
}

int UsableProcessors()
{
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return std::max(1, CPU_COUNT(&set));
  // More processors than the set holds: the count of the machine.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace ArdentaLib
