/*
 * Works out what a map window shows from its list of layers: title, extent, cell sizes, named
 * views and tip text. The cell picture is the longest path: GridCellSizes collects the grids'
 * sizes, PlanCellPicture reduces them to a common size and lists the resolutions to try, and
 * CoarserCellPictureNote explains a coarser choice. CellImageSize is the one gate for picture
 * bounds, and each resolution in a plan has passed it. The functions keep no state between calls,
 * and the layers are only queried.
 */
#include "viewer/layerwindowrules.h"

#include "framework/base/cnumbers.h"
#include "framework/base/resourcemanager.h"
#include "framework/base/resourcetext.h"
#include "resources/lvresource.h"
#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"

#include <algorithm>
#include <cmath>

std::string LayerWindowTitle(const std::string& titleText, const std::string& mapName,
                             const std::string& mapDataFileName)
{
  // A title text wins over both names. Otherwise a map name "Soil" with the file "soil.asc" gives
  // "Soil (soil.asc)".
  if (!titleText.empty())
    return titleText;
  if (mapName.empty())
    return mapDataFileName.empty() ? "Unknown map" : mapDataFileName;
  if (mapDataFileName.empty())
    return mapName;
  return mapName + " (" + mapDataFileName + ")";
}

WorldRect MergeWorldRects(const WorldRect& a, const WorldRect& b)
{
  return WorldRect{std::min(a.xMin, b.xMin), std::max(a.yMax, b.yMax), std::max(a.xMax, b.xMax),
                   std::min(a.yMin, b.yMin)};
}

WorldRect MapExtentOfLayers(const std::vector<GvLayer*>& layers)
{
  if (layers.empty())
    return WorldRect{};
  const auto visible = [](GvLayer* layer) { return layer->GetProperty("visible") == "true"; };
  const auto first = std::find_if(layers.begin(), layers.end(), visible);
  if (first == layers.end())
  {
    WorldRect extent = layers.front()->GetWorldRect();
    for (auto it = layers.begin() + 1; it != layers.end(); ++it)
      extent = MergeWorldRects(extent, (*it)->GetWorldRect());
    return extent;
  }
  auto seed = first;
  WorldRect extent = (*seed)->GetWorldRect();
  // An all-zero extent would drag the union to the world origin, so the seed moves on to the first
  // layer with a real extent. Visibility is not tested here, so a hidden layer can become the
  // seed.
  while (extent == WorldRect{} && seed + 1 != layers.end())
    extent = (*++seed)->GetWorldRect();
  // Starting behind the seed loses nothing: the layers passed over had all-zero extents.
  for (auto it = seed + 1; it != layers.end(); ++it)
    if (visible(*it))
      extent = MergeWorldRects(extent, (*it)->GetWorldRect());
  return extent;
}

WorldRect GridLayersExtent(const std::vector<GvLayer*>& layers)
{
  WorldRect extent;
  bool first = true;
  for (GvLayer* layer : layers)
  {
    if (!dynamic_cast<GvGridLayer*>(layer))
      continue;
    // The first grid layer replaces the all-zero start value; merging with it would pull the
    // origin into the extent.
    extent = first ? layer->GetWorldRect() : MergeWorldRects(extent, layer->GetWorldRect());
    first = false;
  }
  return extent;
}

std::vector<double> GridCellSizes(const std::vector<GvLayer*>& layers)
{
  std::vector<double> sizes;
  for (GvLayer* layer : layers)
  {
    const auto* grid = dynamic_cast<GvGridLayer*>(layer);
    // Layers without a grid are left out, so the result can be shorter than the list and its
    // indexes do not match the layers.
    if (grid && grid->GetGrid())
      sizes.push_back(grid->GetGrid()->m_CellSize);
  }
  return sizes;
}

namespace
{
double CommonOfCellSizes(const std::vector<double>& sizes)
{
  // The negative value marks that no size has been taken yet. RealGcd gives no negative result, so
  // the mark cannot come back: 500 and 42 give 2, and a further 3 gives 1.
  double common = -1;
  for (double size : sizes)
    common = common < 0 ? std::fabs(size) : RealGcd(common, size);
  return common;
}
} // namespace

