#include "app/shell/formview.h"

#include <algorithm>

#include <wx/sizer.h>

#include "app/docview/tulmordocument.h"
#include "project/basedoc.h"

namespace
{
constexpr int kScrollStep = 8;
} // namespace

QuaskoFormView::QuaskoFormView(wxWindow* parent, const TulmorCreateContext& context, const wxPoint& position,
                               const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, position, size, wxBORDER_SUNKEN | wxTAB_TRAVERSAL),
      TulmorView(context)
{
  SetScrollRate(kScrollStep, kScrollStep);
  Bind(wxEVT_SIZE, &QuaskoFormView::OnSize, this);
  if (QuaskoBaseDoc* project = GetProject())
    project->SignalCommitEdits().connect(sigc::mem_fun(*this, &QuaskoFormView::CommitEdits));
}

QuaskoFormView::~QuaskoFormView() = default;

QuaskoBaseDoc* QuaskoFormView::GetProject() const
{
  TulmorDocument* document = GetDocument();
  return document ? &document->GetProject() : nullptr;
}

void QuaskoFormView::SetFormLayout(wxSizer* sizer)
{
  m_Layout.reset(sizer);
  const wxSize minimum = sizer->GetMinSize();
  SetVirtualSize(minimum);
  // A form shown at once gets its size now; one sized before this gets no
  // further first notification.
  const wxSize client = GetSize() - GetWindowBorderSize();
  if (client.x > 0 && client.y > 0)
  {
    wxSizeEvent first(GetSize(), GetId());
    first.SetEventObject(this);
    OnSize(first);
  }
}

void QuaskoFormView::SetFormSizer(wxSizer* sizer)
{
  SetSizer(sizer);
  FitInside();
}

void QuaskoFormView::StretchControl(int id, int shift, int extraWidth, int extraHeight)
{
  for (wxWindow* child : GetChildren())
  {
    if (child->GetId() != id)
      continue;
    const wxRect rect = child->GetRect();
    child->SetSize(rect.x + shift, rect.y, std::max(0, rect.width + extraWidth),
                   std::max(0, rect.height + extraHeight));
    child->Refresh();
    return;
  }
}

void QuaskoFormView::OnSize(wxSizeEvent& event)
{
  event.Skip();
  // The size inside the border, scroll bars included: while the toolkit
  // shows or hides a scroll bar it reports a client size that is out of
  // date, and it sends no further notification when the bar has gone.
  const wxSize client = event.GetSize() - GetWindowBorderSize();
  if (client.x <= 0 || client.y <= 0)
    return;
  if (m_Stretch.HasDesignSize())
  {
    m_Stretch.OnSize(client.x, client.y);
    StretchControls();
    return;
  }
  if (!m_Layout)
  {
    // A form without a layout of its own keeps its first size as its design
    // size.
    m_Stretch.OnSize(client.x, client.y);
    return;
  }
  // The controls are laid out once, for the first size or what they need
  // when that is more: that is the design size.
  const wxSize minimum = m_Layout->GetMinSize();
  const int width = std::max(client.x, minimum.x);
  const int height = std::max(client.y, minimum.y);
  m_Layout->SetDimension(wxPoint(0, 0), wxSize(width, height));
  m_Layout.reset();
  SetVirtualSize(width, height);
  m_Stretch.OnSize(width, height);
}
