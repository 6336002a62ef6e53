#include "platform/wx/wxmessageservice.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/thread.h>

namespace ArdentaLib
{

namespace
{

// A worker's call on its way to the UI thread (a box to show, a message to
// handle). Exactly one side settles it: the UI thread that runs it (true),
// or the moment the UI stops answering (false).
struct WorkerCall
{
  // True for the one caller that may settle it.
  bool Claim() { return !claimed.exchange(true); }

  std::atomic<bool> claimed{false};
  std::promise<bool> ran;
};

// Whether the UI thread answers workers' calls, and the calls waiting for it.
class WorkerCalls
{
public:
  static WorkerCalls& Get()
  {
    static WorkerCalls calls;
    return calls;
  }

  // The call, queued for the UI thread; null when the UI does not answer.
  std::shared_ptr<WorkerCall> Queue()
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!Answering())
      return nullptr;
    auto call = std::make_shared<WorkerCall>();
    Prune();
    m_Waiting.push_back(call);
    return call;
  }

  // Counts a main loop (loop) or a wait of the UI thread in or out.
  void Count(bool loop, int step)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    (loop ? m_Loops : m_Waits) += step;
    if (Answering())
      return;
    for (const auto& call : m_Waiting)
      if (call->Claim())
        call->ran.set_value(false);
    m_Waiting.clear();
  }

private:
  bool Answering() const { return m_Loops > 0 && m_Waits == 0; }
  // Forgets the calls already settled.
  void Prune()
  {
    std::vector<std::shared_ptr<WorkerCall>> open;
    for (auto& call : m_Waiting)
      if (!call->claimed)
        open.push_back(std::move(call));
    m_Waiting.swap(open);
  }

  std::mutex m_Mutex;
  int m_Loops = 0;
  int m_Waits = 0;
  std::vector<std::shared_ptr<WorkerCall>> m_Waiting;
};

} // namespace

WxMessageService::AnsweringScope::AnsweringScope()
{
  WorkerCalls::Get().Count(true, 1);
}

WxMessageService::AnsweringScope::~AnsweringScope()
{
  WorkerCalls::Get().Count(true, -1);
}

WxMessageService::WaitingScope::WaitingScope()
{
  WorkerCalls::Get().Count(false, 1);
}

WxMessageService::WaitingScope::~WaitingScope()
{
  WorkerCalls::Get().Count(false, -1);
}

int WxMessageService::ShowOnUiThread(const std::string& text, const std::string& caption, unsigned flags)
{
  long style = wxCENTRE;
  const unsigned type = flags & MB_TYPEMASK;
  switch (type)
  {
  case MB_OKCANCEL:
  case MB_RETRYCANCEL:
    style |= wxOK | wxCANCEL;
    break;
  case MB_YESNO:
    style |= wxYES_NO;
    break;
  case MB_YESNOCANCEL:
  case MB_ABORTRETRYIGNORE:
    style |= wxYES_NO | wxCANCEL;
    break;
  default:
    style |= wxOK;
    break;
  }
  switch (flags & MB_ICONMASK)
  {
  case MB_ICONERROR:
    style |= wxICON_ERROR;
    break;
  case MB_ICONQUESTION:
    style |= wxICON_QUESTION;
    break;
  case MB_ICONWARNING:
    style |= wxICON_WARNING;
    break;
  case MB_ICONINFORMATION:
    style |= wxICON_INFORMATION;
    break;
  default:
    break;
  }
  if ((flags & MB_DEFMASK) == MB_DEFBUTTON2)
    style |= (type == MB_YESNO || type == MB_YESNOCANCEL) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;

  // The generic dialog is a plain wxDialog: it behaves the same on every
  // platform and can be driven by tests through EndModal.
  wxGenericMessageDialog dialog(nullptr, wxString::FromUTF8(text.c_str()), wxString::FromUTF8(caption.c_str()), style);
  if (type == MB_RETRYCANCEL)
    dialog.SetOKCancelLabels(wxString::FromUTF8("&Retry"), wxString::FromUTF8("Cancel"));
  else if (type == MB_ABORTRETRYIGNORE)
  {
    dialog.SetYesNoCancelLabels(wxString::FromUTF8("&Abort"), wxString::FromUTF8("&Retry"),
                                wxString::FromUTF8("&Ignore"));
    // Ignore sits on the Cancel button, where wx also sends closing the box
    // and Escape: those end the box apart, as declined (Abort).
    dialog.Bind(wxEVT_CLOSE_WINDOW, [&dialog](wxCloseEvent&) { dialog.EndModal(wxID_ABORT); });
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_ESCAPE)
        dialog.EndModal(wxID_ABORT);
      else
        event.Skip();
    });
  }

  const int result = dialog.ShowModal();
  switch (result)
  {
  case wxID_OK:
    return type == MB_RETRYCANCEL ? IDRETRY : IDOK;
  case wxID_YES:
    return type == MB_ABORTRETRYIGNORE ? IDABORT : IDYES;
  case wxID_NO:
    return type == MB_ABORTRETRYIGNORE ? IDRETRY : IDNO;
  case wxID_CANCEL:
    return type == MB_ABORTRETRYIGNORE ? IDIGNORE : DeclinedAnswer(flags);
  default:
    return DeclinedAnswer(flags);
  }
}

bool WxMessageService::CallOnUiThread(const std::function<void()>& call)
{
  if (wxIsMainThread())
  {
    call();
    return true;
  }
  if (!wxTheApp)
    return false;
  std::shared_ptr<WorkerCall> pending = WorkerCalls::Get().Queue();
  if (!pending)
    return false;
  std::future<bool> ran = pending->ran.get_future();
  // call is touched only after the claim, while this thread still waits.
  wxTheApp->CallAfter([pending, &call]() {
    if (!pending->Claim())
      return;
    try
    {
      call();
      pending->ran.set_value(true);
    }
    catch (...)
    {
      pending->ran.set_exception(std::current_exception());
    }
  });
  return ran.get();
}

int WxMessageService::Show(const std::string& text, const std::string& caption, unsigned flags)
{
  if (!wxTheApp)
    return StderrMessageService().Show(text, caption, flags);
  // On a worker thread the UI thread shows the box; this thread waits.
  int answer = DeclinedAnswer(flags);
  if (!CallOnUiThread([&] { answer = ShowOnUiThread(text, caption, flags); }))
    return DeclinedAnswer(flags);
  return answer;
}

} // namespace ArdentaLib
