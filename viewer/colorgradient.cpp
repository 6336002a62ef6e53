/*
 * Turns a gradient into colours along two separate paths. For lookup, MakeGradientStops builds a
 * map keyed by position, and GradientColorAt finds the keys around a position and blends them with
 * InterpolateColor. For painting, GradientSegments cuts the width at the stops, taking them in
 * list order, and GradientStripCount and GradientStripColor then fill one segment at a time.
 * Lookup rounds channels while painting truncates them, so the two can differ slightly at the same
 * place.
 */
#include "viewer/colorgradient.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void GvColorGradient::AddStop(const GvGradientStop& stop)
{
  m_Stops.push_back(stop);
  // The comparison is exact, without the tolerance of the stop map. Sorting the whole list also
  // puts back in order any stops moved through Stops().
  std::stable_sort(m_Stops.begin(), m_Stops.end(),
                   [](const GvGradientStop& a, const GvGradientStop& b) { return a.position < b.position; });
}

void GvColorGradient::RemoveStop(int index)
{
  if (index >= 0 && index < static_cast<int>(m_Stops.size()))
    m_Stops.erase(m_Stops.begin() + index);
}

bool GvColorGradient::operator==(const GvColorGradient& other) const
{
  if (m_Start != other.m_Start || m_End != other.m_End || m_Stops.size() != other.m_Stops.size())
    return false;
  for (std::size_t i = 0; i < m_Stops.size(); ++i)
    if (m_Stops[i].colour != other.m_Stops[i].colour || m_Stops[i].position != other.m_Stops[i].position)
      return false;
  return true;
}

namespace
{
bool WithinUnit(double x)
{
  return x >= 0 && x <= 1; // false for NaN
}

unsigned MixChannel(unsigned a, double t, unsigned b)
{
  // The cast comes before the subtraction because unsigned b - a would wrap when b is smaller: 200
  // to 100 at t = 0.25 gives 175.
  const double mixed = a + (static_cast<double>(b) - a) * t;
  return static_cast<unsigned>(std::round(mixed));
}
} // namespace

GvGradientStopMap MakeGradientStops(const GvColorGradient& gradient)
{
  GvGradientStopMap stops;
  // emplace leaves an existing key alone, so the order of these inserts decides which colour wins.
  // Having both ends in the map also gives every x within [0, 1] a neighbour on each side.
  stops.emplace(0.0, gradient.GetStartColor());
  stops.emplace(1.0, gradient.GetEndColor());
  for (const GvGradientStop& stop : gradient.GetStops())
    if (WithinUnit(stop.position))
      stops.emplace(stop.position, stop.colour);
  return stops;
}

bool AddGradientStop(GvGradientStopMap& stops, double position, COLORREF colour)
{
  if (!WithinUnit(position))
    return false;
  return stops.emplace(position, colour).second;
}

bool GradientColorAt(const GvGradientStopMap& stops, double x, COLORREF& colour)
{
  if (!WithinUnit(x))
    return false;
  // The first key not before x: x itself within the tolerance, else the key
  // after it.
  const auto upper = stops.lower_bound(x);
  // lower_bound has ruled out a key more than the tolerance below x; this test rules out one more
  // than the tolerance above.
  if (upper != stops.end() && !GvGradientKeyLess()(x, upper->first))
  {
    colour = upper->second;
    return true;
  }
  if (upper == stops.end() || upper == stops.begin())
    return false;
  const auto lower = std::prev(upper);
  // Neighbouring keys differ by more than the tolerance, so the divisor is never zero. Between
  // keys 0.5 and 1, x = 0.75 gives t = 0.5.
  const double t = (x - lower->first) / (upper->first - lower->first);
  colour = InterpolateColor(lower->second, t, upper->second);
  return true;
}

COLORREF InterpolateColor(COLORREF c1, double t, COLORREF c2)
{
  if (t <= kGradientTolerance)
    return c1;
  if (1 - t <= kGradientTolerance)
    return c2;
  return RGB(MixChannel(GetRValue(c1), t, GetRValue(c2)), MixChannel(GetGValue(c1), t, GetGValue(c2)),
             MixChannel(GetBValue(c1), t, GetBValue(c2)));
}

int GradientStripCount(int width)
{
  return std::max(0, width - 2);
}

COLORREF GradientStripColor(int strip, int width, COLORREF left, COLORREF right)
{
  // A segment 3 pixels wide has a single strip, whose weight would be 0 / 0:
  // it takes the left colour, as the first strip of any wider segment does.
  const double u = width > 3 ? static_cast<double>(strip) / (width - 3) : 0.0;
  auto channel = [u](unsigned l, unsigned r) {
    // Each product is truncated on its own, so a blend of 255 with 255 at u = 0.5 gives 127 + 127
    // = 254.
    return static_cast<unsigned>(std::trunc(r * u)) + static_cast<unsigned>(std::trunc(l * (1 - u)));
  };
  return RGB(channel(GetRValue(left), GetRValue(right)), channel(GetGValue(left), GetGValue(right)),
             channel(GetBValue(left), GetBValue(right)));
}

std::vector<GvGradientSegment> GradientSegments(int left, int width, const GvColorGradient& gradient)
{
  const std::vector<GvGradientStop>& stops = gradient.GetStops();
  if (stops.empty())
    return {{left, left + width, gradient.GetStartColor(), gradient.GetEndColor()}};
  auto column = [width](double position) { return static_cast<int>(std::trunc(width * position + 0.5)); };
  std::vector<GvGradientSegment> segments;
  // Strips leave the outer column on each side of a segment unpainted, hence the extra 2. With
  // left 0, width 100 and one stop at 0.5, the segments are [0, 52) and [48, 100), painting
  // columns 1 to 50 and 49 to 98.
  segments.push_back({left, left + column(stops[0].position) + 2, gradient.GetStartColor(), stops[0].colour});
  // Runs one past the last stop to add the closing segment; there, last keeps stops[k] from being
  // read.
  for (std::size_t k = 1; k <= stops.size(); ++k)
  {
    const bool last = k == stops.size();
    const double position = last ? 1.0 : stops[k].position;
    segments.push_back({left + column(stops[k - 1].position) - 2, left + column(position), stops[k - 1].colour,
                        last ? gradient.GetEndColor() : stops[k].colour});
  }
  return segments;
}

const std::vector<GvNamedGradient>& PredefinedGradients()
{
  // A separate flag marks a middle stop, since the default colour 0 is itself a valid black.
  auto make = [](const char* name, COLORREF start, COLORREF end, bool middle = false, COLORREF stop = 0) {
    GvNamedGradient named{name, GvColorGradient(start, end)};
    if (middle)
      named.gradient.AddStop({stop, 0.5});
    return named;
  };
  constexpr COLORREF white = 0xFFFFFF, black = 0x000000, paleGreen = 0xE0FFE0, green = 0x00C000, red = 0x0000C0,
                     cyan = 0xFFFF00, yellow = 0x00FFFF;
  static const std::vector<GvNamedGradient> gradients = {
    make("White-Black", white, black),
    make("Black-White", black, white),
    make("Green-Black", paleGreen, black, true, green),
    make("Black-Green", black, paleGreen, true, green),
    make("Red-Cyan", red, cyan),
    make("Cyan-Red", cyan, red),
    make("Red-Yellow-Green", red, green, true, yellow),
    make("Green-Yellow-Red", green, red, true, yellow),
  };
  return gradients;
}
