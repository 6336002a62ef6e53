#pragma once
// A quadratic curve through three points whose values are clamped to [0, 1]:
// a smooth 0-to-1 response between given x positions.

namespace ArdentaLib
{

class GvToppedOffParabola
{
public:
  // All coefficients zero; not valid.
  GvToppedOffParabola() = default;
  GvToppedOffParabola(float p1, float p2, float p3, bool upper);

  // upper false: the curve is 0 at p1 and p2 and 1 at p3.
  // upper true: the curve is 0 at p1 and 1 at p2 and p3.
  // Answers whether the points define a curve; when they do not (two of the
  // points that must differ coincide) the coefficients become 0.
  bool SetPoints(float p1, float p2, float p3, bool upper);

  // The curve at x clamped to [0, 1]; -1 when the curve is not valid.
  float operator[](float x) const;

  bool GetValid() const { return m_Valid; }

private:
  float m_A = 0.0f;
  float m_B = 0.0f;
  float m_C = 0.0f;
  bool m_Valid = false;
};

} // namespace ArdentaLib
