/*
 * Checks the numeric helpers: the random generator and the normal draws built on it, the inverse
 * normal distribution, a clamped parabola, plane distances and the reporting of floating-point
 * errors. Expected values are worked out by hand or follow from a symmetry or a bound. The random
 * seed and the floating-point error state outlive a single call, so tests set or clear them before
 * they rely on them.
 */
#include "framework/services/distances.h"
#include "framework/base/floatingpointflags.h"
#include "framework/services/random.h"
#include "framework/services/toppedoffparabola.h"
#include "platform/messageservice.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace ArdentaLib;

TEST(Random, SequenceAfterSeedOneIsTheClassicRand)
{
  Srand(1);
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  Srand(12345);
  // Without an argument Srand returns the seed and leaves the sequence alone, or the first draw
  // below would differ from the one after reseeding.
  EXPECT_EQ(Srand(), 12345u);
  const long first = Rand();
  Srand(12345);
  EXPECT_EQ(Rand(), first);
}

TEST(Random, SumsOfUniformsStayInTheirRangeAndAdvanceTheSeedPerDraw)
{
  Srand(7);
  for (int i = 0; i < 2000; ++i)
  {
    const float v12 = normrand12(0.0f, 1.0f);
    ASSERT_GE(v12, -6.0f);
    ASSERT_LE(v12, 6.0f);
    // Three draws between 0 and 1 give 2 * sum - 3, which lies between -3 and 3. Times 2 plus 5
    // that is -1 to 11.
    const float v3 = normrand3(5.0f, 2.0f);
    ASSERT_GE(v3, -1.0f);
    ASSERT_LE(v3, 11.0f);
  }

  Srand(1);
  // These are the first three draws after seed 1, together 24842. That gives 2 * 24842 / 32767 - 3
  // = -1.4837, and times 2 plus 5 about 2.0326.
  const double sum = 41 + 18467 + 6334;
  const float expected = static_cast<float>((2.0 * sum / 32767.0 - 3.0) * 2.0 + 5.0);
  EXPECT_FLOAT_EQ(normrand3(5.0f, 2.0f), expected);
  Srand(1);
  for (int i = 0; i < 3; ++i)
    Rand();
  const long fourth = Rand();
  Srand(1);
  normrand3(0.0f, 1.0f);
  EXPECT_EQ(Rand(), fourth) << "normrand3 advances the seed by exactly three steps";
}

TEST(Random, NormalDrawsHaveTheirMeanAndSpread)
{
  Srand(3);
  // With a spread of 2, the mean of 20000 draws has a standard error of about 0.014, so the
  // tolerance of 0.1 is wide. The fixed seed makes the outcome repeatable.
  const int n = 20000;
  double sum = 0, sumSq = 0;
  for (int i = 0; i < n; ++i)
  {
    const double v = normrand(10.0f, 2.0f);
    sum += v;
    sumSq += v * v;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 10.0, 0.1);
  EXPECT_NEAR(std::sqrt(sumSq / n - mean * mean), 2.0, 0.1);
}

TEST(InverseNormalCdf, MatchesKnownQuantilesInAllThreeRegions)
{
  struct Case
  {
    float p;
    float z;
  };
  // The probabilities cover the middle and both tails, with 0.0001 far out in the lower one.
  const Case cases[] = {
    {0.5f, 0.0f},        {0.975f, 1.959964f},   {0.025f, -1.959964f}, {0.01f, -2.326348f},
    {0.999f, 3.090232f}, {0.0001f, -3.719016f}, {0.8413447f, 1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.p);
    EXPECT_NEAR(InverseNormalCdf(c.p), c.z, 2e-4f);
  }
  // The distribution is symmetric around 0, so p and 1 - p must give opposite values.
  for (float p : {0.001f, 0.02f, 0.1f, 0.3f, 0.45f})
  {
    SCOPED_TRACE(p);
    EXPECT_NEAR(InverseNormalCdf(p), -InverseNormalCdf(1.0f - p), 1e-4f);
  }
}

