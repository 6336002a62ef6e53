// The places of a row's tool bars: kept where they fit, packed and shortened
// from the last bar back where they do not.

#include "app/core/toolbarrow.h"

#include <gtest/gtest.h>

TEST(ToolBarRow, BarsThatFitStayPutAndTheRestClosesUpAndGivesWayFromTheLastBack)
{
  // Three bars of lengths 380, 480 and 230, each at least 30 long.
  const auto row = [](int first, int second, int third) {
    return std::vector<ToolBarInRow>{{first, 380, 30}, {second, 480, 30}, {third, 230, 30}};
  };
  const struct
  {
    const char* what;
    std::vector<ToolBarInRow> bars;
    int room;
    std::vector<ToolBarPlace> places;
  } cases[] = {
    {"room for all, gaps kept", row(0, 400, 900), 1200, {{0, 380}, {400, 480}, {900, 230}}},
    {"a bar put over the one before stands after it", row(0, 1, 2), 1100, {{0, 380}, {380, 480}, {860, 230}}},
    {"exactly the room", row(0, 380, 860), 1090, {{0, 380}, {380, 480}, {860, 230}}},
    {"gaps closed before any bar is shortened", row(0, 400, 900), 1100, {{0, 380}, {380, 480}, {860, 230}}},
    {"a layout of a wider frame", row(0, 700, 1300), 1024, {{0, 380}, {380, 480}, {860, 164}}},
    {"the last bar at its least, the one before shortened", row(0, 380, 860), 800, {{0, 380}, {380, 390}, {770, 30}}},
    {"only the first bar keeps some tools", row(0, 380, 860), 200, {{0, 140}, {140, 30}, {170, 30}}},
    {"too short even for the least lengths", row(0, 380, 860), 60, {{0, 30}, {30, 30}, {60, 30}}},
    {"a least length above the full length is the full length", {{0, 20, 30}, {20, 200, 30}}, 100, {{0, 20}, {20, 80}}},
    {"no bars", {}, 100, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitToolBarRow(c.bars, c.room), c.places);
  }
}
