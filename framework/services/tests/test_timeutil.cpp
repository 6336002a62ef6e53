/*
 * Checks the conversion of times to text and back in each display mode, including values that are
 * no ordinary time and modes that do not exist. The mode is shared by the whole process, so each
 * case changes it through a scoped object that puts the former one back. Both tests run tables of
 * cases through the overloads that take the mode from there.
 */
#include "framework/services/timeutil.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

using namespace ArdentaLib::TimeUtil;
using boost::gregorian::date;
using boost::posix_time::hours;
using boost::posix_time::milliseconds;
using boost::posix_time::minutes;
using boost::posix_time::ptime;
using boost::posix_time::seconds;

namespace
{
// Sets the mode for a scope.
class ScopedTimeFormat
{
public:
  // The former mode is read before the new one is set, since m_Previous is initialised ahead of
  // the constructor's body.
  explicit ScopedTimeFormat(int mode) : m_Previous(GetTimeFormat()) { SetTimeFormat(mode); }
  ~ScopedTimeFormat() { SetTimeFormat(m_Previous); }

private:
  int m_Previous;
};

const ptime kTime(date(2015, 1, 22), hours(16) + minutes(31) + seconds(14));
} // namespace

TEST(TimeUtil, TextsOfEveryMode)
{
  // This holds only while nothing has changed the mode, so it comes before the cases.
  EXPECT_EQ(GetTimeFormat(), 1) << "a fresh library shows dates";
  EXPECT_EQ(ConvertTimeToString(kTime), "2015-Jan-22");

  const struct
  {
    int mode;
    const char* text;
  } cases[] = {{0, "2015"}, {1, "2015-Jan-22"}, {2, "2015-Jan-22 16:31:14"}, {3, "16:31:14"}, {4, "16:31:14"}, {5, "-"},
               {7, "-"},    {-1, "-"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.mode);
    // The object needs a name: an unnamed temporary would restore the mode before the conversion
    // runs.
    ScopedTimeFormat mode(c.mode);
    EXPECT_EQ(ConvertTimeToString(kTime), c.text);
  }
  EXPECT_EQ(ConvertTimeToString(kTime + milliseconds(500), 2), "2015-Jan-22 16:31:14.500000");
  EXPECT_EQ(ConvertTimeToString(ptime(), 0), "not-a-date-time");
  EXPECT_EQ(ConvertTimeToString(ptime(boost::posix_time::pos_infin), 3), "+infinity");
}

TEST(TimeUtil, ReadingInEveryMode)
{
  const ptime unchanged(date(1999, 9, 9));
  const struct
  {
    int mode;
    const char* text;
    bool read;
    ptime time;
  } cases[] = {
    {0, "1995", true, ptime(date(1995, 1, 1))},
    {0, "abc", false, unchanged},
    {0, "1200", false, unchanged}, // outside the calendar: false, not an exception
    {0, "99999", false, unchanged},
    {1, "2015-Jan-22", true, ptime(date(2015, 1, 22))},
    {1, "2015-Feb-30", false, unchanged},
    {1, "22-01-2015", false, unchanged},
    {2, "2015-Jan-22 16:31:14", true, kTime},
    {2, "2015-Feb-30 10:00:00", false, unchanged},
    {3, "06:30:00", true, ptime(date(2000, 1, 1), hours(6) + minutes(30))},
    {4, "06:30:00", true, ptime(date(2000, 1, 1), hours(6) + minutes(30))},
    {3, "noon", false, unchanged},
    {7, "2015", false, unchanged},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
    ScopedTimeFormat mode(c.mode);
    // Starts afresh in each case, so a failed read that still wrote to time would show.
    ptime time = unchanged;
    EXPECT_EQ(ConvertStringToTime(c.text, time), c.read);
    EXPECT_EQ(time, c.time);
  }
}
