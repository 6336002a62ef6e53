#pragma once
// What a map view shows, without the view: the world/pixel conversion with
// the zoom step and the fit rectangle, the rules of zooming, fitting,
// centring, panning and scrolling, the clamp that keeps the map in sight,
// and the state of the two scroll bars. The view (viewer/ui/gvlayerview.h)
// calls these with the window's map extent and its client rectangle, then
// shows the scroll bars as GetHorizontalBar and GetVerticalBar say, and
// repaints.
//
// Rectangles are those of worldcoordinates.h. The operations throw the
// texts of the conversion functions for empty rectangles where those are
// called; they catch nothing. User-interface thread only.
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include "viewer/worldcoordinates.h"

// One scroll bar of the view: shown or hidden, positions 0 to range with a
// page of that many pixels. A hidden bar keeps its last settings.
struct GvScrollBar
{
  bool shown = false;
  int range = 0;
  int page = 0;
  int position = 0;
};

// What a scroll message asks for; a thumb drag, the top and the bottom all
// go to the track position.
enum class GvScrollCode
{
  LINE_UP,
  LINE_DOWN,
  PAGE_UP,
  PAGE_DOWN,
  TRACK,
  END_SCROLL,
};

class GvLayerViewGeometry
{
public:
  // The thickness of a horizontal and of a vertical scroll bar in pixels:
  // what the client area loses when one appears.
  GvLayerViewGeometry(int horizontalBarHeight, int verticalBarWidth);

  // The conversion layers receive a pointer to; all zero and unset first.
  const Pixel2WorldConv& GetConversion() const { return m_Conv; }
  bool IsComplete() const { return m_Conv.pixelRectSet && m_Conv.worldRectSet; }
  // World (0, 1, 1, 0) on pixels (0, 0, 1, 1).
  void SetUnitConversion();
  // Moves the visible world rectangle, keeping the pixel rectangle; the
  // factors are recomputed. Throws for an empty rectangle.
  void SetWorldRect(const WorldRect& world);

  float GetZoomStep() const { return m_ZoomStep; }
  void SetZoomStep(float step) { m_ZoomStep = step; }
  // What a fit shows; all zero means the map extent.
  const WorldRect& GetFitRect() const { return m_FitRect; }
  void SetFitRect(const WorldRect& rect) { m_FitRect = rect; }

  const GvScrollBar& GetHorizontalBar() const { return m_Horizontal; }
  const GvScrollBar& GetVerticalBar() const { return m_Vertical; }

  // Mode 0 zooms in and 1 out by the zoom step on each side, then centres
  // on the world point that lies under the client point (x, y) after the
  // step; a zoom that leaves the map less than one pixel wide or high is
  // undone (the view is only centred). Mode 4 fits. Other modes change
  // nothing.
  void Zoom(int mode, int x, int y, const WorldRect& map, const PixelRect& client);
  // Shows the fit rectangle (or the map) at the largest scale that fits in
  // the client area as it will be once the scroll bars the fit needs have
  // come or gone; then the clamp and the scroll bars. Nothing for an empty
  // client area or rectangle.
  void Fit(const WorldRect& map, const PixelRect& client);
  // Shows the rectangle in the client area, left and top edges kept. A
  // rectangle of zero width or height is ignored; an inverted one throws
  // "FitWorldRect: empty worldRect not allowed", an empty client area
  // "FitWorldRect: empty newPixelRect not allowed". When the map would shrink
  // below one pixel the previous conversion stays. No clamp.
  void ZoomToWorldRect(const WorldRect& rect, const WorldRect& map, const PixelRect& client);
  // The same with the world rectangle under client pixels (corners in any
  // order).
  void ZoomToPixelRect(int left, int top, int right, int bottom, const WorldRect& map, const PixelRect& client);
  // Puts the world point at the centre of the client area at the same
  // scale, then the clamp and the scroll bars.
  void CenterOn(double x, double y, const WorldRect& map, const PixelRect& client);
  // Moves the view by the pixel distance the mouse was dragged (last point
  // minus the new point), then the clamp and the scroll bars.
  void Pan(int dx, int dy, const WorldRect& map, const PixelRect& client);
  // A new client size: the world rectangle grows or shrinks with it at the
  // same scale, then the clamp and the scroll bars. False, and nothing
  // changes, while the conversion is incomplete or when either side is 10
  // pixels or less.
  bool Resize(int width, int height, const WorldRect& map);
  // A scroll message for one bar: moves the position by a tenth of the page
  // (a line) or nine tenths (a page) or to the track position, within
  // 0..range - page, and the world rectangle with it; then the scroll bars.
  // Nothing for END_SCROLL or a hidden bar.
  void Scroll(bool horizontal, GvScrollCode code, int trackPosition, const WorldRect& map, const PixelRect& client);

  // Keeps the map in sight: the view moves right (down) when it shows
  // something left of (above) the map, then left (up) so that the map's
  // right (bottom) edge meets the client's when there is map to spare on the
  // other side. The scale stays.
  void Clamp(const WorldRect& map, const PixelRect& client);
  // Decides which scroll bars are needed to reach the union of the client
  // area and the map, allowing for the room each bar takes, and sets their
  // ranges, pages and positions.
  void UpdateScrollBars(const WorldRect& map, const PixelRect& client);

  // The world rectangle of the client area; all zero while the conversion is
  // incomplete.
  WorldRect GetVisibleWorldRect() const;
  // Its part that shows the map; all zero while the conversion is
  // incomplete.
  WorldRect GetVisibleMapRect(const WorldRect& map) const;

private:
  void Offset(double dx, double dy) { OffsetWorldRect(m_Conv.worldRect, dx, dy); }

  Pixel2WorldConv m_Conv;
  float m_ZoomStep = 0.05f;
  WorldRect m_FitRect;
  GvScrollBar m_Horizontal;
  GvScrollBar m_Vertical;
  int m_HorizontalBarHeight;
  int m_VerticalBarWidth;
};
