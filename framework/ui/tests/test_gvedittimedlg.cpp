/*
 * Tests the dialog that asks for a date and time, run modally through AskForTime. Each test arms a
 * callback for the next modal dialog before the call that opens it, because that call returns only
 * once the dialog has closed. The callback works on the dialog's text and buttons; the checks
 * after the call look at the returned flag, the ptime and the recorded message boxes.
 */
#include "framework/services/timeutil.h"
#include "framework/ui/gvedittimedlg.h"

#include "platform/messageservice.h"
#include "platform/wx/testing/wxtesting.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

using boost::posix_time::ptime;

namespace
{
wxTextCtrl& TimeText(wxDialog& dialog)
{
  auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(GvEditTimeDlg::IDC_TIME));
  EXPECT_TRUE(text);
  return *text;
}

// Presses the dialog's OK button as a click would.
void PressOK(wxDialog& dialog)
{
  wxWindow* ok = dialog.FindWindow(wxID_OK);
  ASSERT_TRUE(ok);
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(ok);
  // A command event climbs from the button to its parents, so it can reach the dialog's own OK
  // handling.
  ok->GetEventHandler()->ProcessEvent(click);
}
} // namespace

TEST(GvEditTimeDlg, AnInvalidDateKeepsTheDialogOpenAndAValidOneIsReturned)
{
  ArdentaLib::RecordingMessageService recording;
  ArdentaLib::ScopedMessageService scope(recording);
  std::string shown;
  bool openAfterInvalid = false;
  TulmorTesting::ActOnNextModal([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Enter date and time");
    wxTextCtrl& text = TimeText(dialog);
    shown = text.GetValue().utf8_string();
    // February 2015 has 28 days, so this text has the right form but names no real date.
    text.SetValue("2015-Feb-30 10:00:00");
    PressOK(dialog);
    // Still modal means that the refused OK did not end the dialog, so the same box can take a
    // second try.
    openAfterInvalid = dialog.IsModal();
    text.SetValue("2016-Mar-01 07:08:09");
    PressOK(dialog);
  });
  ptime time(boost::gregorian::date(2015, 1, 22), boost::posix_time::hours(16) + boost::posix_time::seconds(14));
  ASSERT_TRUE(ArdentaLib::UI::AskForTime(time));
  EXPECT_EQ(shown, "2015-Jan-22 16:00:14") << "the date-and-time form";
  EXPECT_TRUE(openAfterInvalid);
  ASSERT_EQ(recording.Count(), 1u);
  EXPECT_EQ(recording.Last().text, "Please enter a valid date and time");
  EXPECT_EQ(time, ptime(boost::gregorian::date(2016, 3, 1),
                        boost::posix_time::hours(7) + boost::posix_time::minutes(8) + boost::posix_time::seconds(9)));
}

TEST(GvEditTimeDlg, StartsFromNowWithoutATimeAndCancelKeepsTheTime)
{
  std::string shown;
  TulmorTesting::EndNextModal(wxID_CANCEL,
                              [&](wxDialog& dialog) { shown = TimeText(dialog).GetValue().utf8_string(); });
  // The dialog takes its start time between before and after, so it must lie in that closed range;
  // cut to whole seconds, all three may be equal.
  const ptime before = boost::posix_time::second_clock::local_time();
  ptime time; // not a date and time
  EXPECT_FALSE(ArdentaLib::UI::AskForTime(time));
  const ptime after = boost::posix_time::second_clock::local_time();
  EXPECT_TRUE(time.is_not_a_date_time()) << "unchanged";

  ptime start;
  ASSERT_TRUE(ArdentaLib::TimeUtil::ConvertStringToTime(shown.c_str(), start, 2)) << shown;
  EXPECT_LE(before, start);
  EXPECT_LE(start, after);
  EXPECT_EQ(start.time_of_day().fractional_seconds(), 0) << "to the second";
}
