/*
 * Draws a clock icon beside a time text in a child window. SetTime turns the time into text and
 * schedules a paint; the paint lays out icon and text afresh from the client size and draws the
 * stored text, so painting does no time conversion.
 */
#include "framework/ui/gvsimulationclock.h"

#include "framework/services/systemdiagram.h"
#include "framework/services/timeutil.h"

#include <algorithm>
#include <cmath>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <wx/dcclient.h>
#include <wx/image.h>

namespace ArdentaLib
{
namespace UI
{

GvSimulationClock::GvSimulationClock(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)
{
  // The system no longer erases the background, so Draw has to clear the whole client area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &GvSimulationClock::OnPaint, this);
  SetTime(boost::posix_time::second_clock::local_time());
  m_Icon = ClockIcon();
}

GvSimulationClock::~GvSimulationClock() = default;

void GvSimulationClock::SetTime(const boost::posix_time::ptime& time)
{
  m_Time = time;
  // The text is made here only, so a changed time format shows after the next SetTime.
  m_Text = wxString::FromUTF8(TimeUtil::ConvertTimeToString(time));
  Refresh(true);
}

wxBitmap GvSimulationClock::ClockIcon()
{
  // A round face with a dark rim and two hands at ten past twelve, its edge
  // smoothed through the alpha.
  wxImage image(16, 16);
  image.InitAlpha();
  // Midway between pixel indices 0 and 15, which makes the face symmetrical.
  const double centre = 7.5;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
    {
      const double distance = std::hypot(x - centre, y - centre);
      // Opacity falls from full to none between 7 and 8 pixels from the centre. Pixel (0, 5) lies
      // about 7.91 away, so its cover is about 0.09 and its alpha 24; the corner (0, 0), about
      // 10.6 away, is clamped to 0.
      const double cover = std::clamp(8.0 - distance, 0.0, 1.0);
      image.SetAlpha(x, y, static_cast<unsigned char>(cover * 255 + 0.5));
      const bool rim = distance > 6.0;
      const bool hourHand = (x == 7 || x == 8) && y >= 3 && y <= 8;
      const bool minuteHand = (y == 7 || y == 8) && x >= 7 && x <= 11;
      if (rim)
        image.SetRGB(x, y, 32, 64, 128);
      else if (hourHand || minuteHand)
        image.SetRGB(x, y, 0, 0, 0);
      else
        image.SetRGB(x, y, 255, 255, 255);
    }
  return wxBitmap(image, 32);
}

void GvSimulationClock::Draw(wxDC& dc)
{
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  const SimulationClockLayout layout = LayOutSimulationClock(size.x, size.y);
  dc.DrawBitmap(m_Icon, layout.iconX, layout.iconY, true);
  dc.SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  dc.SetTextForeground(GetForegroundColour());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxRect text(layout.text.left, layout.text.top, layout.text.Width(), layout.text.Height());
  dc.DrawLabel(m_Text, text, wxALIGN_CENTER);
}

void GvSimulationClock::OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  Draw(dc);
}

} // namespace UI
} // namespace ArdentaLib
