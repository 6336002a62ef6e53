/*
 * Runs a linear congruential generator on one shared seed and shapes its draws into normal values.
 * Rand advances g_Seed and the other draws go through it, so the calls made so far decide what
 * comes next. One group of functions scales sums of draws; normrand and RandomNormal put a single
 * draw through InverseNormalCdf.
 */
#include "framework/services/random.h"

#include <cmath>
#include <cstdint>

namespace ArdentaLib
{

namespace
{
std::uint32_t g_Seed = 1;

constexpr double kRandMax = 32767.0;

double UniformDraw()
{
  return static_cast<double>(Rand()) / kRandMax;
}

// The sum of n uniform draws, scaled to 0..n.
double SumOfUniforms(int n)
{
  // Adding integers keeps the sum exact; the largest, 108 × 32767 = 3538836, fits a 32-bit long.
  long sum = 0;
  for (int i = 0; i < n; ++i)
    sum += Rand();
  return static_cast<double>(sum) / kRandMax;
}
} // namespace

unsigned long Srand()
{
  return g_Seed;
}

void Srand(unsigned long seed)
{
  g_Seed = static_cast<std::uint32_t>(seed);
}

long Rand()
{
  // The 32-bit type makes the product wrap modulo 2^32, which the sequence depends on. Seed 1
  // becomes 2745024, whose bits 16 to 30 give 41.
  g_Seed = g_Seed * 214013u + 2531011u;
  return static_cast<long>((g_Seed >> 16) & 32767u);
}

float normrand3(float mean, float sd)
{
  // Three draws have mean 1.5 and deviation 0.5 (variance 3/12), so doubling and taking off 3
  // gives mean 0 and deviation 1.
  return static_cast<float>((2.0 * SumOfUniforms(3) - 3.0) * sd + mean);
}

float normrand12(float mean, float sd)
{
  return static_cast<float>((SumOfUniforms(12) - 6.0) * sd + mean);
}

float normrand48(float mean, float sd)
{
  // 48 draws have mean 24 and deviation 2, hence the half and the 12.
  return static_cast<float>((0.5 * SumOfUniforms(48) - 12.0) * sd + mean);
}

float normrand108(float mean, float sd)
{
  return static_cast<float>((SumOfUniforms(108) / 3.0 - 18.0) * sd + mean);
}

float normrand(float mean, float sd)
{
  double u;
  // The ends 0 and 1 have no finite inverse and are drawn again, so one call can use up several
  // values.
  do
    u = UniformDraw();
  while (u == 0.0 || u == 1.0);
  return InverseNormalCdf(static_cast<float>(u)) * sd + mean;
}

double RandomNormal()
{
  const double u = UniformDraw();
  if (u == 0.0 || u == 1.0)
    return normrand(0.0f, 1.0f);
  return InverseNormalCdf(static_cast<float>(u));
}

float InverseNormalCdf(float p)
{
  // Coefficients of Peter J. Acklam's rational approximation.
  static const float a[] = {-3.969683028665376e+01f, 2.209460984245205e+02f,  -2.759285104469687e+02f,
                            1.383577518672690e+02f,  -3.066479806614716e+01f, 2.506628277459239e+00f};
  static const float b[] = {-5.447609879822406e+01f, 1.615858368580409e+02f, -1.556989798598866e+02f,
                            6.680131188771972e+01f, -1.328068155288572e+01f};
  static const float c[] = {-7.784894002430293e-03f, -3.223964580411365e-01f, -2.400758277161838e+00f,
                            -2.549732539343734e+00f, 4.374664141464968e+00f,  2.938163982698783e+00f};
  static const float d[] = {7.784695709041462e-03f, 3.224671290700398e-01f, 2.445134137142996e+00f,
                            3.754408661907416e+00f};
  const float low = 0.02425f;
  const float high = 1.0f - low;

  if (p < low)
  {
    const float q = std::sqrt(-2.0f * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0f);
  }
  if (p <= high)
  {
    const float q = p - 0.5f;
    const float r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0f);
  }
  // The upper tail is the lower one mirrored: 1 - p goes in and the sign turns.
  const float q = std::sqrt(-2.0f * std::log(1.0f - p));
  return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
         ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0f);
}

} // namespace ArdentaLib
