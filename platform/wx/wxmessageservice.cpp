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

// A worker's box on its way to the UI thread. Exactly one side answers it:
// the UI thread that shows it, or the moment the UI stops answering.
struct WorkerBox
{
  explicit WorkerBox(unsigned boxFlags) : flags(boxFlags) {}
  // True for the one caller that may answer.
  bool Claim() { return !claimed.exchange(true); }

  const unsigned flags;
  std::atomic<bool> claimed{false};
  std::promise<int> answer;
};

// Whether the UI thread answers workers' boxes, and the boxes waiting for it.
class WorkerBoxes
{
public:
  static WorkerBoxes& Get()
  {
    static WorkerBoxes boxes;
    return boxes;
  }

  // The box, queued for the UI thread; null when the UI does not answer.
  std::shared_ptr<WorkerBox> Queue(unsigned flags)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!Answering())
      return nullptr;
    auto box = std::make_shared<WorkerBox>(flags);
    Prune();
    m_Waiting.push_back(box);
    return box;
  }

  // Counts a main loop (loop) or a wait of the UI thread in or out.
  void Count(bool loop, int step)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    (loop ? m_Loops : m_Waits) += step;
    if (Answering())
      return;
    for (const auto& box : m_Waiting)
      if (box->Claim())
        box->answer.set_value(DeclinedAnswer(box->flags));
    m_Waiting.clear();
  }

private:
  bool Answering() const { return m_Loops > 0 && m_Waits == 0; }
  // Forgets the boxes already answered.
  void Prune()
  {
    std::vector<std::shared_ptr<WorkerBox>> open;
    for (auto& box : m_Waiting)
      if (!box->claimed)
        open.push_back(std::move(box));
    m_Waiting.swap(open);
  }

  std::mutex m_Mutex;
  int m_Loops = 0;
  int m_Waits = 0;
  std::vector<std::shared_ptr<WorkerBox>> m_Waiting;
};

} // namespace

WxMessageService::AnsweringScope::AnsweringScope()
{
  WorkerBoxes::Get().Count(true, 1);
}

WxMessageService::AnsweringScope::~AnsweringScope()
{
  WorkerBoxes::Get().Count(true, -1);
}

WxMessageService::WaitingScope::WaitingScope()
{
  WorkerBoxes::Get().Count(false, 1);
}

WxMessageService::WaitingScope::~WaitingScope()
{
  WorkerBoxes::Get().Count(false, -1);
}

int WxMessageService::ShowOnUiThread(const std::string& text, const std::string& caption, unsigned flags)
{
  long style = wxCENTRE;
  const unsigned type = flags & MB_TYPEMASK;
  switch (type)
  {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: style |= wxOK | wxCANCEL; break;
    case MB_YESNO: style |= wxYES_NO; break;
    case MB_YESNOCANCEL:
    case MB_ABORTRETRYIGNORE: style |= wxYES_NO | wxCANCEL; break;
    default: style |= wxOK; break;
  }
  switch (flags & MB_ICONMASK)
  {
    case MB_ICONERROR: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONWARNING: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  if ((flags & MB_DEFMASK) == MB_DEFBUTTON2)
    style |= (type == MB_YESNO || type == MB_YESNOCANCEL) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;

  // The generic dialog is a plain wxDialog: it behaves the same on every
  // platform and can be driven by tests through EndModal.
  wxGenericMessageDialog dialog(nullptr, wxString::FromUTF8(text.c_str()),
                                wxString::FromUTF8(caption.c_str()), style);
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
    case wxID_OK: return type == MB_RETRYCANCEL ? IDRETRY : IDOK;
    case wxID_YES: return type == MB_ABORTRETRYIGNORE ? IDABORT : IDYES;
    case wxID_NO: return type == MB_ABORTRETRYIGNORE ? IDRETRY : IDNO;
    case wxID_CANCEL: return type == MB_ABORTRETRYIGNORE ? IDIGNORE : DeclinedAnswer(flags);
    default: return DeclinedAnswer(flags);
  }
}

int WxMessageService::Show(const std::string& text, const std::string& caption, unsigned flags)
{
  if (!wxTheApp)
    return StderrMessageService().Show(text, caption, flags);
  if (wxIsMainThread())
    return ShowOnUiThread(text, caption, flags);

  // A worker thread: the UI thread shows the box; this thread waits.
  std::shared_ptr<WorkerBox> box = WorkerBoxes::Get().Queue(flags);
  if (!box)
    return DeclinedAnswer(flags);
  std::future<int> result = box->answer.get_future();
  wxTheApp->CallAfter([box, text, caption, flags]() {
    if (box->Claim())
      box->answer.set_value(ShowOnUiThread(text, caption, flags));
  });
  return result.get();
}

} // namespace ArdentaLib
