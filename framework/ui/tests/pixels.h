#pragma once
// Reading back what was drawn: the tests draw into bitmaps and compare
// pixels.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

// Readable colours in failure messages.
inline void PrintTo(const wxColour& colour, std::ostream* os)
{
  *os << "rgb(" << int(colour.Red()) << "," << int(colour.Green()) << "," << int(colour.Blue()) << ")";
}

namespace PixelTesting
{

// A bitmap of the given size filled with one colour.
inline wxBitmap FilledBitmap(int width, int height, const wxColour& colour)
{
  wxBitmap bitmap(width, height, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(colour));
  dc.Clear();
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

inline wxColour PixelOf(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Counts the pixels inside rect whose colour is not colour.
inline int CountOther(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
  int count = 0;
  for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
    for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
      if (PixelOf(image, x, y) != colour)
        ++count;
  return count;
}

// How much a drawing shows in a picture: the ink it adds to the picture
// without it, one for each pixel turned wholly to another colour (its
// largest change of a channel, over 255).
inline double Ink(const wxImage& with, const wxImage& without, int x, int y)
{
  const int red = std::abs(int(with.GetRed(x, y)) - int(without.GetRed(x, y)));
  const int green = std::abs(int(with.GetGreen(x, y)) - int(without.GetGreen(x, y)));
  const int blue = std::abs(int(with.GetBlue(x, y)) - int(without.GetBlue(x, y)));
  return std::max({red, green, blue}) / 255.0;
}

// A drawing in a window's picture and on a page that the picture was printed
// on, the window's pixel (x, y) landing at (left + (x + 0.5) × scale,
// top + (y + 0.5) × scale) of the page: the ink it adds to each, and how
// much of the page's lies within two page pixels of where the window's
// lands. A line of the window that the page shows w times as wide has
// page ≈ window × scale × w.
struct PrintedInk
{
  double window = 0;
  double page = 0;
  double pageInPlace = 0;
};

inline PrintedInk MeasurePrintedInk(const wxImage& windowWith, const wxImage& windowWithout, const wxImage& pageWith,
                                    const wxImage& pageWithout, double left, double top, double scale)
{
  PrintedInk ink;
  const int width = pageWith.GetWidth();
  const int height = pageWith.GetHeight();
  std::vector<char> inPlace(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < windowWith.GetHeight(); ++y)
    for (int x = 0; x < windowWith.GetWidth(); ++x)
    {
      const double added = Ink(windowWith, windowWithout, x, y);
      ink.window += added;
      if (added < 0.1)
        continue;
      const int px = static_cast<int>(left + (x + 0.5) * scale);
      const int py = static_cast<int>(top + (y + 0.5) * scale);
      for (int qy = std::max(py - 2, 0); qy <= std::min(py + 2, height - 1); ++qy)
        for (int qx = std::max(px - 2, 0); qx <= std::min(px + 2, width - 1); ++qx)
          inPlace[static_cast<std::size_t>(qy) * width + qx] = 1;
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const double added = Ink(pageWith, pageWithout, x, y);
      ink.page += added;
      if (inPlace[static_cast<std::size_t>(y) * width + x])
        ink.pageInPlace += added;
    }
  return ink;
}

} // namespace PixelTesting
