#pragma once
// A named pipe for the tests of readers that must refuse one. A reader that
// opens it after all waits for a writer for good; here a guard thread then
// opens the pipe for writing and closes it again, so the reader meets an
// empty file and the test fails instead of hanging the run.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class GuardedPipe
{
public:
  // Makes the pipe at path (in a folder of the test's own).
  explicit GuardedPipe(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(20))
      : m_Path(std::move(path))
  {
    if (::mkfifo(m_Path.c_str(), 0600) != 0)
      throw std::runtime_error("cannot make the named pipe " + m_Path);
    m_Guard = std::thread([this, patience] {
      std::unique_lock<std::mutex> lock(m_Mutex);
      while (!m_Stopping)
        if (!m_Stop.wait_for(lock, patience, [this] { return m_Stopping; }))
        {
          // Opens only while a reader holds the pipe open.
          const int writer = ::open(m_Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (writer >= 0)
          {
            m_Waited = true;
            ::close(writer);
          }
        }
    });
  }
  ~GuardedPipe()
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Stopping = true;
    }
    m_Stop.notify_one();
    m_Guard.join();
    ::unlink(m_Path.c_str());
  }
  GuardedPipe(const GuardedPipe&) = delete;
  GuardedPipe& operator=(const GuardedPipe&) = delete;

  const std::string& Path() const { return m_Path; }
  // True once a reader has waited on the pipe.
  bool Waited() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Waited;
  }

private:
  std::string m_Path;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Stop;
  bool m_Stopping = false;
  bool m_Waited = false;
  std::thread m_Guard;
};