TEST(ToppedOffParabola, RisingBetweenTwoZerosAndClamped)
{
  // Zeros at 1 and 3 and a top of 1 at 2 give y = 1 - (x - 2)^2. At 1.5 that is 0.75; at 0 it
  // would be -3, which is clamped to 0.
  const GvToppedOffParabola curve(1, 3, 2, false);
  ASSERT_TRUE(curve.GetValid());
  struct Case
  {
    float x;
    float y;
  };
  for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{2, 1}, Case{1.5f, 0.75f}, Case{0, 0}, Case{4, 0}, Case{-10, 0}})
  {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(curve[c.x], c.y);
  }
}

TEST(ToppedOffParabola, UpperFormIsZeroAtFirstAndOneAtTheOthers)
{
  GvToppedOffParabola curve;
  EXPECT_FALSE(curve.GetValid());
  EXPECT_EQ(curve[0.5f], -1.0f);
  // The curve through (0,0), (2,1) and (4,1) is y = 0.75x - x^2 / 8. At 1 it gives 0.625, and at 3
  // it gives 1.125, which is cut to 1.
  ASSERT_TRUE(curve.SetPoints(0, 2, 4, true));
  EXPECT_FLOAT_EQ(curve[0], 0.0f);
  EXPECT_FLOAT_EQ(curve[2], 1.0f);
  EXPECT_FLOAT_EQ(curve[4], 1.0f);
  EXPECT_FLOAT_EQ(curve[3], 1.0f); // above 1 between p2 and p3: clamped
  EXPECT_FLOAT_EQ(curve[1], 0.625f);

  // Refused points also discard the curve that was there: x = 2 gave 1 before and gives the
  // invalid answer -1 now.
  EXPECT_FALSE(curve.SetPoints(1, 3, 1, false)) << "p3 equal to p1 defines no curve";
  EXPECT_FALSE(curve.GetValid());
  EXPECT_EQ(curve[2], -1.0f);
}

TEST(Distances, PointsLinesAndSegments)
{
  EXPECT_DOUBLE_EQ(dPointToPoint(0, 0, 3, 4), 5.0);
  EXPECT_DOUBLE_EQ(dPointToLine(0, 5, 0, 0, 10, 0), 5.0);
  EXPECT_DOUBLE_EQ(dPointToLine(15, 3, 0, 0, 10, 0), 3.0) << "the infinite line, beyond the end";
  // Two equal points have no direction and so define no line, which gives NaN. A segment of one
  // point, in the table below, still has a distance.
  EXPECT_TRUE(std::isnan(dPointToLine(1, 1, 2, 2, 2, 2)));

  struct Case
  {
    double px, py, x1, y1, x2, y2, d;
  };
  // In the last case (10,0) projects onto (5,5), the middle of the segment, at a distance of
  // sqrt(25 + 25).
  const Case segments[] = {
    {0, 5, 0, 0, 10, 0, 5},   // projects inside
    {15, 0, 0, 0, 10, 0, 5},  // beyond the second end
    {-3, -4, 0, 0, 10, 0, 5}, // before the first end
    {10, 7, 0, 0, 10, 0, 7},  // projects onto the end itself
    {4, 5, 1, 1, 1, 1, 5},    // a segment of one point
    {0, 0, 0, 0, 10, 10, 0},  // on the segment
    {10, 0, 0, 0, 10, 10, std::sqrt(50.0)},
  };
  for (const Case& c : segments)
  {
    SCOPED_TRACE(testing::Message() << "(" << c.px << "," << c.py << ") to (" << c.x1 << "," << c.y1 << ")-(" << c.x2
                                    << "," << c.y2 << ")");
    EXPECT_NEAR(dPointToLineSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.d, 1e-12);
  }

  struct IntPoint
  {
    int x, y;
  };
  EXPECT_DOUBLE_EQ(dPointToLineSegment(IntPoint{15, 0}, IntPoint{0, 0}, IntPoint{10, 0}), 5.0);
}

