#pragma once
// The cell picture of a map view: the visible layers that draw in cell
// units (grid layers) composed into one pixel per common grid cell. Where
// the grids' cell sizes have no common size whose picture stays within the
// bounds (PlanCellPicture), or such a picture cannot be had, it is made at a
// coarser size, each grid sampled into it, and says so once (TakeNote). It
// is drawn anew only when it is stale, and then only the cells that changed
// when the view lists them; copies reduced by 2, 4, 8, ... serve zoomed-out
// paints, so that scaling the visible part onto the view costs in pixels
// shown, never in cells. User-interface thread only.

#include "viewer/animatedgif.h"
#include "viewer/layerwindowrules.h"
#include "viewer/worldcoordinates.h"
#include "viewer/ui/cairoimage.h"

#include <cstdint>
#include <string>
#include <vector>

class GvLayer;
class wxDC;
class wxRect;

class GvCellPicture
{
public:
  enum class Composed
  {
    None,    // nothing to compose (no visible cell layer, or no grid with
             // an extent); the picture is dropped
    Failed,  // no picture could be made, not even the coarsest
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
  // What the user is to be told once of the last Compose: that the cells
  // are drawn at a coarser size than the grids' common cell size, and why;
  // empty otherwise, and once taken.
  std::string TakeNote();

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
  // Makes the picture at the first of the plan's resolutions that can be
  // had (keeping the picture it has when that is one of them, made true
  // when it is a new one); false when none can.
  bool MakePicture(const GvCellPicturePlan& plan, bool& made);
  // The picture is up to date for that extent and cell size.
  Composed Finish(const WorldRect& extent, double cellSize);

  GvCairoImage m_Image;
  bool m_Stale = true;
  // Where the picture lies in the world and its cell size, as last composed.
  WorldRect m_Extent;
  double m_CellSize = 0;
  // Index level - 1; dropped whenever the picture changes.
  std::vector<Reduced> m_Reduced;
  // The grids' extent and cell sizes the resolution was chosen for: it is
  // kept while they stay so, a coarser one that could be had too.
  WorldRect m_PlannedExtent;
  std::vector<double> m_PlannedCellSizes;
  GvCellPictureResolution m_Resolution;
  // The note not yet taken, and the last one made, so that a note is made
  // once; empty while the picture is at the common cell size.
  std::string m_Note;
  std::string m_LastNote;
};
