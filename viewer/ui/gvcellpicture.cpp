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
Placement PlaceLayer(const GvLayer* layer, const WorldRect& extent, double cellSize)
{
  Placement place;
  const auto* grid = dynamic_cast<const GvGridLayer*>(layer);
  if (grid && grid->GetGrid())
  {
    place.scale = grid->GetGrid()->m_CellSize / cellSize;
    const WorldRect own = layer->GetWorldRect();
    place.x = static_cast<int>(std::lround((own.xMin - extent.xMin) / cellSize));
    place.y = static_cast<int>(std::lround((extent.yMax - own.yMax) / cellSize));
  }
  return place;
}

// A grid layer that draws each cell in its colour (the drawers of
// viewer/ui) has its colours written straight into the picture: no picture
// of its own, no copy through the device, and at any scale every pixel the
// colour of one cell, the cell under its centre, so that cell edges stay
// sharp. Null for any other layer.
GvGridLayer* PaintedByCells(GvLayer* layer)
{
  auto* grid = dynamic_cast<GvGridLayer*>(layer);
  if (!grid || !grid->GetGrid() || !dynamic_cast<GvGridLayerDrawerCells*>(grid->GetDrawer()))
    return nullptr;
  const double cellSize = grid->GetGrid()->m_CellSize;
  return std::isfinite(cellSize) && cellSize > 0 ? grid : nullptr;
}

// Such a layer with one cell a picture pixel.
GvGridLayer* DirectlyPainted(GvLayer* layer, const Placement& place)
{
  return place.scale == 1 ? PaintedByCells(layer) : nullptr;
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

// Which cells of a grid layer painted by its cells the picture's pixels
// show: each pixel the cell under its centre. A layer of the picture's own
// cell size keeps its placement, one cell a pixel.
class CellSampling
{
public:
  CellSampling(const GvGridLayer& layer, const WorldRect& extent, double cellSize)
      : m_Place(PlaceLayer(&layer, extent, cellSize)),
        m_Columns(layer.GetGrid()->GetColumns()),
        m_Rows(layer.GetGrid()->GetRows())
  {
    const double gridCellSize = layer.GetGrid()->m_CellSize;
    const WorldRect own = layer.GetWorldRect();
    m_Ratio = cellSize / gridCellSize;
    m_Column0 = (extent.xMin - own.xMin) / gridCellSize;
    m_Row0 = (own.yMax - extent.yMax) / gridCellSize;
  }

  // The pixels from `from` up to `to` along x (or y) that show a cell: the
  // first of them and the column (row) each shows.
  void Columns(int from, int to, int& first, std::vector<int>& cells) const
  {
    Cells(from, to, m_Place.x, m_Column0, m_Columns, first, cells);
  }
  void Rows(int from, int to, int& first, std::vector<int>& cells) const
  {
    Cells(from, to, m_Place.y, m_Row0, m_Rows, first, cells);
  }

private:
  void Cells(int from, int to, int shift, double cell0, int count, int& first, std::vector<int>& cells) const
  {
    cells.clear();
    first = to;
    for (int pixel = from; pixel < to; ++pixel)
    {
      const double cell = m_Place.scale == 1 ? pixel - shift : std::floor(cell0 + (pixel + 0.5) * m_Ratio);
      if (!(cell >= 0 && cell < count))
        continue;
      if (cells.empty())
        first = pixel;
      cells.push_back(static_cast<int>(cell));
    }
  }

  Placement m_Place;
  int m_Columns;
  int m_Rows;
  // Picture cells per grid cell, and the grid's column and row at the
  // picture's top-left corner.
  double m_Ratio = 1;
  double m_Column0 = 0;
  double m_Row0 = 0;
};

// Paints the layer's cells into the pixels of the picture's rectangle part,
// a band of rows at a time, or cell by cell in a small part (the pixels
// around a changed cell). (A layer of the picture's cell size drawn whole
// goes through PaintDirectly.)
void PaintSampled(GvGridLayer& layer, const CellSampling& sampling, const wxRect& part, GvCairoImage& image)
{
  int firstX = 0;
  int firstY = 0;
  std::vector<int> columns;
  std::vector<int> rows;
  sampling.Columns(part.x, part.GetRight() + 1, firstX, columns);
  sampling.Rows(part.y, part.GetBottom() + 1, firstY, rows);
  if (columns.empty() || rows.empty())
    return;
  image.BeginPixels();
  const auto pixels = [&](int y) { return image.Row(firstY + y) + firstX; };
  // A few pixels (around a changed cell) are quicker cell by cell than by
  // going through the grid's rows.
  constexpr std::size_t kCellByCell = 4096;
  if (columns.size() * rows.size() <= kCellByCell)
  {
    for (std::size_t y = 0; y < rows.size(); ++y)
    {
      std::uint32_t* out = pixels(static_cast<int>(y));
      for (std::size_t x = 0; x < columns.size(); ++x)
        out[x] = GridPixel(layer.GetCellColorRowCol(rows[y], columns[x]));
    }
  }
  else
    PaintGridPixelsSampled(layer, columns, rows, pixels);
  image.EndPixels();
}

// The pixels to paint anew around the changed point (x, y): those of the
// cell there of each layer, a pixel more on every side (the neighbours'
// pixels are painted as they were), within the picture.
wxRect AroundChange(const std::vector<GvGridLayer*>& layers, double x, double y, const WorldRect& extent,
                    double cellSize, const wxSize& picture)
{
  wxRect around;
  for (GvGridLayer* layer : layers)
  {
    GvCellLocation cell;
    if (!layer->WorldToCell(x, y, cell) || !layer->IsInGrid(cell))
      continue;
    const double gridCellSize = layer->GetGrid()->m_CellSize;
    const WorldRect own = layer->GetWorldRect();
    const double left = (own.xMin + cell.column * gridCellSize - extent.xMin) / cellSize;
    const double top = (extent.yMax - own.yMax + cell.row * gridCellSize) / cellSize;
    const double size = gridCellSize / cellSize;
    const int first = static_cast<int>(std::floor(left)) - 1;
    const int firstRow = static_cast<int>(std::floor(top)) - 1;
    const wxRect pixels(first, firstRow, static_cast<int>(std::ceil(left + size)) + 1 - first,
                        static_cast<int>(std::ceil(top + size)) + 1 - firstRow);
    around = around.IsEmpty() ? pixels : around.Union(pixels);
  }
  return around.Intersect(wxRect(picture));
}
} // namespace

