#pragma once
// Distances between points, infinite lines and line segments in the plane.

namespace ArdentaLib
{

double dPointToPoint(double x1, double y1, double x2, double y2);

// Distance from (px, py) to the infinite line through (x1, y1) and (x2, y2).
// Two equal points define no line: the result is then not a number.
double dPointToLine(double px, double py, double x1, double y1, double x2, double y2);

// Distance from (px, py) to the segment from (x1, y1) to (x2, y2): to the
// line where the point projects onto the segment, else to the nearer end; to
// the point itself for a segment of length 0.
double dPointToLineSegment(double px, double py, double x1, double y1, double x2, double y2);

// The same for any point type with x and y members (wxPoint and the like),
// on the coordinates converted to double.
template <class Point>
double dPointToPoint(const Point& p, const Point& q)
{
  return dPointToPoint(p.x, p.y, q.x, q.y);
}

template <class Point>
double dPointToLine(const Point& p, const Point& a, const Point& b)
{
  return dPointToLine(p.x, p.y, a.x, a.y, b.x, b.y);
}

template <class Point>
double dPointToLineSegment(const Point& p, const Point& a, const Point& b)
{
  return dPointToLineSegment(p.x, p.y, a.x, a.y, b.x, b.y);
}

} // namespace ArdentaLib
