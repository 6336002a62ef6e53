/*
 * Converts times to text and back in the mode given, or in the process-wide one when none is
 * given. The short overloads read that mode once and pass it on, so a change during a call cannot
 * mix two forms. All text goes through streams in the classic locale, and reading reports failure
 * by its result, turning the date library's exceptions into false.
 */
#include "framework/services/timeutil.h"

#include <atomic>
#include <locale>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>

namespace ArdentaLib
{
namespace TimeUtil
{

namespace
{
std::atomic<int>& Mode()
{
  // Made on first use, so it is ready even for code that runs during static initialisation.
  static std::atomic<int> mode{1};
  return mode;
}

// A stream in the classic locale: no digit grouping or other month names.
template <class Stream>
Stream ClassicStream()
{
  Stream stream;
  stream.imbue(std::locale::classic());
  return stream;
}
} // namespace

int GetTimeFormat()
{
  return Mode();
}

void SetTimeFormat(int mode)
{
  Mode() = mode;
}

std::string ConvertTimeToString(const boost::posix_time::ptime& time)
{
  return ConvertTimeToString(time, Mode());
}

bool ConvertStringToTime(const char* text, boost::posix_time::ptime& time)
{
  return ConvertStringToTime(text, time, Mode());
}

std::string ConvertTimeToString(const boost::posix_time::ptime& time, int mode)
{
  auto out = ClassicStream<std::ostringstream>();
  switch (mode)
  {
  // A special time has no year to write, so it goes to the library's own output.
  case 0:
    if (time.is_special())
      out << time;
    else
      out << static_cast<int>(time.date().year());
    break;
  case 1:
    out << time.date();
    break;
  case 2:
    out << time;
    break;
  case 3:
  case 4:
    if (time.is_special())
      out << time;
    else
      out << time.time_of_day();
    break;
  default:
    return "-";
  }
  return out.str();
}

bool ConvertStringToTime(const char* text, boost::posix_time::ptime& time, int mode)
{
  using namespace boost::posix_time;
  using boost::gregorian::date;
  if (!text)
    return false;
  auto in = ClassicStream<std::istringstream>();
  in.str(text);
  try
  {
    switch (mode)
    {
    case 0:
    {
      int year = 0;
      if (!(in >> year))
        return false;
      // The date is built before time is assigned: year 1200 throws here, and the caller's time
      // stays as it was.
      time = ptime(date(year, 1, 1));
      return true;
    }
    case 1:
    {
      date day;
      if (!(in >> day))
        return false;
      time = ptime(day);
      return true;
    }
    case 2:
    {
      // Read into a local, so a failed read leaves the caller's time alone.
      ptime read;
      if (!(in >> read))
        return false;
      time = read;
      return true;
    }
    case 3:
    case 4:
    {
      time_duration duration;
      if (!(in >> duration))
        return false;
      time = ptime(date(2000, 1, 1), duration);
      return true;
    }
    default:
      return false;
    }
  }
  catch (const std::exception&)
  {
    // The calendar's range and validity errors (a year outside it).
    return false;
  }
}

} // namespace TimeUtil
} // namespace ArdentaLib
