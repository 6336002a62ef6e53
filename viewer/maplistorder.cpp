/*
 * Works out where a dragged layer row lands and carries out the move; the drop index counts
 * positions before the dragged row is removed, which the move then corrects for.
 */
#include "viewer/maplistorder.h"

#include <algorithm>

int DropTargetIndex(int item, int y, int itemHeight, int count)
{
  if (count <= 0)
    return -1;
  if (item < 0 || item >= count)
    item = count - 1;
  // With rows 20 high, y = 30 is still the upper half and y = 31 the lower.
  const bool lowerHalf = itemHeight > 0 && y % itemHeight > itemHeight / 2;
  return item == count - 1 || lowerHalf ? item + 1 : item;
}

int MoveLayer(std::vector<GvLayer*>& layers, int source, int target)
{
  const int size = static_cast<int>(layers.size());
  if (source < 0 || source >= size || target < 0 || target > size)
    return source;
  // Removing the source shifts later places down by one: moving 0 to 3 in A, B, C inserts at 2 and
  // gives B, C, A.
  if (target > source)
    --target;
  GvLayer* moved = layers[source];
  layers.erase(layers.begin() + source);
  layers.insert(layers.begin() + target, moved);
  return target;
}
