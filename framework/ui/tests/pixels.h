#pragma once
// Reading back what was drawn: the tests draw into bitmaps and compare
// pixels.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <ostream>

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

} // namespace PixelTesting
