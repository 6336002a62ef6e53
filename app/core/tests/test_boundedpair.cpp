// The height-and-width row's rule: two whole numbers, each within its own
// bounds, the height tested first.

#include <gtest/gtest.h>

#include "app/core/boundedpair.h"

// The accepted rows touch the ends of both ranges: "10, 50" is the lowest height with the greatest
// width, "200 ,0" the reverse, so both bounds count as inside. Refused rows lie one beyond, such
// as 9 and 201.
TEST(BoundedPair, ReadsTwoWholeNumbersAndTestsEachAgainstItsBounds)
{
  const QuaskoIntBounds height{10, 200};
  const QuaskoIntBounds width{0, 50};
  struct Case
  {
    const char* text;
    const char* message; // empty: accepted
    int first;
    int second;
  };
  // A number too long for a 32-bit int, 99999999999, gets the message for malformed text, not the
  // one for its bounds.
  const Case cases[] = {
    {"10, 50", "", 10, 50},
    {" 200 ,0 ", "", 200, 0},
    {"+15,+3", "", 15, 3},
    {"9, 5", "Height value must be between 10 and 200.", 0, 0},
    {"201, 5", "Height value must be between 10 and 200.", 0, 0},
    {"20, 51", "Width value must be between 0 and 50.", 0, 0},
    {"20, -1", "Width value must be between 0 and 50.", 0, 0},
    {"5, 99", "Height value must be between 10 and 200.", 0, 0}, // both out: the height is told
    {"", "Enter two whole numbers separated by a comma.", 0, 0},
    {"20", "Enter two whole numbers separated by a comma.", 0, 0},
    {"20, 5, 1", "Enter two whole numbers separated by a comma.", 0, 0},
    {"20.5, 5", "Enter two whole numbers separated by a comma.", 0, 0},
    {"20, abc", "Enter two whole numbers separated by a comma.", 0, 0},
    {", 5", "Enter two whole numbers separated by a comma.", 0, 0},
    {"99999999999, 5", "Enter two whole numbers separated by a comma.", 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    const QuaskoBoundedPair pair = ReadBoundedPair(c.text, height, width);
    EXPECT_EQ(pair.message, c.message);
    // Ties the flag to the message, so that a refusal without a reason fails as well.
    EXPECT_EQ(pair.accepted, std::string(c.message).empty());
    // The zeros in the refused rows are not compared.
    if (pair.accepted)
    {
      EXPECT_EQ(pair.first, c.first);
      EXPECT_EQ(pair.second, c.second);
    }
  }
  EXPECT_EQ(BoundedPairText(-3, 40), "-3, 40");
}