GvCellPicture::Composed GvCellPicture::Compose(const std::vector<GvLayer*>& layers, const Pixel2WorldConv& conversion,
                                               const std::vector<WorldRect>& changed)
{
  const WorldRect extent = GridLayersExtent(layers);
  const std::vector<double> cellSizes = GridCellSizes(layers);
  bool whole = false;
  if (!HasVisibleCellLayer(layers) || cellSizes.empty())
  {
    // Nothing to compose (no visible grid, or no grid yet).
    m_Image.Reset();
    return Composed::None;
  }
  if (!m_Image.IsOk() || !(extent == m_PlannedExtent) || cellSizes != m_PlannedCellSizes)
  {
    const GvCellPicturePlan plan = PlanCellPicture(extent, cellSizes);
    if (plan.resolutions.empty())
    {
      m_Image.Reset();
      return Composed::None;
    }
    if (!MakePicture(plan, whole))
      return Composed::Failed;
    m_PlannedExtent = extent;
    m_PlannedCellSizes = cellSizes;
  }
  const double cellSize = m_Resolution.cellSize;
  whole = whole || !(extent == m_Extent) || cellSize != m_CellSize;
  if (!m_Stale && !whole)
    return Composed::Current;

  std::vector<GvLayer*> cellLayers;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if (Visible(*it) && (*it)->DrawsInCellUnits())
      cellLayers.push_back(*it);
  // The changed points are the top-left corners of changed cells: each is
  // taken a hair inside its cell, so that rounding cannot pick the
  // neighbour.
  const double inside = cellSize * 1e-6;
  const bool onlyChanged = !whole && !changed.empty();
  std::vector<GvGridLayer*> byCells;
  for (GvLayer* layer : cellLayers)
    if (GvGridLayer* grid = PaintedByCells(layer))
      byCells.push_back(grid);
  if (onlyChanged && byCells.size() == cellLayers.size())
  {
    // Every layer paints any of its pixels: around each changed cell all
    // of them paint again, the last layer first, over white.
    for (const WorldRect& rect : changed)
    {
      const wxRect around = AroundChange(byCells, rect.xMin + inside, rect.yMax - inside, extent, cellSize,
                                         wxSize(m_Image.Width(), m_Image.Height()));
      if (around.IsEmpty())
        continue;
      m_Image.BeginPixels();
      for (int y = around.y; y <= around.GetBottom(); ++y)
        std::fill_n(m_Image.Row(y) + around.x, around.width, kCairoWhite);
      m_Image.EndPixels();
      for (GvGridLayer* layer : byCells)
        PaintSampled(*layer, CellSampling(*layer, extent, cellSize), around, m_Image);
    }
    return Finish(extent, cellSize);
  }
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
    if (GvGridLayer* sampled = onlyChanged ? nullptr : PaintedByCells(layer))
    {
      PaintSampled(*sampled, CellSampling(*sampled, extent, cellSize), wxRect(0, 0, m_Image.Width(), m_Image.Height()),
                   m_Image);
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
  return Finish(extent, cellSize);
}

GvCellPicture::Composed GvCellPicture::Finish(const WorldRect& extent, double cellSize)
{
  m_Reduced.clear();
  m_Stale = false;
  m_Extent = extent;
  m_CellSize = cellSize;
  return Composed::Drawn;
}

bool GvCellPicture::MakePicture(const GvCellPicturePlan& plan, bool& made)
{
  for (const GvCellPictureResolution& resolution : plan.resolutions)
  {
    const bool kept = m_Image.IsOk() && m_Image.Width() == resolution.columns && m_Image.Height() == resolution.rows;
    // A picture that cannot be had leaves room for the next, coarser one.
    if (!kept && !m_Image.Create(resolution.columns, resolution.rows))
      continue;
    made = !kept;
    m_Resolution = resolution;
    if (plan.commonFirst && &resolution == &plan.resolutions.front())
      m_LastNote.clear();
    else
    {
      // Said once, not at every drawing at the same resolution.
      std::string note = CoarserCellPictureNote(plan, resolution);
      if (note != m_LastNote)
        m_Note = m_LastNote = std::move(note);
    }
    return true;
  }
  return false;
}

std::string GvCellPicture::TakeNote()
{
  std::string note;
  note.swap(m_Note);
  return note;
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
