#include "viewer/ui/gvcellpicture.h"

#include "viewer/gvgrid.h"
#include "viewer/gvgridimage.h"
#include "viewer/gvgridlayer.h"
#include "viewer/ui/gvgridlayerdrawers.h"
#include "viewer/layerwindowrules.h"

#include <wx/dcgraph.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool Visible(GvLayer* layer)
{
  return layer->GetProperty("visible") == "true";
}

// Where a layer's cells lie in the picture: scaled by scale, its cell (0, 0)
// at picture pixel (x, y).
struct Placement
{
  double scale = 1;
  int x = 0;
  int y = 0;
};

// A grid layer of another cell size or origin than the cell picture draws
// its cells scaled and moved into the picture's cells.
Placement PlaceLayer(GvLayer* layer, const WorldRect& extent, double cellSize)
{
  Placement place;
  const auto* grid = dynamic_cast<GvGridLayer*>(layer);
  if (grid && grid->GetGrid())
  {
    place.scale = grid->GetGrid()->m_CellSize / cellSize;
    const WorldRect own = layer->GetWorldRect();
    place.x = static_cast<int>(std::lround((own.xMin - extent.xMin) / cellSize));
    place.y = static_cast<int>(std::lround((extent.yMax - own.yMax) / cellSize));
  }
  return place;
}

// A grid layer with one cell a picture pixel that draws each cell in its
// colour (the drawers of viewer/ui) has its colours written straight into
// the picture: no picture of its own, no copy through the device.
GvGridLayer* DirectlyPainted(GvLayer* layer, const Placement& place)
{
  auto* grid = dynamic_cast<GvGridLayer*>(layer);
  if (!grid || !grid->GetGrid() || place.scale != 1 || !dynamic_cast<GvGridLayerDrawerCells*>(grid->GetDrawer()))
    return nullptr;
  return grid;
}

// Whether the directly painted layer covers every pixel of the picture.
bool Covers(const GvGridLayer& layer, const Placement& place, const GvCairoImage& image)
{
  const GvGridBase& grid = *layer.GetGrid();
  return place.x <= 0 && place.y <= 0 && place.x + grid.GetColumns() >= image.Width() &&
         place.y + grid.GetRows() >= image.Height();
}

// Paints the grid layer's cells into the picture at the placement, clipped
// to the picture.
void PaintDirectly(GvGridLayer& layer, const Placement& place, GvCairoImage& image)
{
  const GvGridBase& grid = *layer.GetGrid();
  const int firstColumn = std::max(0, -place.x);
  const int endColumn = std::min(grid.GetColumns(), image.Width() - place.x);
  const int firstRow = std::max(0, -place.y);
  const int endRow = std::min(grid.GetRows(), image.Height() - place.y);
  if (firstColumn >= endColumn || firstRow >= endRow)
    return;
  image.BeginPixels();
  PaintGridPixels(layer, firstColumn, endColumn, [&](int row) -> std::uint32_t* {
    if (row < firstRow || row >= endRow)
      return nullptr;
    return image.Row(row + place.y) + (firstColumn + place.x);
  });
  image.EndPixels();
}

// out[x] = in[columns[x]] for x from first to end; four at a time, which
// lets the loads overlap.
void GatherRow(std::uint32_t* out, const std::uint32_t* in, const int* columns, int first, int end)
{
  int x = first;
  for (; x + 4 <= end; x += 4)
  {
    const std::uint32_t a = in[columns[x]];
    const std::uint32_t b = in[columns[x + 1]];
    const std::uint32_t c = in[columns[x + 2]];
    const std::uint32_t d = in[columns[x + 3]];
    out[x] = a;
    out[x + 1] = b;
    out[x + 2] = c;
    out[x + 3] = d;
  }
  for (; x < end; ++x)
    out[x] = in[columns[x]];
}
} // namespace

