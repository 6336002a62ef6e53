#pragma once
// The network layer's drawers: its links in the three modes the layer
// chooses (straight, plain polylines, polylines by legend) with the
// selected links over them, its nodes as small circles, and the selected
// links in one colour. Installed as every new network layer's drawers while
// this library is loaded.

#include "viewer/gvnetworklayer.h"

#include <wx/pen.h>

// The links of the layer, then its selected links through the layer's
// selected-link drawer. Each link is one DrawLines call over one point
// array; the device's pen and brush are restored at the end.
class GvNetworkDrawerLinks : public GvNetworkLayer::GvNetworkDrawer
{
public:
  void Draw(wxDC& dc, GvNetworkLayer& layer) override;
};

// Each node a circle of radius 3 pixels with a one-pixel red border, filled
// yellow, the selected nodes green; the node legends play no part.
class GvNetworkDrawerNodesCircles : public GvNetworkLayer::GvNetworkDrawerNodes
{
public:
  void Draw(wxDC& dc, GvNetworkLayer& layer) override;
  // The node's position plus and minus the radius in world units (the
  // view's pixel width), in x and in y alike; the point itself without a
  // view.
  WorldRect GetNodeRect(const GvNetwork2::GvNetworkNode& node, const GvNetworkLayer& layer) const override;

  int radius = 3;
};

// Selected links as polylines of a solid pen two pixels wide, red unless
// told otherwise.
class GvSelectedLinkDrawerCustomColor : public GvNetworkLayer::GvSelectedLinkDrawer
{
public:
  void Begin(wxDC& dc) override;
  void DrawLink(wxDC& dc, const GvNetwork2::GvNetworkLink& link, const GvNetworkLayer& layer) override;
  void End(wxDC& dc) override;

  COLORREF colour = RGB(255, 0, 0);

private:
  wxPen m_Previous;
};

// The pixels of a link: begin node, waypoints, end node (an open end is
// left out). Answers the number of points.
std::size_t LinkPixels(const GvNetwork2::GvNetworkLink& link, const GvNetworkLayer& layer, bool waypoints,
                       std::vector<wxPoint>& points);
