#pragma once
// Reordering the layers of a map window by dragging a row of its layer
// list onto another.
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include <vector>

class GvLayer;

// Where a dragged row goes when the pointer is over row item (of count
// rows, each itemHeight high) at client height y: before that row, or after
// it when it is the last row or the pointer lies in its lower half. A
// pointer below every row counts as over the last one. -1 without rows.
int DropTargetIndex(int item, int y, int itemHeight, int count);

// Moves the layer at source so that it lands before the layer that was at
// target (target may be the list size: the end); the layers between shift
// by one place. Answers the moved layer's new index; source unchanged when
// either index is out of range.
int MoveLayer(std::vector<GvLayer*>& layers, int source, int target);
