/*
 * Works out a quadratic's coefficients from three x positions and evaluates it with the result
 * held within 0 to 1.
 */
#include "framework/services/toppedoffparabola.h"

namespace ArdentaLib
{

GvToppedOffParabola::GvToppedOffParabola(float p1, float p2, float p3, bool upper)
{
  SetPoints(p1, p2, p3, upper);
}

bool GvToppedOffParabola::SetPoints(float p1, float p2, float p3, bool upper)
{
  const double x1 = p1, x2 = p2, x3 = p3;
  // The product scales the curve to reach 1. For 0, 2, 4 and upper false it is 4 * 2 = 8, so x = 4
  // gives 16/8 - 8/8 = 1, and x = 1 gives -1/8, clamped to 0.
  const double g = upper ? (x1 - x2) * (x1 - x3) : (x3 - x1) * (x3 - x2);
  m_Valid = (g != 0.0);
  if (!m_Valid)
  {
    m_A = m_B = m_C = 0.0f;
    return false;
  }
  if (upper)
  {
    m_A = static_cast<float>(-1.0 / g);
    m_B = static_cast<float>((x2 + x3) / g);
    m_C = static_cast<float>(1.0 - x2 * x3 / g);
  }
  else
  {
    m_A = static_cast<float>(1.0 / g);
    m_B = static_cast<float>(-(x1 + x2) / g);
    m_C = static_cast<float>(x1 * x2 / g);
  }
  return true;
}

float GvToppedOffParabola::operator[](float x) const
{
  if (!m_Valid)
    return -1.0f;
  const float y = (m_A * x + m_B) * x + m_C;
  if (y < 0.0f)
    return 0.0f;
  if (y > 1.0f)
    return 1.0f;
  return y;
}

} // namespace ArdentaLib
