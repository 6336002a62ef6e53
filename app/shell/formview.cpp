#include "app/shell/formview.h"

#include <wx/sizer.h>

#include "app/docview/tulmordocument.h"
#include "project/basedoc.h"

QuaskoFormView::QuaskoFormView(wxWindow* parent, const TulmorCreateContext& context)
  : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL),
    TulmorView(context)
{
  if (QuaskoBaseDoc* project = GetProject())
    project->SignalCommitEdits().connect(sigc::mem_fun(*this, &QuaskoFormView::CommitEdits));
}

QuaskoBaseDoc* QuaskoFormView::GetProject() const
{
  TulmorDocument* document = GetDocument();
  return document ? &document->GetProject() : nullptr;
}

void QuaskoFormView::SetFormSizer(wxSizer* sizer)
{
  SetSizer(sizer);
  SetScrollRate(8, 8);
  FitInside();
}
