#include "viewer/colortext.h"

#include <gtest/gtest.h>

TEST(ColorText, FormatsRedGreenBlue)
{
  EXPECT_EQ(FormatColorText(RGB(255, 0, 128)), "255 0 128");
  EXPECT_EQ(FormatColorText(0), "0 0 0");
}

TEST(ColorText, ParsesThreeNumbersOnlyAndKeepsTheLowBytes)
{
  struct Case
  {
    const char* text;
    bool taken;
    COLORREF colour;
  };
  const COLORREF before = RGB(1, 1, 1);
  const Case cases[] = {
    {"255 0 128", true, RGB(255, 0, 128)},
    {"300 -1 7", true, RGB(44, 255, 7)},
    {"1\t\t2   3", true, RGB(1, 2, 3)}, // a run of blanks is one separator
    {"12px 3x 4", true, RGB(12, 3, 4)}, // what follows a number is ignored
    {" 1 2 3", false, before},          // a leading blank gives an empty first piece
    {"1 2 3 ", false, before},
    {"1 2", false, before},
    {"1 2 3 4", false, before},
    {"a 2 3", false, before},
    {"", false, before},
    {"99999999999 0 0", false, before}, // no int holds it
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    COLORREF colour = before;
    EXPECT_EQ(ParseColorText(c.text, colour), c.taken);
    EXPECT_EQ(colour, c.colour);
  }
}
