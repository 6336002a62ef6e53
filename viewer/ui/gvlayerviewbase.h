#pragma once
// The interface through which a map window, its bars, its tools pages and
// the application reach the window's view (GvLayerView), and what every
// such view has: the four pointer signals, a message that replaces the map
// (text and picture), and printing.

#include "viewer/worldcoordinates.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

class GvLayerWindow;

class GvLayerViewBase : public wxWindow, public virtual sigc::trackable
{
public:
  // The pointer entered or left the client area, or the map extent.
  sigc::signal<void> SignalViewEntered;
  sigc::signal<void> SignalViewLeft;
  sigc::signal<void> SignalMapEntered;
  sigc::signal<void> SignalMapLeft;

  virtual void ZoomToWorldRect(const WorldRect& rect) = 0;
  virtual void ZoomToPixelRect(int left, int top, int right, int bottom) = 0;
  // 0 zoom in and 1 zoom out at a client point, 4 fit the whole map; other
  // modes only repaint.
  virtual void Zoom(int mode, int x, int y) = 0;
  // Everything is drawn anew at the next paint.
  virtual void Redraw() = 0;
  // Adds a world rectangle to be drawn anew; without defer, repaints every
  // such rectangle now.
  virtual void InvalidateWorldRect(const WorldRect& rect, int defer) = 0;
  // The list of world rectangles waiting to be drawn anew, to which layers
  // append.
  virtual std::vector<WorldRect>* GetPendingRects() = 0;

  // The print dialog, then the view on one page; the print preview.
  virtual void Print();
  virtual void PrintPreview();
  virtual void CopyToClipboard() {}
  virtual void SetZoomStep(float) {}
  virtual void SetFitRect(const WorldRect&) {}

  // While the text is not empty the view shows it, with the picture, in
  // place of the map.
  virtual void SetMessageText(const std::string& text);
  virtual std::string GetMessageText() const { return m_MessageText; }
  // Keeps a copy of the picture.
  virtual void SetMessageBitmap(const wxBitmap& bitmap);

  // Draws what the view shows, as on the screen, onto any device.
  virtual void OnDraw(wxDC& dc) = 0;
  // Draws what the view shows onto a page of the given size in dc's
  // logical units: scaled to fit inside a margin of 5 %, centred, at the
  // page's own resolution where the device draws through cairo (else as a
  // picture of the screen). screenPixel is the page units that one pixel of
  // the screen covers: no line is thinner on the page than on the screen.
  void DrawPage(wxDC& dc, const wxSize& page, double screenPixel = 1);
  // Prints the view on one A4 page of a PDF file (no dialog); false when the
  // file cannot be written.
  bool PrintToPdf(const std::string& path);

  // The map window the view sits in; null when there is none.
  GvLayerWindow* GetLayerWindow() const;

protected:
  GvLayerViewBase() = default;

  // Draws what the view shows onto a printed page through dc, whose units
  // are the client's pixels and which may draw at any finer resolution; as
  // on the screen unless a view draws finer.
  virtual void DrawForPrint(wxDC& dc) { OnDraw(dc); }

  std::string m_MessageText;
  wxBitmap m_MessageBitmap;
};
