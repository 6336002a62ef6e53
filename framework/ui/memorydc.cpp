/*
 * Redirects drawing into a bitmap as large as the target's clip box and copies it back on
 * destruction. Init chooses the mode once, buffered or direct, and GetDC hands out the matching
 * DC. The target is held by reference and written to by the destructor, so it must outlive this
 * object.
 */
#include "framework/ui/memorydc.h"

#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#if wxUSE_POSTSCRIPT
#include <wx/dcps.h>
#endif

#include <algorithm>

CMemoryDC::CMemoryDC(wxDC& target) : m_Target(target)
{
  Init(IsPrinting(target));
}

CMemoryDC::CMemoryDC(wxDC& target, bool printing) : m_Target(target)
{
  Init(printing);
}

bool CMemoryDC::IsPrinting(const wxDC& dc)
{
#if wxUSE_PRINTING_ARCHITECTURE
  if (dynamic_cast<const wxPrinterDC*>(&dc))
    return true;
#endif
#if wxUSE_POSTSCRIPT
  if (dynamic_cast<const wxPostScriptDC*>(&dc))
    return true;
#endif
  return false;
}

void CMemoryDC::Init(bool printing)
{
  m_Target.GetClippingBox(m_Rect);

  const wxBrush background = m_Target.GetBackground().IsOk() ? m_Target.GetBackground() : *wxWHITE_BRUSH;

  // The clip box in device pixels; axes may be flipped, so normalise.
  const int x1 = m_Target.LogicalToDeviceX(m_Rect.GetLeft());
  const int y1 = m_Target.LogicalToDeviceY(m_Rect.GetTop());
  const int x2 = m_Target.LogicalToDeviceX(m_Rect.GetLeft() + m_Rect.GetWidth());
  const int y2 = m_Target.LogicalToDeviceY(m_Rect.GetTop() + m_Rect.GetHeight());
  // With a flipped y axis, y1 = 300 and y2 = 100 give top 100 and height 200.
  const wxRect device(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));

  // Nothing visible to buffer (an empty clip box): draw straight to the
  // target, where the clipping shows nothing anyway.
  m_Memory = !printing && device.width > 0 && device.height > 0;
  if (!m_Memory)
  {
    // Direct drawing also starts from a filled background; this brush and the transparent pen stay
    // selected in the target.
    m_Target.SetBrush(background);
    m_Target.SetPen(*wxTRANSPARENT_PEN);
    m_Target.DrawRectangle(m_Rect);
    return;
  }

  m_Bitmap.Create(device.width, device.height, m_Target);
  m_MemoryDC = std::make_unique<wxMemoryDC>(&m_Target);
  m_MemoryDC->SelectObject(m_Bitmap);

  // The same logical-to-device mapping as the target, shifted so that the
  // clip box starts at the bitmap's origin.
  m_MemoryDC->SetMapMode(m_Target.GetMapMode());
  double sx = 1, sy = 1;
  m_Target.GetUserScale(&sx, &sy);
  m_MemoryDC->SetUserScale(sx, sy);
  m_Target.GetLogicalScale(&sx, &sy);
  m_MemoryDC->SetLogicalScale(sx, sy);
  const wxPoint logicalOrigin = m_Target.GetLogicalOrigin();
  m_MemoryDC->SetLogicalOrigin(logicalOrigin.x, logicalOrigin.y);
  const wxPoint deviceOrigin = m_Target.GetDeviceOrigin();
  // A target origin of (50, 40) and a clip box at device (60, 45) give (-10, -5), which puts the
  // box's corner on bitmap pixel (0, 0).
  m_MemoryDC->SetDeviceOrigin(deviceOrigin.x - device.x, deviceOrigin.y - device.y);

  m_MemoryDC->SetBackground(background);
  m_MemoryDC->Clear();
  if (m_Target.GetFont().IsOk())
    m_MemoryDC->SetFont(m_Target.GetFont());
  m_MemoryDC->SetTextForeground(m_Target.GetTextForeground());
  m_MemoryDC->SetTextBackground(m_Target.GetTextBackground());
}

CMemoryDC::~CMemoryDC()
{
  if (!m_Memory)
    return;
  // Both DCs share one logical mapping, so the same rectangle serves as source and destination.
  m_Target.Blit(m_Rect.x, m_Rect.y, m_Rect.width, m_Rect.height, m_MemoryDC.get(), m_Rect.x, m_Rect.y, wxCOPY);
  // Releases the bitmap from the DC before either is destroyed.
  m_MemoryDC->SelectObject(wxNullBitmap);
}

wxDC& CMemoryDC::GetDC()
{
  if (m_Memory)
    return *m_MemoryDC;
  return m_Target;
}

wxSize CMemoryDC::GetBitmapSize() const
{
  return m_Memory ? m_Bitmap.GetSize() : wxSize(0, 0);
}
