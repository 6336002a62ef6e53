#pragma once
// The "Enter date and time" dialog: one text field (id 5045) holding a date
// and time in the date library's default form ("2015-Jan-22 16:31:14",
// whatever the time display mode), with OK and Cancel. OK with a text that
// is not a valid date and time shows "Please enter a valid date and time"
// and keeps the dialog open.

#include <boost/date_time/posix_time/ptime.hpp>

#include <wx/dialog.h>

class WXDLLIMPEXP_FWD_CORE wxTextCtrl;

class GvEditTimeDlg : public wxDialog
{
public:
  static constexpr int IDC_TIME = 5045;

  GvEditTimeDlg(wxWindow* parent, const boost::posix_time::ptime& time);

  const boost::posix_time::ptime& GetTime() const { return m_Time; }

private:
  void OnOK(wxCommandEvent& event);

  boost::posix_time::ptime m_Time;
  wxTextCtrl* m_Text = nullptr;
};

namespace ArdentaLib
{
namespace UI
{

// Asks for a date and time, starting from time, or from the current local
// time (to the second) when time is not a date and time or infinite. True
// and time set after OK; false and time unchanged after Cancel.
bool AskForTime(boost::posix_time::ptime& time);

} // namespace UI
} // namespace ArdentaLib
