#pragma once
// An off-screen drawing surface for flicker-free painting. A paint handler
// makes one over the DC it was given, draws everything through it, and when
// the object goes out of scope the finished picture of the clip box is
// copied to the target in one block. On a printer (or any target said to be
// printing) drawing goes straight to the target.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <memory>

#include <wx/defs.h>

class WXDLLIMPEXP_FWD_CORE wxDC;
class WXDLLIMPEXP_FWD_CORE wxMemoryDC;

class CMemoryDC
{
public:
  // Buffers unless target is a printer DC.
  explicit CMemoryDC(wxDC& target);
  // printing: draw straight to target (a PDF or print-preview DC that wx
  // cannot tell from a screen DC).
  CMemoryDC(wxDC& target, bool printing);
  // Copies the picture to the target when buffered.
  ~CMemoryDC();

  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  // The DC to draw on: the memory DC, or the target when printing. It has
  // the target's mapping mode, scales and origins, so drawing code uses the
  // same logical coordinates as on the target.
  wxDC& GetDC();
  wxDC* operator->() { return &GetDC(); }
  operator wxDC&() { return GetDC(); }

  // The target's clip box, in its logical units.
  const wxRect& GetRect() const { return m_Rect; }
  // True when drawing is buffered.
  bool IsMemory() const { return m_Memory; }
  // The size of the off-screen bitmap in pixels (0 × 0 when not buffered).
  wxSize GetBitmapSize() const;

  // Whether wx knows the DC as a printer DC.
  static bool IsPrinting(const wxDC& dc);

private:
  void Init(bool printing);

  wxDC& m_Target;
  wxRect m_Rect;
  bool m_Memory = false;
  wxBitmap m_Bitmap;
  std::unique_ptr<wxMemoryDC> m_MemoryDC;
};
