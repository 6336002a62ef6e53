#pragma once
// The cell picture of a map view: the visible layers that draw in cell
// units (grid layers) composed into one pixel per common grid cell. It is
// drawn anew only when it is stale, and then only the cells that changed
// when the view lists them; copies reduced by 2, 4, 8, ... serve zoomed-out
// paints, so that scaling the visible part onto the view costs in pixels
// shown, never in cells. User-interface thread only.

#include "viewer/animatedgif.h"
#include "viewer/worldcoordinates.h"
#include "viewer/ui/cairoimage.h"

#include <cstdint>
#include <vector>

class GvLayer;
class wxDC;
class wxRect;

class GvCellPicture
{
public:
  enum class Composed
  {
    None,    // nothing to compose (no visible cell layer, or no common cell
             // size); the picture is dropped
    Failed,  // the picture could not be made
    Current, // it was up to date
    Drawn,   // it was drawn anew (wholly, or the listed cells)
  };

  // Brings the picture up to date with the layers, in window order (the
  // last is drawn first, so that the first ends on top), each drawing
  // through the view's conversion. A picture whose extent or cell size
  // changed is drawn wholly; one that is only stale, wholly when no cells
  // are listed, else just the cells whose top-left corners the changed
  // rectangles give. The caller empties its list after None and Drawn.
  Composed Compose(const std::vector<GvLayer*>& layers, const Pixel2WorldConv& conversion,
                   const std::vector<WorldRect>& changed);
  // Draws it anew at the next Compose.
  void MarkStale() { m_Stale = true; }

  bool IsOk() const { return m_Image.IsOk(); }

  // Scales the visible part onto the back buffer, each pixel the cell under
  // its centre through the conversion, white around the picture.
  void StretchOnto(GvCairoImage& backBuffer, const Pixel2WorldConv& conversion);
  // The whole picture stretched onto the pixel rectangle dest of dc (the
  // overview); nothing without a picture.
  void DrawScaled(wxDC& dc, const wxRect& dest);
  // The picture's RGB bytes, copied straight from it.
  GvRgbPicture Rgb() const;

private:
  // Every 2^level-th cell of every 2^level-th row.
  struct Reduced
  {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };
  // Made when a zoomed-out paint first needs it.
  const Reduced& ReducedBy(int level);

  GvCairoImage m_Image;
  bool m_Stale = true;
  // Where the picture lies in the world and its cell size, as last composed.
  WorldRect m_Extent;
  double m_CellSize = 0;
  // Index level - 1; dropped whenever the picture changes.
  std::vector<Reduced> m_Reduced;
};
