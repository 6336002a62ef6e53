/*
 * Keeps a view on its document's list for as long as the view lives.
 */
#include "app/docview/tulmorview.h"

#include "app/docview/tulmordocument.h"

TulmorView::TulmorView(const TulmorCreateContext& context) : m_Frame(context.frame)
{
  if (context.document)
    context.document->AddView(this);
}

TulmorView::~TulmorView()
{
  if (m_Document)
    m_Document->RemoveView(this);
}
