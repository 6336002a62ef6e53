#pragma once
// The rules of a map window that need no window: its title, its map extent
// over the layers, the common cell size of its grid layers and the size of
// the picture with one pixel per common cell, its named extents and the
// text of the view's info tip.
//
// @warning No wxWidgets here: the rules are used and tested without a
// display.

#include "viewer/worldcoordinates.h"

#include <cstdint>
#include <string>
#include <vector>

class GvLayer;

// The window title for the selected layer: the title text when it is not
// empty; else the data file name when the map name is empty ("Unknown map"
// when both are); else the map name, followed by " (", the data file name
// and ")" when there is one.
std::string LayerWindowTitle(const std::string& titleText, const std::string& mapName,
                             const std::string& mapDataFileName);

// The smallest x-min, the largest y-max, the largest x-max and the smallest
// y-min of both.
WorldRect MergeWorldRects(const WorldRect& a, const WorldRect& b);

// The map extent of a window's layers (list order): all zero without
// layers; without a visible layer the union of all; otherwise the union of
// the visible layers, seeded by the first visible layer or, while that
// extent is all zero, by the next layer of the list whether visible or not.
WorldRect MapExtentOfLayers(const std::vector<GvLayer*>& layers);

// The union of the extents of the grid layers (GvGridLayer), visible or
// not; all zero when there is none.
WorldRect GridLayersExtent(const std::vector<GvLayer*>& layers);

// The cell sizes of the grid layers' grids, in list order.
std::vector<double> GridCellSizes(const std::vector<GvLayer*>& layers);

// The greatest common divisor (RealGcd) of the cell sizes of the grid
// layers' grids, in list order; -1 when no grid layer has a grid.
double CommonCellSize(const std::vector<GvLayer*>& layers);

// Whether some layer is visible ("visible" is "true") and draws in cell
// units: the view then composes the cell picture.
bool HasVisibleCellLayer(const std::vector<GvLayer*>& layers);

// The greatest common divisor of two cell sizes by Euclid's algorithm on
// the floating-point remainder, absolute. It stops when a remainder is
// within a relative tolerance of 0 or of the divisor, so that sizes such as
// 0.3 and 0.1, which have no exact binary divisor, give 0.1 and not a
// remainder near 1e-17. With a 0 the other's absolute value.
double RealGcd(double a, double b);

// The picture of the grid layers with one pixel per common cell: columns
// and rows of the extent at that cell size, rounded. Refused (ok false)
// when the extent or the cell size is not positive and finite, or when the
// picture would be wider or higher than kMaxCellImageSide or hold more than
// kMaxCellImagePixels pixels: cell sizes without a usable common divisor
// must not make the view ask for gigabytes.
struct GvCellImageSize
{
  int columns = 0;
  int rows = 0;
  bool ok = false;
};
constexpr int kMaxCellImageSide = 32767;
constexpr std::int64_t kMaxCellImagePixels = std::int64_t(1) << 28;
GvCellImageSize CellImageSize(const WorldRect& extent, double cellSize);

// A resolution of the cell picture: its cell size and its size in pixels.
struct GvCellPictureResolution
{
  double cellSize = 0;
  int columns = 0;
  int rows = 0;
};

// The resolutions to try for the cell picture of grids of those cell sizes
// over the extent, best first. One pixel per common cell size while that
// picture stays within the bounds of CellImageSize. Where it would not
// (sizes such as 500 and 42, whose common size of 2 asks for 42,000 pixels
// a side over 84 km), or where a picture cannot be had, the grids are drawn
// at a coarser size, each sampled into it: the finest grid's own cell size,
// or the finest size within the bounds when even that grid's picture would
// pass them; then that size doubled, again and again, down to a picture of
// a single row or column. So the picture never holds more than
// kMaxCellImagePixels pixels, and the cells always have one to go into.
struct GvCellPicturePlan
{
  // The grids' common cell size (RealGcd; -1 without a size) and the
  // number of columns and rows its picture would have, which may be far
  // beyond any bound.
  double commonCellSize = -1;
  double commonColumns = 0;
  double commonRows = 0;
  // The finest of the grids' cell sizes; 0 without a size.
  double finestCellSize = 0;
  // Whether the first resolution is the common cell size's.
  bool commonFirst = false;
  // Empty when there is no cell size or no extent to draw.
  std::vector<GvCellPictureResolution> resolutions;
};
GvCellPicturePlan PlanCellPicture(const WorldRect& extent, const std::vector<double>& cellSizes);

// What the status bar says when the cells are drawn at a coarser resolution
// than the plan's common cell size: the resolution chosen and why (the
// common size's picture would pass the bounds, or could not be had).
std::string CoarserCellPictureNote(const GvCellPicturePlan& plan, const GvCellPictureResolution& chosen);

// A named view of a window: a rectangle in whole world units.
struct NamedExtent
{
  std::string name;
  std::int32_t xMin = 0;
  std::int32_t yMax = 0;
  std::int32_t xMax = 0;
  std::int32_t yMin = 0;
};

// The last extent whose name equals the text exactly; null when none does.
const NamedExtent* FindNamedExtent(const std::vector<NamedExtent>& extents, const std::string& name);

// The view's info tip at a world point: one line per layer (list order)
// whose "showtooltiptext" is not "false": its "mapname", " : " and its own
// tip text there; lines separated by "\n".
std::string InfoTipText(const std::vector<GvLayer*>& layers, double x, double y);
