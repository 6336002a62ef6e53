#pragma once
// A picture in memory that wx drawing code can draw into and whose pixels
// can be read and written directly: a cairo image of 32 bits per pixel
// (0x00RRGGBB). The map view keeps its back buffer and its cell picture in
// these, so that a paint scales only the visible part of the cell picture
// with a loop of its own and hands the result to the screen in one copy.
//
// The image is at most 32767 pixels a side (cairo's limit).

#include <wx/dc.h>
#include <wx/image.h>

#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

class wxGCDC;

class GvCairoImage
{
public:
  GvCairoImage() = default;
  ~GvCairoImage();
  GvCairoImage(const GvCairoImage&) = delete;
  GvCairoImage& operator=(const GvCairoImage&) = delete;

  // A new image of that size, contents undefined; false (and no image) when
  // cairo refuses the size or the memory.
  bool Create(int width, int height);
  void Reset();
  bool IsOk() const { return m_Surface != nullptr; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }

  // Direct pixel access. Call BeginPixels before reading or writing pixels
  // after wx drawing, and EndPixels after writing them before wx draws or
  // the image is shown.
  void BeginPixels();
  void EndPixels();
  std::uint32_t* Row(int y)
  {
    return reinterpret_cast<std::uint32_t*>(m_Data + static_cast<std::ptrdiff_t>(y) * m_Stride);
  }
  const std::uint32_t* Row(int y) const
  {
    return reinterpret_cast<const std::uint32_t*>(m_Data + static_cast<std::ptrdiff_t>(y) * m_Stride);
  }
  // Fills the whole image with one colour (0x00RRGGBB).
  void Fill(std::uint32_t colour);

  // A wx device context drawing into the image; the image must outlive it.
  // Its coordinates are the image's pixels; images are not smoothed when
  // scaled.
  std::unique_ptr<wxGCDC> MakeDC();

  // Copies the image to dc with its top-left corner at (x, y) in dc's
  // logical units, scaled by scale. Straight into cairo where dc draws
  // through cairo, else through a wx bitmap.
  void DrawOn(wxDC& dc, int x, int y, double scale = 1.0) const;

  // A part of the image as a wx image (red, green, blue).
  wxImage ToImage(const wxRect& part) const;
  // A part inside the image as red, green, blue bytes, rows from the top,
  // into out (part.width × part.height × 3 bytes).
  void CopyRgb(const wxRect& part, unsigned char* out) const;

  cairo_surface_t* GetSurface() const { return m_Surface; }

private:
  cairo_surface_t* m_Surface = nullptr;
  unsigned char* m_Data = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  int m_Stride = 0;
};

// 0x00RRGGBB of white.
constexpr std::uint32_t kCairoWhite = 0x00FFFFFF;