namespace
{
// Raises the flags at run time; volatile keeps the compiler from folding.
void RaiseOverflowAndZeroDivide()
{
  volatile double big = std::numeric_limits<double>::max();
  volatile double zero = 0.0;
  volatile double r = big * 10.0;
  r = 1.0 / zero;
  (void)r;
}

// Starts each test with no raised flags, a zero error count and message boxes switched on.
// TearDown switches the boxes on again because a test may have turned them off.
class FpFlags : public testing::Test
{
protected:
  void SetUp() override
  {
    std::feclearexcept(FE_ALL_EXCEPT);
    ClearFpErrorCount();
    SetFpErrorMsgBox(true);
  }
  void TearDown() override { SetFpErrorMsgBox(true); }

  // Declared before the scope that refers to it, so it is built first and destroyed last.
  ArdentaLib::RecordingMessageService m_Boxes;
  ArdentaLib::ScopedMessageService m_Scope{m_Boxes};
};
} // namespace

TEST_F(FpFlags, ReportsCountsAndClearsErrors)
{
  RaiseOverflowAndZeroDivide();
  HandleFpFlags_NonInlined("model.cpp", 42);
  // Two flags were raised, but one call that finds errors counts once.
  EXPECT_EQ(GetFpErrorCount(), 1u);
  ASSERT_EQ(m_Boxes.Count(), 1u);
  EXPECT_EQ(
    m_Boxes.Last().text,
    "Floating point errors detected\nFile: model.cpp\nLine: 42\n\n\tOVERFLOW\n\tZERODIVIDE\n\nError flags cleared");
  EXPECT_EQ(m_Boxes.Last().flags & ArdentaLib::MB_TYPEMASK, ArdentaLib::MB_OK);

  HandleFpFlags_NonInlined("model.cpp", 43);
  EXPECT_EQ(GetFpErrorCount(), 1u) << "the first call cleared the flags";
  EXPECT_EQ(m_Boxes.Count(), 1u);
}

TEST_F(FpFlags, MessageFormsOfTheOtherPlaces)
{
  volatile double minusOne = -1.0;
  volatile double r = std::sqrt(minusOne);
  (void)r;
  HandleFpFlags_NonInlined("Compute", "Grid", "grid.cpp", 7);
  EXPECT_EQ(m_Boxes.Last().text,
            "Floating point errors detected within 'Compute' in 'Grid',\n\tfile 'grid.cpp', line 7\n"
            "\n\tINVALID\n\nError flags cleared");

  RaiseOverflowAndZeroDivide();
  HandleFpFlags_NonInlined("Compute", "Grid");
  EXPECT_EQ(m_Boxes.Last().text, "Floating point errors detected within 'Compute' in 'Grid'\n"
                                 "\n\tOVERFLOW\n\tZERODIVIDE\n\nError flags cleared");
  EXPECT_EQ(GetFpErrorCount(), 2u);
}

TEST_F(FpFlags, InexactAndUnderflowAreNotErrorsAndTheSwitchSilencesBoxes)
{
  // The smallest normal double divided by 3 is subnormal and has to be rounded, which raises both
  // flags.
  volatile double tiny = std::numeric_limits<double>::min();
  volatile double r = tiny / 3.0; // underflow and inexact
  (void)r;
  ASSERT_NE(ReadFpStatus() & FP_SW_UNDERFLOW, 0u);
  HandleFpFlags_NonInlined("a.cpp", 1);
  EXPECT_EQ(GetFpErrorCount(), 0u);
  EXPECT_EQ(ReadFpStatus(), 0u) << "raised flags are cleared even when they are not errors";

  // The switch stops only the message; the error is still counted.
  SetFpErrorMsgBox(false);
  RaiseOverflowAndZeroDivide();
  HandleFpFlags_NonInlined("a.cpp", 2);
  EXPECT_EQ(GetFpErrorCount(), 1u);
  EXPECT_EQ(m_Boxes.Count(), 0u);
}
