#include "viewer/layerwindowrules.h"

#include "viewer/gvgrid.h"
#include "viewer/gvgridlayer.h"

#include <algorithm>
#include <cmath>

std::string LayerWindowTitle(const std::string& titleText, const std::string& mapName,
                             const std::string& mapDataFileName)
{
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
  while (extent == WorldRect{} && seed + 1 != layers.end())
    extent = (*++seed)->GetWorldRect();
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
    extent = first ? layer->GetWorldRect() : MergeWorldRects(extent, layer->GetWorldRect());
    first = false;
  }
  return extent;
}

double CommonCellSize(const std::vector<GvLayer*>& layers)
{
  double size = -1;
  for (GvLayer* layer : layers)
  {
    const auto* grid = dynamic_cast<GvGridLayer*>(layer);
    if (!grid || !grid->GetGrid())
      continue;
    size = size < 0 ? std::fabs(grid->GetGrid()->m_CellSize) : RealGcd(size, grid->GetGrid()->m_CellSize);
  }
  return size;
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
  if (b == 0)
    return a;
  // Remainders this close to 0 or to the divisor are rounding noise of
  // sizes that divide each other in decimal but not in binary.
  const double tolerance = a * 1e-9;
  while (true)
  {
    const double remainder = std::fmod(a, b);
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
  if (!(cellSize > 0) || !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
    return size;
  const double columns = std::floor(width / cellSize + 0.5);
  const double rows = std::floor(height / cellSize + 0.5);
  if (!(columns >= 1 && rows >= 1 && columns <= kMaxCellImageSide && rows <= kMaxCellImageSide) ||
      columns * rows > static_cast<double>(kMaxCellImagePixels))
    return size;
  size.columns = static_cast<int>(columns);
  size.rows = static_cast<int>(rows);
  size.ok = true;
  return size;
}

const NamedExtent* FindNamedExtent(const std::vector<NamedExtent>& extents, const std::string& name)
{
  const auto found =
    std::find_if(extents.rbegin(), extents.rend(), [&](const NamedExtent& extent) { return extent.name == name; });
  return found == extents.rend() ? nullptr : &*found;
}

std::string InfoTipText(const std::vector<GvLayer*>& layers, double x, double y)
{
  std::string text;
  for (GvLayer* layer : layers)
  {
    if (layer->GetProperty("showtooltiptext") == "false")
      continue;
    if (!text.empty())
      text += "\n";
    text += layer->GetProperty("mapname") + " : " + layer->GetToolTipText(x, y);
  }
  return text;
}
