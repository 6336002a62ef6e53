#pragma once
// The view of a view kind whose own view is not part of this build: an
// empty panel bound to the document.

#include <wx/panel.h>

#include "app/docview/tulmorview.h"

class TulmorBlankView : public wxPanel, public TulmorView
{
public:
  TulmorBlankView(wxWindow* parent, const TulmorCreateContext& context) : wxPanel(parent, wxID_ANY), TulmorView(context)
  {
  }
};