GvCellPicture::Composed GvCellPicture::Compose(const std::vector<GvLayer*>& layers, const Pixel2WorldConv& conversion,
                                               const std::vector<WorldRect>& changed)
{
  const WorldRect extent = GridLayersExtent(layers);
  const double cellSize = CommonCellSize(layers);
  const GvCellImageSize size = CellImageSize(extent, cellSize);
  if (!HasVisibleCellLayer(layers) || !size.ok)
  {
    // Nothing sensible to compose (no grid yet, or cell sizes without a
    // usable common divisor).
    m_Image.Reset();
    return Composed::None;
  }
  bool whole = !(extent == m_Extent) || cellSize != m_CellSize;
  if (!m_Image.IsOk() || m_Image.Width() != size.columns || m_Image.Height() != size.rows)
  {
    if (!m_Image.Create(size.columns, size.rows))
      return Composed::Failed;
    whole = true;
  }
  if (!m_Stale && !whole)
    return Composed::Current;

  std::vector<GvLayer*> cellLayers;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if (Visible(*it) && (*it)->DrawsInCellUnits())
      cellLayers.push_back(*it);
  const bool onlyChanged = !whole && !changed.empty();
  if (!onlyChanged)
  {
    // White under what the layers leave, unless the bottom layer paints
    // every pixel anyway.
    bool covered = false;
    if (!cellLayers.empty())
    {
      const Placement place = PlaceLayer(cellLayers.front(), extent, cellSize);
      const GvGridLayer* bottom = DirectlyPainted(cellLayers.front(), place);
      covered = bottom && Covers(*bottom, place, m_Image);
    }
    if (!covered)
      m_Image.Fill(kCairoWhite);
  }
  std::unique_ptr<wxGCDC> dc;
  bool dcFailed = false;
  // The changed points are the top-left corners of changed cells: each is
  // taken a hair inside its cell, so that rounding cannot pick the
  // neighbour.
  const double inside = cellSize * 1e-6;
  bool first = true;
  for (GvLayer* layer : cellLayers)
  {
    const Placement place = PlaceLayer(layer, extent, cellSize);
    layer->SetViewConversion(&conversion);
    if (GvGridLayer* direct = onlyChanged ? nullptr : DirectlyPainted(layer, place))
    {
      PaintDirectly(*direct, place, m_Image);
      first = false;
      continue;
    }
    if (!dc && !dcFailed)
    {
      dc = m_Image.MakeDC();
      dcFailed = !dc;
    }
    if (!dc)
      continue;
    dc->SetUserScale(place.scale, place.scale);
    dc->SetDeviceOrigin(place.x, place.y);
    if (!onlyChanged)
      layer->Draw(*dc);
    else
      for (const WorldRect& rect : changed)
      {
        if (first)
          layer->MarkPoint(*dc, rect.xMin + inside, rect.yMax - inside);
        layer->DrawCell(*dc, rect.xMin + inside, rect.yMax - inside);
      }
    first = false;
  }
  m_Reduced.clear();
  m_Stale = false;
  m_Extent = extent;
  m_CellSize = cellSize;
  return Composed::Drawn;
}

GvRgbPicture GvCellPicture::Rgb() const
{
  GvRgbPicture picture;
  if (!m_Image.IsOk())
    return picture;
  // Straight into the frame's bytes: a large picture is not held twice.
  picture.width = m_Image.Width();
  picture.height = m_Image.Height();
  picture.rgb.resize(std::size_t(picture.width) * std::size_t(picture.height) * 3);
  m_Image.CopyRgb(wxRect(0, 0, picture.width, picture.height), picture.rgb.data());
  return picture;
}

const GvCellPicture::Reduced& GvCellPicture::ReducedBy(int level)
{
  if (m_Reduced.size() < static_cast<std::size_t>(level))
    m_Reduced.resize(static_cast<std::size_t>(level));
  Reduced& reduced = m_Reduced[static_cast<std::size_t>(level - 1)];
  if (reduced.width > 0)
    return reduced;
  reduced.width = ((m_Image.Width() - 1) >> level) + 1;
  reduced.height = ((m_Image.Height() - 1) >> level) + 1;
  reduced.pixels.resize(static_cast<std::size_t>(reduced.width) * static_cast<std::size_t>(reduced.height));
  m_Image.BeginPixels();
  std::uint32_t* out = reduced.pixels.data();
  for (int row = 0; row < reduced.height; ++row)
  {
    const std::uint32_t* in = m_Image.Row(row << level);
    for (int column = 0; column < reduced.width; ++column)
      *out++ = in[column << level];
  }
  return reduced;
}

