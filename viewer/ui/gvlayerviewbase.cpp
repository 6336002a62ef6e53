/*
 * Puts the view on paper, into a preview or into a PDF file, and keeps the message a view can show
 * instead of the map. Print, PrintPreview and PrintToPdf wrap the view in the same one-page
 * printout, whose OnPrintPage finds the page size and hands over to DrawPage. DrawPage fits the
 * client area to the page and calls the virtual DrawForPrint through a cairo page device, or falls
 * back on a bitmap filled by OnDraw.
 */
#include "viewer/ui/gvlayerviewbase.h"

#include "viewer/ui/gvlayerwindow.h"
#include "viewer/ui/gvpagedc.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <algorithm>
#include <memory>

namespace
{
// An A4 page in points, the unit of the PDF file.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;

// The view on one page.
class GvLayerViewPrintout : public wxPrintout
{
public:
  GvLayerViewPrintout(GvLayerViewBase& view, const wxString& title) : wxPrintout(title), m_View(view) {}

  void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override
  {
    *minPage = *maxPage = *fromPage = *toPage = 1;
  }
  bool HasPage(int page) override { return page == 1; }
  bool OnPrintPage(int page) override
  {
    if (page != 1 || !GetDC())
      return false;
    // A device that draws through a graphics context may not know its size
    // (a PDF page); the page size in pixels then stands for it.
    int width = 0;
    int height = 0;
    GetDC()->GetSize(&width, &height);
    if (width <= 0 || height <= 0)
      GetPageSizePixels(&width, &height);
    m_View.DrawPage(*GetDC(), wxSize(width, height), ScreenPixel(width));
    return true;
  }

private:
  // The page units that one pixel of the screen covers on paper, on a page
  // width units wide (a preview draws the page smaller than the printer).
  double ScreenPixel(int width) const
  {
    int screenX = 0, screenY = 0, printerX = 0, printerY = 0, pageX = 0, pageY = 0;
    GetPPIScreen(&screenX, &screenY);
    GetPPIPrinter(&printerX, &printerY);
    GetPageSizePixels(&pageX, &pageY);
    if (screenX <= 0 || printerX <= 0 || pageX <= 0)
      return 1;
    // With 600 dpi on paper and 96 on the screen, a pixel covers 600 / 96 = 6.25 units on a device
    // as wide as the page. A preview 1240 units wide of a page of 4960 gets 6.25 * 1240 / 4960 =
    // 1.5625.
    return double(printerX) / screenX * width / pageX;
  }

  GvLayerViewBase& m_View;
};

wxString PrintTitle(const GvLayerViewBase& view)
{
  const GvLayerWindow* window = view.GetLayerWindow();
  return window ? window->GetTitle() : wxString("Map");
}
} // namespace

void GvLayerViewBase::Print()
{
  wxPrinter printer;
  GvLayerViewPrintout printout(*this, PrintTitle(*this));
  printer.Print(this, &printout, true);
}

void GvLayerViewBase::PrintPreview()
{
  // The first printout draws the preview, the second prints from it. The preview owns both, so
  // deleting it on failure frees them too.
  auto* preview = new wxPrintPreview(new GvLayerViewPrintout(*this, PrintTitle(*this)),
                                     new GvLayerViewPrintout(*this, PrintTitle(*this)));
  if (!preview->IsOk())
  {
    delete preview;
    return;
  }
  auto* frame = new wxPreviewFrame(preview, wxGetTopLevelParent(this), PrintTitle(*this));
  frame->Initialize();
  frame->Show();
}

void GvLayerViewBase::SetMessageText(const std::string& text)
{
  m_MessageText = text;
}

void GvLayerViewBase::SetMessageBitmap(const wxBitmap& bitmap)
{
  // Assigning a wxBitmap only shares its reference-counted data; taking the full-size sub-bitmap
  // makes a separate picture.
  m_MessageBitmap =
    bitmap.IsOk() ? bitmap.GetSubBitmap(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight())) : wxBitmap();
}

void GvLayerViewBase::DrawPage(wxDC& dc, const wxSize& page, double screenPixel)
{
  const wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0 || page.x <= 0 || page.y <= 0)
    return;
  GvPageDC::Placement placement;
  // A client area of 800 x 400 on a page of 595 x 841 gives 0.9 * min(0.744, 2.1) = 0.669: the
  // drawing is 535.5 wide and leaves 29.75 on either side.
  placement.scale = 0.9 * std::min(double(page.x) / client.x, double(page.y) / client.y);
  placement.left = (page.x - client.x * placement.scale) / 2;
  placement.top = (page.y - client.y * placement.scale) / 2;
  placement.minimumLine = screenPixel;
  if (std::unique_ptr<GvPageDC> onPage = GvPageDC::Create(dc, placement, client.x, client.y))
  {
    DrawForPrint(*onPage);
    return;
  }

  // A device that cairo cannot reach gets a picture of the screen.
  wxBitmap picture(client.x, client.y, 24);
  {
    // The inner block ends this DC before the bitmap is drawn below, because a bitmap must not
    // stay selected in a memory DC while another DC draws it.
    wxMemoryDC memory(picture);
    memory.SetBackground(*wxWHITE_BRUSH);
    memory.Clear();
    OnDraw(memory);
  }
  double userX = 1;
  double userY = 1;
  dc.GetUserScale(&userX, &userY);
  // The device's own scale is kept as a factor and restored afterwards. Positions are scaled as
  // well, hence the division below: a left edge of 29.75 at scale 0.669 is passed as 44.
  dc.SetUserScale(userX * placement.scale, userY * placement.scale);
  dc.DrawBitmap(picture, static_cast<int>(placement.left / placement.scale),
                static_cast<int>(placement.top / placement.scale), false);
  dc.SetUserScale(userX, userY);
}

bool GvLayerViewBase::PrintToPdf(const std::string& path)
{
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kA4Width, kA4Height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(surface);
    return false;
  }
  {
    cairo_t* cr = cairo_create(surface);
    std::unique_ptr<wxGCDC> dc;
    if (wxGraphicsContext* context = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr))
      dc = std::make_unique<wxGCDC>(context);
    cairo_destroy(cr);
    if (dc)
    {
      GvLayerViewPrintout printout(*this, PrintTitle(*this));
      printout.SetDC(dc.get());
      // Equal resolutions make one page unit a point and one screen pixel one unit. The calls that
      // follow stand in for wxPrinter, which would otherwise set these values and run the
      // printout's steps in this order.
      printout.SetPPIScreen(72, 72);
      printout.SetPPIPrinter(72, 72);
      printout.SetPageSizePixels(static_cast<int>(kA4Width), static_cast<int>(kA4Height));
      printout.SetPageSizeMM(210, 297);
      printout.OnPreparePrinting();
      printout.OnBeginPrinting();
      printout.OnPrintPage(1);
      printout.OnEndPrinting();
      printout.SetDC(nullptr);
    }
  }
  // Finishing writes out what is still pending, so a failed write can show in the status only
  // after this call. The block above has already destroyed the drawing context.
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

GvLayerWindow* GvLayerViewBase::GetLayerWindow() const
{
  for (wxWindow* parent = GetParent(); parent; parent = parent->GetParent())
  {
    // The cast comes before the top-level test, so a map window that is itself top-level is still
    // found, while the search never goes on to the owner of a dialog or frame.
    if (auto* window = dynamic_cast<GvLayerWindow*>(parent))
      return window;
    if (parent->IsTopLevel())
      break;
  }
  return nullptr;
}
