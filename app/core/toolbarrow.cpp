/*
 * Places the bars in one pass at full length, and redoes every place from the left edge only if
 * the last end exceeds the room.
 */
#include "app/core/toolbarrow.h"

#include <algorithm>

std::vector<ToolBarPlace> FitToolBarRow(const std::vector<ToolBarInRow>& bars, int room)
{
  std::vector<ToolBarPlace> places;
  places.reserve(bars.size());
  int end = 0;
  for (const ToolBarInRow& bar : bars)
  {
    places.push_back({std::max(bar.position, end), bar.length});
    end = places.back().position + bar.length;
  }
  if (end <= room)
    return places;

  // What the bars after each one need at least.
  int leastAfter = 0;
  for (const ToolBarInRow& bar : bars)
    leastAfter += std::min(bar.leastLength, bar.length);
  int used = 0;
  for (std::size_t i = 0; i < bars.size(); ++i)
  {
    const int least = std::min(bars[i].leastLength, bars[i].length);
    leastAfter -= least;
    // Room 100, two bars of length 60 and 50, least 20 each: the first gets min(80, 60) = 60, the
    // second the remaining 40.
    const int length = std::clamp(room - used - leastAfter, least, bars[i].length);
    places[i] = {used, length};
    used += length;
  }
  return places;
}
