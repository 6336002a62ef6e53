/*
 * Decides where a message box goes and which answer comes back. ShowMessage asks GetMessageService
 * for the installed service, or the standard-error fallback if there is none, and passes the box
 * on to it. The installed pointer lives behind MessageServiceHook and is not owned here, so a
 * service must stay alive while it is installed.
 */
#include "platform/messageservice.h"

#include "platform/processhooks.h"

#include <atomic>
#include <iostream>

namespace ArdentaLib
{

namespace
{
StderrMessageService& Fallback()
{
  // Built on first use, which C++ makes safe against two threads arriving at once.
  static StderrMessageService service;
  return service;
}
} // namespace

std::vector<int> ButtonsOf(unsigned flags)
{
  // The mask drops icon and default-button bits: 0x24 is a question icon with MB_YESNO, and 0x24 &
  // 0xF leaves 4.
  switch (flags & MB_TYPEMASK)
  {
  case MB_OKCANCEL:
    return {IDOK, IDCANCEL};
  case MB_ABORTRETRYIGNORE:
    return {IDABORT, IDRETRY, IDIGNORE};
  case MB_YESNOCANCEL:
    return {IDYES, IDNO, IDCANCEL};
  case MB_YESNO:
    return {IDYES, IDNO};
  case MB_RETRYCANCEL:
    return {IDRETRY, IDCANCEL};
  default:
    return {IDOK};
  }
}

int DeclinedAnswer(unsigned flags)
{
  // Keep these cases in step with ButtonsOf, so that the answer is a button the box has.
  switch (flags & MB_TYPEMASK)
  {
  case MB_OKCANCEL:
  case MB_YESNOCANCEL:
  case MB_RETRYCANCEL:
    return IDCANCEL;
  case MB_YESNO:
    return IDNO;
  case MB_ABORTRETRYIGNORE:
    return IDABORT;
  default:
    return IDOK;
  }
}

int StderrMessageService::Show(const std::string& text, const std::string& caption, unsigned flags)
{
  std::cerr << "[" << caption << "] " << text << std::endl;
  return DeclinedAnswer(flags);
}

int RecordingMessageService::Show(const std::string& text, const std::string& caption, unsigned flags)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Recorded before an answer is picked, whichever source the answer comes from.
  m_Boxes.push_back({text, caption, flags});
  if (!m_Answers.empty())
  {
    int answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
  }
  return m_DefaultAnswer >= 0 ? m_DefaultAnswer : DeclinedAnswer(flags);
}

void RecordingMessageService::QueueAnswer(int answer)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Answers.push_back(answer);
}

void RecordingMessageService::SetDefaultAnswer(int answer)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_DefaultAnswer = answer;
}

std::vector<RecordingMessageService::Box> RecordingMessageService::Boxes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Returns a copy made under the lock, so the caller can read it while other threads go on
  // showing boxes.
  return m_Boxes;
}

size_t RecordingMessageService::Count() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Boxes.size();
}

RecordingMessageService::Box RecordingMessageService::Last() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Boxes.empty() ? Box{} : m_Boxes.back();
}

// A default answer set earlier stays in force.
void RecordingMessageService::Clear()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Boxes.clear();
  m_Answers.clear();
}

MessageService& GetMessageService()
{
  MessageService* service = MessageServiceHook().Get();
  return service ? *service : Fallback();
}

MessageService* SetMessageService(MessageService* service)
{
  return MessageServiceHook().Exchange(service);
}

int ShowMessage(const std::string& text, const std::string& caption, unsigned flags)
{
  return GetMessageService().Show(text, caption, flags);
}

ScopedMessageService::ScopedMessageService(MessageService& service) : m_Previous(SetMessageService(&service)) {}

ScopedMessageService::~ScopedMessageService()
{
  // Nested scopes must end in reverse order, since each puts back the pointer it found.
  SetMessageService(m_Previous);
}

} // namespace ArdentaLib
