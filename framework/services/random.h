#pragma once
// The library's seedable pseudo-random generator and the normal draws built
// on it. The generator reproduces the sequence of the classic C run time's
// rand (seed × 214013 + 2531011, bits 16 to 30), so seeded runs give the same
// numbers as they always did. One seed for the whole process; not
// thread-safe.

namespace ArdentaLib
{

// The current seed.
unsigned long Srand();
// Sets the seed (taken modulo 2^32).
void Srand(unsigned long seed);

// The next value of the sequence, 0 to 32767.
long Rand();

// Approximately normal values from sums of 3, 12, 48 or 108 uniform draws;
// the results never leave mean ± 3, 6, 12 or 18 sd.
float normrand3(float mean, float sd);
float normrand12(float mean, float sd);
float normrand48(float mean, float sd);
float normrand108(float mean, float sd);

// A normal value through the inverse normal distribution function.
float normrand(float mean, float sd);

// A standard normal value.
double RandomNormal();

// The inverse of the standard normal distribution function for 0 < p < 1
// (Acklam's rational approximation, single precision). Used by the two
// functions above.
float InverseNormalCdf(float p);

} // namespace ArdentaLib
