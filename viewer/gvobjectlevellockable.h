#pragma once
// One re-entrant lock per object: the thread that holds it may take it
// again. Loki's object-level lockable does this on Windows, where its mutex
// is a critical section; its POSIX mutex is not re-entrant, so the layer
// viewer keeps this one over std::recursive_mutex.
//
//   GvNetwork2::Lock lock(network); // held until the scope ends

#include <mutex>

template <class Host>
class GvObjectLevelLockable
{
public:
  GvObjectLevelLockable() = default;
  // A copy has a lock of its own.
  GvObjectLevelLockable(const GvObjectLevelLockable&) {}
  GvObjectLevelLockable& operator=(const GvObjectLevelLockable&) { return *this; }

  class Lock
  {
  public:
    explicit Lock(const GvObjectLevelLockable& host) : m_Host(host) { m_Host.m_Mutex.lock(); }
    ~Lock() { m_Host.m_Mutex.unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    const GvObjectLevelLockable& m_Host;
  };

private:
  mutable std::recursive_mutex m_Mutex;
};
