#pragma once
// What the overview map of a map window does, without the window: it fits
// the whole map into its client area, frames the part of the map that the
// view shows, and lets the user move that frame (a click outside it
// centres it on the point, a drag moves it) to move the view.
//
// Pixel rectangles are client pixels of the overview control. The frame
// always stays inside the map as the overview shows it.
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include "viewer/worldcoordinates.h"

class GvOverviewTracker
{
public:
  // Fits the map centred into the client area. False, and the map and its
  // conversion left as they were, when either is empty (a map of zero width
  // or height, or an inverted one, shows nothing).
  bool Layout(const WorldRect& map, const PixelRect& client);
  const Pixel2WorldConv& GetConversion() const { return m_Conv; }
  // The map as the overview shows it.
  const PixelRect& GetMapRect() const { return m_MapRect; }
  PixelRect ToPixels(const WorldRect& world) const { return WorldRectToPixelRect(world, m_Conv); }

  // The button goes down at (x, y) while the view shows visibleMap: the
  // drag starts with the frame around it. A point outside the frame moves
  // the frame's centre onto the point, then each edge back inside the map
  // (left, top, then right, bottom), the opposite edge following as far as
  // the map reaches: a frame larger than the map shrinks to it.
  void Press(int x, int y, const WorldRect& visibleMap);
  // The pointer moves to (x, y) while the button is down: the frame moves
  // as far and is pushed back inside the map at its size. False when no drag
  // runs.
  bool Drag(int x, int y);
  // The button comes up: the drag ends. True with the view's world
  // rectangle viewWorld moved, at its size, so that its top-left corner lies
  // at the frame's top-left corner; false when no drag ran.
  bool Release(const WorldRect& viewWorld, WorldRect& moved);
  bool IsDragging() const { return m_Dragging; }
  const PixelRect& GetFrame() const { return m_Frame; }

private:
  Pixel2WorldConv m_Conv;
  PixelRect m_MapRect;
  PixelRect m_Frame;
  int m_LastX = 0;
  int m_LastY = 0;
  bool m_Dragging = false;
};
