#pragma once
// CThreadImpl<T>: a thread whose body is T::Run (T derives from
// CThreadImpl<T>), with a cooperative stop flag and a blocking Stop.
//
// The body calls ShouldStop() often: it answers whether a stop was asked
// for, and it is where a suspended thread waits (threadobject.h: suspending
// is cooperative here).
//
// T's destructor must call Stop() when Run uses T's members: this base's
// destructor stops the thread too, but by then T's members are gone.

#include "framework/base/cthreadt.h"

#include <atomic>

template <class T>
class CThreadImpl : public CThreadT<1>
{
public:
  CThreadImpl() = default;
  ~CThreadImpl() override { CThreadImpl::Stop(); }

  // Starts ThreadProc with this object. 0 when no thread can be made, or
  // while the thread of an earlier Start still runs (one object, one
  // thread); an ended one is dropped first.
  virtual int Start()
  {
    if (IsRunning())
      return 0;
    Release();
    m_bStopRequested = false;
    return Create(&CThreadImpl::ThreadProc, this);
  }

  // Sets the stop flag, resumes what this object suspended, waits without
  // limit for the thread to end and drops the handle. Nothing without a
  // handle. Never call it from the thread itself (it would wait for itself).
  virtual void Stop()
  {
    if (!m_hThread)
      return;
    SignalStop();
    WaitForThread(ArdentaLib::INFINITE);
    Release();
  }

  // Stop without the wait: 0 without a handle, else 1.
  int SignalStop()
  {
    if (!m_hThread)
      return 0;
    m_bStopRequested = true;
    if (m_bSuspended)
      Resume();
    return 1;
  }

  // Waits while the thread is suspended, then answers whether to stop.
  bool ShouldStop() const
  {
    ArdentaLib::PassSuspendGate();
    return m_bStopRequested;
  }

  // Hidden by T::Run.
  int Run() { return 0; }

  // Calls T::Run and ends the thread with its result; an exception that
  // leaves Run ends it with 0.
  static unsigned long ThreadProc(void* parameter)
  {
    try
    {
      return static_cast<unsigned long>(static_cast<T*>(static_cast<CThreadImpl*>(parameter))->Run());
    }
    catch (...)
    {
      return 0;
    }
  }

protected:
  std::atomic<bool> m_bStopRequested{false};
};