void GvCellPicture::StretchOnto(GvCairoImage& backBuffer, const Pixel2WorldConv& conversion)
{
  // Each pixel of the back buffer shows the cell under its centre. Zoomed
  // out, the cells come from a picture reduced by a power of two to at most
  // one cell a pixel: a paint reads no more cells than it shows pixels,
  // whatever the zoom.
  const WorldRect& extent = m_Extent;
  const double cellSize = m_CellSize;
  const int width = backBuffer.Width();
  const int height = backBuffer.Height();
  const int columns = m_Image.Width();
  const int rows = m_Image.Height();
  const double cellsPerPixel = std::max(conversion.pixelToWorldX, conversion.pixelToWorldY) / cellSize;
  int level = 0;
  while (level < 16 && cellsPerPixel > double(1 << level) && (columns >> (level + 1)) > 0 && (rows >> (level + 1)) > 0)
    ++level;
  const std::uint32_t* source = nullptr;
  std::size_t stride = 0;
  m_Image.BeginPixels();
  if (level > 0)
  {
    const Reduced& reduced = ReducedBy(level);
    source = reduced.pixels.data();
    stride = static_cast<std::size_t>(reduced.width);
  }

  std::vector<int> columnOf(static_cast<std::size_t>(width));
  int firstX = width;
  int endX = 0;
  for (int x = 0; x < width; ++x)
  {
    const double column = std::floor((conversion.PixelToWorldX(x + 0.5) - extent.xMin) / cellSize);
    if (column >= 0 && column < columns)
    {
      columnOf[static_cast<std::size_t>(x)] = static_cast<int>(column) >> level;
      firstX = std::min(firstX, x);
      endX = x + 1;
    }
  }

  backBuffer.BeginPixels();
  int previousRow = -1;
  std::uint32_t* previous = nullptr;
  for (int y = 0; y < height; ++y)
  {
    std::uint32_t* out = backBuffer.Row(y);
    const double rowValue = std::floor((extent.yMax - conversion.PixelToWorldY(y + 0.5)) / cellSize);
    if (!(rowValue >= 0 && rowValue < rows) || firstX >= endX)
    {
      std::fill_n(out, width, kCairoWhite);
      previousRow = -1;
      continue;
    }
    const int row = static_cast<int>(rowValue) >> level;
    if (row == previousRow)
    {
      std::memcpy(out, previous, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* in = level > 0 ? source + static_cast<std::size_t>(row) * stride : m_Image.Row(row);
    std::fill(out, out + firstX, kCairoWhite);
    GatherRow(out, in, columnOf.data(), firstX, endX);
    std::fill(out + endX, out + width, kCairoWhite);
    previousRow = row;
    previous = out;
  }
  backBuffer.EndPixels();
}

void GvCellPicture::DrawScaled(wxDC& dc, const wxRect& dest)
{
  if (!m_Image.IsOk() || dest.width <= 0 || dest.height <= 0)
    return;
  // The cell under each pixel's centre: the work grows with dest, not with
  // the picture. The column of each pixel column is worked out once, not
  // again for every row.
  const int columns = m_Image.Width();
  std::vector<int> columnOf(static_cast<std::size_t>(dest.width));
  for (int x = 0; x < dest.width; ++x)
    columnOf[static_cast<std::size_t>(x)] = std::min(columns - 1, int((x + 0.5) * columns / dest.width));
  wxImage image(dest.width, dest.height, false);
  unsigned char* out = image.GetData();
  m_Image.BeginPixels();
  for (int y = 0; y < dest.height; ++y)
  {
    const int row = std::min(m_Image.Height() - 1, int((y + 0.5) * m_Image.Height() / dest.height));
    const std::uint32_t* in = m_Image.Row(row);
    for (int x = 0; x < dest.width; ++x, out += 3)
    {
      const std::uint32_t pixel = in[columnOf[static_cast<std::size_t>(x)]];
      out[0] = static_cast<unsigned char>(pixel >> 16);
      out[1] = static_cast<unsigned char>(pixel >> 8);
      out[2] = static_cast<unsigned char>(pixel);
    }
  }
  dc.DrawBitmap(wxBitmap(image, 24), dest.x, dest.y, false);
}