double CommonCellSize(const std::vector<GvLayer*>& layers)
{
  return CommonOfCellSizes(GridCellSizes(layers));
}

bool HasVisibleCellLayer(const std::vector<GvLayer*>& layers)
{
  return std::any_of(layers.begin(), layers.end(), [](GvLayer* layer) {
    return layer->GetProperty("visible") == "true" && layer->DrawsInCellUnits();
  });
}

double RealGcd(double a, double b)
{
  a = std::fabs(a);
  b = std::fabs(b);
  if (a < b)
    std::swap(a, b);
  // Returning here also keeps a zero divisor away from fmod.
  if (b == 0)
    return a;
  // Remainders this close to 0 or to the divisor are rounding noise of
  // sizes that divide each other in decimal but not in binary.
  const double tolerance = a * 1e-9;
  while (true)
  {
    const double remainder = std::fmod(a, b);
    // The second test catches a remainder just short of the divisor. For 0.3 and 0.1, fmod gives
    // almost 0.1 instead of 0, and the result is still 0.1. The tolerance stays tied to the larger
    // input while a and b shrink.
    if (remainder <= tolerance || b - remainder <= tolerance)
      return b;
    a = b;
    b = remainder;
  }
}

GvCellImageSize CellImageSize(const WorldRect& extent, double cellSize)
{
  GvCellImageSize size;
  const double width = extent.xMax - extent.xMin;
  const double height = extent.yMax - extent.yMin;
  // The negated comparisons also refuse NaN, which a plain "<= 0" would let through.
  if (!(cellSize > 0) || !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
    return size;
  const double columns = std::floor(width / cellSize + 0.5);
  const double rows = std::floor(height / cellSize + 0.5);
  // Checked while still double, because converting a value beyond the range of int is undefined.
  // Both limits matter: 42,000 columns fail on the side, while 20,000 by 20,000 passes there but
  // fails on the pixel count.
  if (!(columns >= 1 && rows >= 1 && columns <= kMaxCellImageSide && rows <= kMaxCellImageSide) ||
      columns * rows > static_cast<double>(kMaxCellImagePixels))
    return size;
  size.columns = static_cast<int>(columns);
  size.rows = static_cast<int>(rows);
  size.ok = true;
  return size;
}

namespace
{
GvCellPictureResolution ResolutionOf(const GvCellImageSize& size, double cellSize)
{
  return GvCellPictureResolution{cellSize, size.columns, size.rows};
}

// The finest cell size from `from` on whose picture of the extent stays
// within the bounds; 0 when none can.
double FinestCellSizeWithinBounds(const WorldRect& extent, double from)
{
  const double width = extent.xMax - extent.xMin;
  const double height = extent.yMax - extent.yMin;
  // The largest of four lower limits: the size asked for, one for each side and one for the pixel
  // count. For an extent of 84,000 by 84,000 the sides ask for about 2.56 and the pixel count for
  // about 5.13, so a grid of 42 keeps its own size.
  double size = std::max({from, width / kMaxCellImageSide, height / kMaxCellImageSide,
                          std::sqrt(width / static_cast<double>(kMaxCellImagePixels) * height)});
  // Each side is rounded to whole pixels, which may pass a bound by one:
  // a hair coarser until the picture fits.
  for (int tries = 0; tries < 64; ++tries, size *= 1 + 1e-6)
    if (CellImageSize(extent, size).ok)
      return size;
  return 0;
}
} // namespace

GvCellPicturePlan PlanCellPicture(const WorldRect& extent, const std::vector<double>& cellSizes)
{
  GvCellPicturePlan plan;
  plan.commonCellSize = CommonOfCellSizes(cellSizes);
  if (plan.commonCellSize > 0)
  {
    // Kept as double for the note to the user, since these counts may be far too large for int.
    plan.commonColumns = std::floor((extent.xMax - extent.xMin) / plan.commonCellSize + 0.5);
    plan.commonRows = std::floor((extent.yMax - extent.yMin) / plan.commonCellSize + 0.5);
  }
  // Without any cell size the common size is -1, which CellImageSize refuses.
  const GvCellImageSize common = CellImageSize(extent, plan.commonCellSize);
  if (common.ok)
    plan.resolutions.push_back(ResolutionOf(common, plan.commonCellSize));
  plan.commonFirst = common.ok;

  double& finest = plan.finestCellSize;
  // Zero and non-finite sizes are skipped, as they cannot serve as the width of a pixel. The
  // reference writes the result straight into the plan.
  for (double size : cellSizes)
    if (std::isfinite(size) && std::fabs(size) > 0 && (finest == 0 || std::fabs(size) < finest))
      finest = std::fabs(size);
  if (finest == 0)
    return plan;
  double size = FinestCellSizeWithinBounds(extent, finest);
  if (!(size > 0))
    return plan;
  // The list must get coarser from one entry to the next. Two grids of 30 have 30 as both common
  // and finest size, so the series goes on at 60; grids of 20 and 30 give 10, then 20, 40 and so
  // on.
  if (common.ok && size <= plan.commonCellSize)
    size = plan.commonCellSize * 2;
  // Doubling ends when a side rounds to no pixels. An extent of 3000 by 3000 gives one pixel at
  // 3840 and none at 7680, where CellImageSize refuses.
  for (GvCellImageSize picture = CellImageSize(extent, size); picture.ok; picture = CellImageSize(extent, size *= 2))
    plan.resolutions.push_back(ResolutionOf(picture, size));
  return plan;
}

std::string CoarserCellPictureNote(const GvCellPicturePlan& plan, const GvCellPictureResolution& chosen)
{
  // Sizes such as 500 and 93.33 m share no measure but rounding's: their
  // "common" size splits one cell of the finest grid into more pixels
  // than a picture has a side, and its numbers say nothing to the user.
  const bool noCommonSize = !(plan.commonCellSize > 0) || plan.finestCellSize / plan.commonCellSize > kMaxCellImageSide;
  // This text has three inserts, all about the chosen picture; the texts below also take the
  // common size and its columns and rows. For 500 and 42 the ratio is 42 / 2 = 21, so the common
  // size is still reported.
  if (!plan.commonFirst && noCommonSize)
    return FormatMessageInserts(
      LayerViewerText(IDS_LV_CELLS_NO_COMMON_SIZE),
      {ArdentaLib::FormatG(chosen.cellSize), std::to_string(chosen.columns), std::to_string(chosen.rows)});
  // If the common size led the plan, its picture was within the bounds and must have failed to be
  // made; otherwise it was too large.
  const unsigned id = plan.commonFirst ? IDS_LV_CELLS_COARSER_NO_MEMORY : IDS_LV_CELLS_COARSER_TOO_LARGE;
  return FormatMessageInserts(
    LayerViewerText(id), {ArdentaLib::FormatG(chosen.cellSize), std::to_string(chosen.columns),
                          std::to_string(chosen.rows), ArdentaLib::FormatG(plan.commonCellSize),
                          ArdentaLib::FormatFixed(plan.commonColumns, 0), ArdentaLib::FormatFixed(plan.commonRows, 0)});
}

const NamedExtent* FindNamedExtent(const std::vector<NamedExtent>& extents, const std::string& name)
{
  // Searching from the back lets the later of two equal names win. The pointer refers into the
  // caller's vector and is valid only while that vector is neither changed nor destroyed.
  const auto found =
    std::find_if(extents.rbegin(), extents.rend(), [&](const NamedExtent& extent) { return extent.name == name; });
  return found == extents.rend() ? nullptr : &*found;
}

std::string InfoTipText(const std::vector<GvLayer*>& layers, double x, double y)
{
  std::string text;
  for (GvLayer* layer : layers)
  {
    // Only the exact text "false" hides a layer's line; any other value leaves it in, even if the
    // layer's own tip text is empty.
    if (layer->GetProperty("showtooltiptext") == "false")
      continue;
    if (!text.empty())
      text += "\n";
    text += layer->GetProperty("mapname") + " : " + layer->GetToolTipText(x, y);
  }
  return text;
}
