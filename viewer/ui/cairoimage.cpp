/*
 * Holds a cairo image surface and gives both drawing code and pixel loops access to it. Create
 * picks the memory and caches the surface's data pointer and stride, which row access then relies
 * on until Reset clears them. Cairo may keep drawing pending or cache pixels, so direct access is
 * bracketed: a flush before touching pixels, a dirty mark after writing them. DrawOn paints
 * through cairo when the target does too, and otherwise goes by way of ToImage and CopyRgb.
 */
#include "viewer/ui/cairoimage.h"

#include <cairo.h>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

GvCairoImage::~GvCairoImage()
{
  Reset();
}

namespace
{
// Pictures of this size and more lie in memory of their own, in pages of
// 2 MiB where the system gives them: a fresh page costs its fault whatever
// its size, so a large picture costs hundreds of faults less.
constexpr std::size_t kLargePage = std::size_t(2) << 20;

// Only the address matters: cairo uses it as the key for the attached memory.
const cairo_user_data_key_t kOwnMemory{};

void FreeOwnMemory(void* memory)
{
  std::free(memory);
}

// A surface over memory of its own; null when the memory cannot be had.
cairo_surface_t* CreateLargeSurface(int width, int height)
{
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (stride <= 0)
    return nullptr;
  // Widened before multiplying, so a large picture does not overflow int.
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // aligned_alloc wants a multiple of the alignment: 1000 × 1000 pixels take 4000000 bytes,
  // rounded up to 4194304, two large pages.
  const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = std::aligned_alloc(kLargePage, rounded);
  if (!memory)
    return nullptr;
  // Only advice: without large pages the memory is used as it comes.
  ::madvise(memory, rounded, MADV_HUGEPAGE);
  cairo_surface_t* surface =
    cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory), CAIRO_FORMAT_RGB24, width, height, stride);
  // Once the user data is attached, the surface owns the memory and frees it when its last
  // reference goes. Until then a failure must free it by hand, as below.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kOwnMemory, memory, FreeOwnMemory) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(surface);
    std::free(memory);
    return nullptr;
  }
  return surface;
}
} // namespace

bool GvCairoImage::Create(int width, int height)
{
  Reset();
  if (width <= 0 || height <= 0)
    return false;
  cairo_surface_t* surface = nullptr;
  if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 >= kLargePage)
    surface = CreateLargeSurface(width, height);
  // Also the way out when the large allocation failed.
  if (!surface)
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports failure through an error surface, not a null pointer, so the status is what
  // counts, and even that surface is destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(surface);
    return false;
  }
  m_Surface = surface;
  m_Data = cairo_image_surface_get_data(surface);
  m_Stride = cairo_image_surface_get_stride(surface);
  m_Width = width;
  m_Height = height;
  return true;
}

void GvCairoImage::Reset()
{
  if (m_Surface)
    cairo_surface_destroy(m_Surface);
  m_Surface = nullptr;
  m_Data = nullptr;
  // With zero sizes the loop in Fill does nothing when there is no image.
  m_Width = m_Height = m_Stride = 0;
}

void GvCairoImage::BeginPixels()
{
  if (m_Surface)
    cairo_surface_flush(m_Surface);
}

void GvCairoImage::EndPixels()
{
  if (m_Surface)
    cairo_surface_mark_dirty(m_Surface);
}

void GvCairoImage::Fill(std::uint32_t colour)
{
  BeginPixels();
  for (int y = 0; y < m_Height; ++y)
    std::fill_n(Row(y), m_Width, colour);
  EndPixels();
}

std::unique_ptr<wxGCDC> GvCairoImage::MakeDC()
{
  if (!m_Surface)
    return nullptr;
  cairo_t* cr = cairo_create(m_Surface);
  wxGraphicsContext* context = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
  // The context holds its own reference to the cairo context.
  cairo_destroy(cr);
  if (!context)
    return nullptr;
  context->SetInterpolationQuality(wxINTERPOLATION_NONE);
  // The wxGCDC takes ownership of the graphics context.
  return std::make_unique<wxGCDC>(context);
}

void GvCairoImage::DrawOn(wxDC& dc, int x, int y, double scale) const
{
  if (!m_Surface)
    return;
  wxGraphicsContext* context = dc.GetGraphicsContext();
  auto* cr = static_cast<cairo_t*>(context ? context->GetNativeContext() : nullptr);
  // The native pointer is a cairo_t only if the cairo renderer made the context, so this is
  // checked before the pointer is used.
  if (cr && context->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer())
  {
    cairo_surface_flush(m_Surface);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, m_Surface, 0, 0);
    // The filter belongs to the source pattern, so it is set after the source. At scale 1 no
    // smoothing is wanted.
    if (scale == 1.0)
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, m_Width, m_Height);
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  const wxImage image = ToImage(wxRect(0, 0, m_Width, m_Height));
  if (scale == 1.0)
  {
    dc.DrawBitmap(wxBitmap(image, 24), x, y, false);
    return;
  }
  double userX = 1, userY = 1;
  dc.GetUserScale(&userX, &userY);
  dc.SetUserScale(userX * scale, userY * scale);
  // The position is scaled too, so it is divided first: x = 100 at scale 2 becomes 50, which lands
  // at 100 again.
  dc.DrawBitmap(wxBitmap(image, 24), static_cast<int>(x / scale), static_cast<int>(y / scale), false);
  dc.SetUserScale(userX, userY);
}

wxImage GvCairoImage::ToImage(const wxRect& part) const
{
  const wxRect inside = part.Intersect(wxRect(0, 0, m_Width, m_Height));
  if (!m_Surface || inside.IsEmpty())
    return wxImage();
  // Left uncleared, since CopyRgb writes every byte.
  wxImage image(inside.width, inside.height, false);
  CopyRgb(inside, image.GetData());
  return image;
}

void GvCairoImage::CopyRgb(const wxRect& part, unsigned char* out) const
{
  if (!m_Surface)
    return;
  cairo_surface_flush(m_Surface);
  for (int y = 0; y < part.height; ++y)
  {
    // No clipping here: the caller keeps part inside the image, as ToImage does.
    const std::uint32_t* in = Row(part.y + y) + part.x;
    for (int x = 0; x < part.width; ++x, out += 3)
    {
      // 0x00112233 gives the bytes 0x11, 0x22, 0x33.
      out[0] = static_cast<unsigned char>(in[x] >> 16);
      out[1] = static_cast<unsigned char>(in[x] >> 8);
      out[2] = static_cast<unsigned char>(in[x]);
    }
  }
}
