#pragma once
// Simulation times as text, in one of five process-wide display modes:
//   0  the year ("2015"); read: an integer year, 1 January 00:00
//   1  the date, "2015-Jan-22" (the default); read: that date at 00:00
//   2  date and time, "2015-Jan-22 16:31:14" (fractional seconds only when
//      not zero); read: the same form
//   3, 4  the time of day, "16:31:14"; read: a duration in hours, minutes
//      and seconds after 1 January 2000 00:00
//   other  written "-", never read
// Texts are the date library's default stream forms with English month
// names, whatever the user's locale. Times that are not a date and time or
// infinite are written as the library writes them ("not-a-date-time",
// "+infinity"), in every mode that writes.
//
// The mode is meant to be set at start-up and then only read.

#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

namespace ArdentaLib
{
namespace TimeUtil
{

int GetTimeFormat();
void SetTimeFormat(int mode);

std::string ConvertTimeToString(const boost::posix_time::ptime& time);
// True and time set when the whole form of the mode was read; false
// (time unchanged) otherwise, also for a year the calendar does not hold
// (outside 1400 to 9999) or a day the month does not have.
bool ConvertStringToTime(const char* text, boost::posix_time::ptime& time);

// The same in a given mode, whatever the process-wide one.
std::string ConvertTimeToString(const boost::posix_time::ptime& time, int mode);
bool ConvertStringToTime(const char* text, boost::posix_time::ptime& time, int mode);

} // namespace TimeUtil
} // namespace ArdentaLib
