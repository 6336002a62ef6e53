#pragma once
// Where the tool bars of one row of a dock stand and how long each is. The
// bars keep their order; each stands where it was put, unless the bar before
// it reaches further. A row with room for all of them keeps them so, each at
// its full length. A row without that room (a narrow frame, or a layout kept
// from a wider one) closes the gaps between its bars and shortens them from
// the last one back, each down to its least length at most (its grip and its
// overflow button), so that the first bars keep their full length while the
// later ones can give way. A bar's tools beyond its length lie behind its
// overflow button, so every tool stays within reach while the row's least
// lengths fit; a row too short even for those keeps each bar at its least.
//
// Positions and lengths are pixels along the row.
//
// @warning No wx header here.

#include <vector>

struct ToolBarInRow
{
  int position = 0;
  // The length that shows every tool.
  int length = 0;
  // The length that shows the grip and the overflow button only; taken as
  // the full length when larger.
  int leastLength = 0;
};

struct ToolBarPlace
{
  int position = 0;
  int length = 0;

  bool operator==(const ToolBarPlace& other) const { return position == other.position && length == other.length; }
};

// The places of the bars of a row of that room, in the bars' order.
std::vector<ToolBarPlace> FitToolBarRow(const std::vector<ToolBarInRow>& bars, int room);
