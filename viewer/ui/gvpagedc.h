#pragma once
// A device context that draws a picture made for the screen onto a printed
// page as lines and shapes at the page's own resolution: its units are the
// screen picture's pixels, placed and scaled onto the page, and no line it
// strokes is thinner on the page than a given width. A map drawn for a
// large window and scaled down to fit the page thus keeps its one-pixel
// borders as lines that show, where a scaled-down snapshot thins them to a
// fraction of a printer dot that a viewer averages away or skips.
//
// It draws through a cairo graphics context over the page's device; the
// device keeps its own state. User-interface thread only.

#include <wx/dc.h>

#include <memory>

class wxGraphicsContext;

class GvPageDC : public wxDC
{
public:
  // Where the picture lands on the page, in the page device's logical units:
  // its top-left corner, the page units of one of its pixels, and the least
  // width in page units that a one-pixel line is drawn with (a pen of width
  // w at least w times that).
  struct Placement
  {
    double left = 0;
    double top = 0;
    double scale = 1;
    double minimumLine = 0;
  };

  // A context over the page device page, or null when it draws through
  // nothing that cairo can reach. Drawing is clipped to the picture's
  // width × height pixels.
  static std::unique_ptr<GvPageDC> Create(wxDC& page, const Placement& placement, int width, int height);

private:
  GvPageDC(wxGraphicsContext* context, double lineFactor);
};
