/*
 * Creates the bars' common panel, with tab traversal and clipped children.
 */
#include "viewer/ui/gvbarbase.h"

bool GvBarBase::Create(wxWindow* parent, wxWindowID id)
{
  return wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
}
