#pragma once
// CThreadT: holds a thread handle (threadobject.h) and offers the handle
// operations with Windows-style int results (non-zero for success). The
// owning form (t_Managed = 1, the only one the library uses) drops its
// handle when destroyed; the thread itself runs on.
//
// Suspend and Resume are cooperative and Terminate always fails: see
// threadobject.h for what this platform cannot do.
//
// Copies are refused: two objects would own one handle.

#include "framework/base/threadobject.h"

#include <utility>

template <int t_Managed = 1>
class CThreadT
{
public:
  explicit CThreadT(ArdentaLib::ThreadHandle handle = nullptr) : m_hThread(std::move(handle)) {}
  virtual ~CThreadT()
  {
    if (t_Managed)
      Release();
  }
  CThreadT(const CThreadT&) = delete;
  CThreadT& operator=(const CThreadT&) = delete;

  // Starts procedure(parameter); a priority other than 0 (normal) is set
  // before the procedure begins. 0 when no thread can be made (the handle
  // is then null). The handle held before is dropped.
  int Create(ArdentaLib::ThreadProcedure procedure, void* parameter, int priority = ArdentaLib::THREAD_PRIORITY_NORMAL)
  {
    m_hThread = ArdentaLib::ThreadObject::Create(procedure, parameter, priority);
    return m_hThread ? 1 : 0;
  }

  // Drops the handle; dropping cannot fail here, so always 1.
  int Release()
  {
    m_hThread.reset();
    m_bSuspended = false;
    return 1;
  }
  // Takes over handle; the one held before is dropped.
  void Attach(ArdentaLib::ThreadHandle handle) { m_hThread = std::move(handle); }
  // Hands the handle over to the caller and holds none.
  ArdentaLib::ThreadHandle Detach() { return std::move(m_hThread); }

  int SetPriority(int priority) const { return m_hThread && m_hThread->SetPriority(priority) ? 1 : 0; }
  int GetPriority() const { return m_hThread ? m_hThread->GetPriority() : ArdentaLib::THREAD_PRIORITY_ERROR_RETURN; }

  // Suspends once: a second Suspend without Resume does nothing more.
  int Suspend()
  {
    if (m_bSuspended)
      return 1;
    if (!m_hThread || !m_hThread->Suspend())
      return 0;
    m_bSuspended = true;
    return 1;
  }
  // Resumes only what this object suspended.
  int Resume()
  {
    if (!m_bSuspended)
      return 1;
    if (!m_hThread || !m_hThread->Resume())
      return 0;
    m_bSuspended = false;
    return 1;
  }
  bool IsSuspended() const { return m_bSuspended; }

  int IsRunning() const { return m_hThread && m_hThread->ExitCode() == ArdentaLib::STILL_ACTIVE ? 1 : 0; }
  // 1 when the thread ended within the time-out (ArdentaLib::INFINITE: none).
  int WaitForThread(unsigned long milliseconds = ArdentaLib::INFINITE) const
  {
    return m_hThread && m_hThread->Wait(milliseconds) ? 1 : 0;
  }
  // Always 0: see threadobject.h.
  int Terminate(unsigned long exitCode = 0) const { return m_hThread && m_hThread->Terminate(exitCode) ? 1 : 0; }
  int GetExitCode(unsigned long* exitCode) const
  {
    if (!m_hThread || !exitCode)
      return 0;
    *exitCode = m_hThread->ExitCode();
    return 1;
  }
  int GetThreadTimes(ArdentaLib::FILETIME* creation, ArdentaLib::FILETIME* exit, ArdentaLib::FILETIME* kernel,
                     ArdentaLib::FILETIME* user) const
  {
    if (!m_hThread || !creation || !exit || !kernel || !user)
      return 0;
    m_hThread->Times(*creation, *exit, *kernel, *user);
    return 1;
  }

  operator const ArdentaLib::ThreadHandle&() const { return m_hThread; }

protected:
  ArdentaLib::ThreadHandle m_hThread;
  bool m_bSuspended = false;
};
