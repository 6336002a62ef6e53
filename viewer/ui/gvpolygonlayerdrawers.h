#pragma once
// The polygon layer's drawers, which this library installs as the defaults
// of every new polygon layer: the layer's polygons in their legend colours
// (filled, or as outlines only), and the selected polygons drawn again on
// top with a pen of their own.

#include "viewer/gvpolygonlayer.h"

#include <wx/pen.h>

// Every polygon from the last to the first (the first ends on top) with a
// solid one-pixel pen in its line colour and a solid brush in its fill
// colour, its rings as one poly-polygon with the even-odd rule (inner rings
// show as holes), or as one line per ring when the layer does not fill;
// then the selected polygons, always filled, through the layer's
// selected-polygon drawer.
class GvPolygonLayerDrawerDefault : public GvPolygonLayerDrawer
{
public:
  void Draw(wxDC& dc, GvPolygonLayer& layer) override;
};

class GvPolygonLayer::GvDefaultSelectedPolygonDrawer : public GvPolygonLayer::GvSelectedPolygonDrawer
{
public:
  // Selects the pen, keeping the one it replaces.
  void Begin(wxDC& dc) override;
  // All rings of the polygon as one poly-polygon with the current pen and
  // brush.
  void DrawPolygon(wxDC& dc, const GvPolygon& polygon, GvPolygonLayer& layer) override;
  // Selects the replaced pen again.
  void End(wxDC& dc) override;

  // Stored pen style (0 solid), width in pixels, colour.
  int m_PenStyle = 0;
  int m_PenWidth = 1;
  COLORREF m_PenColour = 0;

private:
  wxPen m_OldPen;
};

// The rings of a polygon as pixels of the view: the points of all rings in
// one array and one point count per ring.
void PolygonToPixels(const GvPolygon& polygon, const Pixel2WorldConv& conv, std::vector<wxPoint>& points,
                     std::vector<int>& counts);
