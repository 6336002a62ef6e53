#include "viewer/maplistorder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Five stand-in layers: only their addresses matter.
struct Layers
{
  Layers() : list{At(0), At(1), At(2), At(3), At(4)} {}
  GvLayer* At(int i) { return reinterpret_cast<GvLayer*>(&storage[i]); }
  std::string Order()
  {
    std::string order;
    for (GvLayer* layer : list)
      order += char('a' + (reinterpret_cast<char*>(layer) - storage));
    return order;
  }
  char storage[5] = {};
  std::vector<GvLayer*> list;
};
} // namespace

TEST(MapListOrder, DropTargetIsBeforeTheRowOrAfterItInItsLowerHalfOrAtTheEnd)
{
  struct Case
  {
    int item;
    int y;
    int target;
  };
  // Rows 30 pixels high, five of them.
  const Case cases[] = {
    {0, 10, 0},   {0, 15, 0}, {0, 16, 1},  // upper half, exactly half, lower half
    {2, 61, 2},   {2, 89, 3}, {4, 121, 5}, // the last row: always after it
    {-1, 400, 5},                          // below every row
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.item) + " at " + std::to_string(c.y));
    EXPECT_EQ(DropTargetIndex(c.item, c.y, 30, 5), c.target);
  }
  EXPECT_EQ(DropTargetIndex(-1, 10, 30, 0), -1);
}

TEST(MapListOrder, TheDraggedLayerLandsBeforeTheTargetRow)
{
  struct Case
  {
    int source;
    int target;
    const char* order;
    int index;
  };
  const Case cases[] = {
    {2, 1, "acbde", 1},                     // the third onto the lower half of the first: second place
    {2, 5, "abdec", 4},                     // onto the last row: last
    {0, 3, "bcade", 2},                     // a target beyond the source counts without the source
    {4, 0, "eabcd", 0}, {2, 3, "abcde", 2}, // just below itself: stays
    {5, 0, "abcde", 5},                     // out of range: nothing moves
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
    Layers layers;
    EXPECT_EQ(MoveLayer(layers.list, c.source, c.target), c.index);
    EXPECT_EQ(layers.Order(), c.order);
  }
}
