#include "viewer/ui/gvpagedc.h"

#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>

#include <algorithm>

namespace
{
// A graphics-context device whose pens stroke lineFactor times as wide as
// they say; GetPen still answers the pen that was set, so that a drawer
// that puts it back does not widen it twice.
class WideningImpl : public wxGCDCImpl
{
public:
  WideningImpl(wxDC* owner, wxGraphicsContext* context, double lineFactor)
      : wxGCDCImpl(owner, context),
        m_LineFactor(lineFactor)
  {
  }

  void SetPen(const wxPen& pen) override
  {
    wxGCDCImpl::SetPen(pen);
    wxGraphicsContext* context = GetGraphicsContext();
    if (!context || !pen.IsOk() || pen.IsTransparent())
      return;
    // A width of 0 is the thinnest line the device draws: one pixel here.
    const double width = std::max(pen.GetWidth(), 1) * m_LineFactor;
    wxGraphicsPenInfo info(pen.GetColour(), width, pen.GetStyle());
    info.Join(pen.GetJoin()).Cap(pen.GetCap());
    wxDash* dashes = nullptr;
    if (pen.GetStyle() == wxPENSTYLE_USER_DASH)
      info.Dashes(pen.GetDashes(&dashes), dashes);
    if (pen.GetStyle() == wxPENSTYLE_STIPPLE && pen.GetStipple())
      info.Stipple(*pen.GetStipple());
    context->SetPen(context->CreatePen(info));
  }

private:
  double m_LineFactor;
};

// A new graphics context that draws where dc draws, in dc's logical units;
// null when there is none to be had.
wxGraphicsContext* ContextOver(wxDC& dc)
{
  if (wxGraphicsContext* own = dc.GetGraphicsContext())
  {
    // A second context over the same cairo context: it starts from the
    // device's transformation and clip, and puts them back when it goes.
    if (own->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer() || !own->GetNativeContext())
      return nullptr;
    return own->GetRenderer()->CreateContextFromNativeContext(own->GetNativeContext());
  }
  if (auto* printer = dynamic_cast<wxPrinterDC*>(&dc))
    return wxGraphicsContext::Create(*printer);
  return nullptr;
}
} // namespace

GvPageDC::GvPageDC(wxGraphicsContext* context, double lineFactor) : wxDC(new WideningImpl(this, context, lineFactor))
{
  // The device's first pen was handed to the context unwidened.
  SetPen(GetPen());
}

std::unique_ptr<GvPageDC> GvPageDC::Create(wxDC& page, const Placement& placement, int width, int height)
{
  if (width <= 0 || height <= 0 || placement.scale <= 0)
    return nullptr;
  wxGraphicsContext* context = ContextOver(page);
  if (!context)
    return nullptr;
  context->Translate(placement.left, placement.top);
  context->Scale(placement.scale, placement.scale);
  context->Clip(0, 0, width, height);
  // Cells of a picture drawn scaled stay sharp squares.
  context->SetInterpolationQuality(wxINTERPOLATION_NONE);
  const double lineFactor = std::max(1.0, placement.minimumLine / placement.scale);
  return std::unique_ptr<GvPageDC>(new GvPageDC(context, lineFactor));
}
