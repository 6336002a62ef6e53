#pragma once
// A child window that shows the time of a simulation: a small clock icon
// and the time as text in the process-wide time format
// (framework/services/timeutil.h), centred right of the icon. It shows the
// local time of its creation (to the second) until the host sets another.

#include <boost/date_time/posix_time/ptime.hpp>

#include <wx/bitmap.h>
#include <wx/window.h>

namespace ArdentaLib
{
namespace UI
{

class GvSimulationClock : public wxWindow
{
public:
  GvSimulationClock(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
  ~GvSimulationClock() override;

  // Stores the time, makes its text and redraws.
  void SetTime(const boost::posix_time::ptime& time);
  const boost::posix_time::ptime& GetTime() const { return m_Time; }
  const wxString& GetText() const { return m_Text; }

  // Paints the whole control onto dc, as a paint does.
  void Draw(wxDC& dc);

  // The clock icon: 16 by 16 pixels with alpha.
  static wxBitmap ClockIcon();

private:
  void OnPaint(wxPaintEvent& event);

  boost::posix_time::ptime m_Time;
  wxString m_Text;
  wxBitmap m_Icon;
};

} // namespace UI
} // namespace ArdentaLib
