/*
 * Lets the user edit a date and time as text in a modal dialog. The constructor writes the start
 * time into the field, OnOK parses the field back with the same form number and ends the dialog
 * only when that succeeds, and AskForTime then copies the result out.
 */
#include "framework/ui/gvedittimedlg.h"

#include "framework/base/errorreporting.h"
#include "framework/services/timeutil.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
// The form of the dialog, whatever the display mode.
constexpr int kDateAndTime = 2;
} // namespace

GvEditTimeDlg::GvEditTimeDlg(wxWindow* parent, const boost::posix_time::ptime& time)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Enter date and time")),
      m_Time(time)
{
  m_Text =
    new wxTextCtrl(this, IDC_TIME, wxString::FromUTF8(ArdentaLib::TimeUtil::ConvertTimeToString(m_Time, kDateAndTime)));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_Text, 0, wxEXPAND | wxALL, 7);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizerAndFit(sizer);
  // OnOK does not skip the event, so wxDialog's own OK handling does not run and a bad text cannot
  // close the dialog.
  Bind(wxEVT_BUTTON, &GvEditTimeDlg::OnOK, this, wxID_OK);
}

void GvEditTimeDlg::OnOK(wxCommandEvent&)
{
  // Parsed into a local, so m_Time keeps its last good value when the text is refused.
  boost::posix_time::ptime time;
  const std::string text = m_Text->GetValue().utf8_string();
  if (!ArdentaLib::TimeUtil::ConvertStringToTime(text.c_str(), time, kDateAndTime) || time.is_special())
  {
    ArdentaLib::ShowMessage("Please enter a valid date and time", ArdentaLib::ApplicationCaption(),
                            ArdentaLib::MB_OK | ArdentaLib::MB_ICONWARNING);
    return;
  }
  m_Time = time;
  EndModal(wxID_OK);
}

namespace ArdentaLib
{
namespace UI
{

bool AskForTime(boost::posix_time::ptime& time)
{
  // A special value has no ordinary date to edit, so the field opens on the current time.
  const boost::posix_time::ptime start = time.is_special() ? boost::posix_time::second_clock::local_time() : time;
  GvEditTimeDlg dialog(nullptr, start);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  time = dialog.GetTime();
  return true;
}

} // namespace UI
} // namespace ArdentaLib
