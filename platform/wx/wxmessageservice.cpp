#include "platform/wx/wxmessageservice.h"

#include <future>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/thread.h>

namespace ArdentaLib
{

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
    dialog.SetYesNoCancelLabels(wxString::FromUTF8("&Abort"), wxString::FromUTF8("&Retry"),
                                wxString::FromUTF8("&Ignore"));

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
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  wxTheApp->CallAfter([answer, text, caption, flags]() {
    answer->set_value(ShowOnUiThread(text, caption, flags));
  });
  return result.get();
}

} // namespace ArdentaLib
