/*
 * Computes distances in the plane; the segment case chooses between the line and the point formula
 * by where the point projects.
 */
#include "framework/services/distances.h"

#include <algorithm>
#include <cmath>

namespace ArdentaLib
{

double dPointToPoint(double x1, double y1, double x2, double y2)
{
  return std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
}

double dPointToLine(double px, double py, double x1, double y1, double x2, double y2)
{
  const double f = y2 - y1;
  const double e = x1 - x2;
  const double g = std::sqrt(e * e + f * f);
  return std::fabs(f / g * px + e / g * py - (f * x1 + e * y1) / g);
}

double dPointToLineSegment(double px, double py, double x1, double y1, double x2, double y2)
{
  if (x1 == x2 && y1 == y2)
    return dPointToPoint(px, py, x1, y1);
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  const double t = dx * px + dy * py;
  // Signed offsets from the point to each end along the segment. Opposite signs put the projection
  // between the ends: for (1, 3) and (0, 0)-(4, 0) they are 4 and -12, so the line distance 3 is
  // taken.
  const double alongA = dx * x1 + dy * y1 - t;
  const double alongB = dx * x2 + dy * y2 - t;
  if (alongA * alongB <= 0.0)
    return dPointToLine(px, py, x1, y1, x2, y2);
  return std::min(dPointToPoint(px, py, x2, y2), dPointToPoint(px, py, x1, y1));
}

} // namespace ArdentaLib
