#pragma once
// Colour gradients from which the legend editor colours the classes of a
// legend: a start colour at 0, an end colour at 1 and any number of
// intermediate stops strictly between; the stop map with its colour lookup;
// the strips and segments in which a gradient is painted; the eight
// predefined gradients.
//
// @warning No wxWidgets here: the arithmetic is tested without a display.

#include "framework/maps/colourref.h"

#include <map>
#include <string>
#include <vector>

// Two positions closer than this are the same position (2^-52).
constexpr double kGradientTolerance = 2.220446049250313e-16;

struct GvGradientStop
{
  COLORREF colour = 0;
  double position = 0;
};

class GvColorGradient
{
public:
  GvColorGradient() = default;
  GvColorGradient(COLORREF start, COLORREF end) : m_Start(start), m_End(end) {}

  // Appends the stop and sorts the stops by position (stops at one position
  // keep the order in which they came).
  void AddStop(const GvGradientStop& stop);
  // Removes stop index; an index outside the stops changes nothing.
  void RemoveStop(int index);

  const std::vector<GvGradientStop>& GetStops() const { return m_Stops; }
  // The stops to change in place (the gradient editor moves and recolours
  // them); callers keep them sorted.
  std::vector<GvGradientStop>& Stops() { return m_Stops; }
  bool HasStops() const { return !m_Stops.empty(); }

  COLORREF GetStartColor() const { return m_Start; }
  void SetStartColor(COLORREF colour) { m_Start = colour; }
  COLORREF GetEndColor() const { return m_End; }
  void SetEndColor(COLORREF colour) { m_End = colour; }

  bool operator==(const GvColorGradient& other) const;

private:
  std::vector<GvGradientStop> m_Stops;
  COLORREF m_Start = 0x000000;
  COLORREF m_End = 0xFFFFFF;
};

// Key order of the stop map: a before b when b - a > kGradientTolerance, so
// that two keys closer than that are one key.
struct GvGradientKeyLess
{
  bool operator()(double a, double b) const { return b - a > kGradientTolerance; }
};
using GvGradientStopMap = std::map<double, COLORREF, GvGradientKeyLess>;

// (0, start colour), (1, end colour) and every stop within [0, 1], inserted
// in that order: a stop at 0 or 1 loses to the start or end colour, and of
// two stops at one position the first counts.
GvGradientStopMap MakeGradientStops(const GvColorGradient& gradient);

// False when the position lies outside [0, 1] (NaN too) or is a key
// already; else inserts it.
bool AddGradientStop(GvGradientStopMap& stops, double position, COLORREF colour);

// The colour at position x: the colour of a key equal to x, else the colour
// between the keys around it. False when x lies outside [0, 1] (NaN too) or
// the map has no key on one side of x (a map made by MakeGradientStops
// always has).
bool GradientColorAt(const GvGradientStopMap& stops, double x, COLORREF& colour);

// The colour a fraction t of the way from c1 to c2: c1 when t <= 2^-52, c2
// when 1 - t <= 2^-52, else each channel rounded to the nearest integer,
// halves away from zero.
COLORREF InterpolateColor(COLORREF c1, double t, COLORREF c2);

// How a segment of a gradient is painted: width - 2 one-pixel strips (none
// when that is not positive), strip i at column left + i + 1 of the
// segment, each channel trunc(right * u) + trunc(left * (1 - u)) with
// u = i / (width - 3). A segment 3 pixels wide has one strip, in the left
// colour.
int GradientStripCount(int width);
COLORREF GradientStripColor(int strip, int width, COLORREF left, COLORREF right);

// One segment of a painted gradient: its columns [left, right) over the full
// height, from one colour to the next.
struct GvGradientSegment
{
  int left = 0;
  int right = 0;
  COLORREF leftColour = 0;
  COLORREF rightColour = 0;
};

// The segments of a gradient painted over the columns [left, left + width):
// one from the start to the end colour without stops; else, with the end
// colour as a last stop at 1, the first from left to
// left + trunc(width * p0 + 0.5) + 2 and segment k from
// left + trunc(p(k-1) * width + 0.5) - 2 to left + trunc(width * pk + 0.5),
// so that neighbours overlap where their margins would show.
std::vector<GvGradientSegment> GradientSegments(int left, int width, const GvColorGradient& gradient);

struct GvNamedGradient
{
  std::string name;
  GvColorGradient gradient;
};

// The eight predefined gradients, "White-Black" first.
const std::vector<GvNamedGradient>& PredefinedGradients();
