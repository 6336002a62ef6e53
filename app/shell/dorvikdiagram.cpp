#include "app/shell/dorvikdiagram.h"

#include <wx/gdicmn.h>
#include <wx/sizer.h>

#include "app/docview/tulmordocument.h"
#include "app/shell/diagrampictures.h"
#include "app/shell/diagramview.h"
#include "app/shell/selectsubstanceandsourceview.h"

// ---- DorvikDiagramView --------------------------------------------------------------------

DorvikDiagramView::DorvikDiagramView(TulmorDocument* document) : m_Document(document) {}

DorvikDiagramView::~DorvikDiagramView() = default;

void DorvikDiagramView::OnInitialUpdate()
{
  m_Picture = DorvikDiagramPicture();
}

void DorvikDiagramView::OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node)
{
  m_Selection = {group, substance, node};
  RefreshSelection();
  if (m_Fields.empty() || !m_Fields.front()->GetAction())
    return;
  // The map comes forward once the pane is done with the choice, which
  // ends by giving the pane the focus.
  const wxPoint cursor = wxGetMousePosition();
  m_Fields.front()->GetAction()->ActivateSoon(cursor.x, cursor.y, m_Fields.front()->GetParameter());
}

void DorvikDiagramView::OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node)
{
  m_Selection = {group, substance, node};
  RefreshSelection();
}

void DorvikDiagramView::RefreshSelection()
{
  m_Fields.clear();
  const auto context = m_Document ? MakeDiagramContext(m_Document->GetProject(), m_Selection) : std::nullopt;
  if (!context)
    return;
  const QuaskoDiagramLiveBox box = DorvikDiagramLiveBox(*context);
  m_Fields.push_back(std::make_unique<CActiveField>(std::make_unique<CInterfaceBlock>(box), box.rect));
}

// ---- DorvikDiagramFrame -------------------------------------------------------------------

DorvikDiagramFrame::DorvikDiagramFrame() = default;

DorvikDiagramFrame::~DorvikDiagramFrame() = default;

bool DorvikDiagramFrame::CreateClient(const TulmorCreateContext& context)
{
  if (!context.docTemplate)
    return false;
  TulmorView* view = context.docTemplate->CreateView(this, context);
  m_Selection = dynamic_cast<QuaskoSelectSubstanceAndSourceView*>(view);
  if (!m_Selection)
  {
    delete view;
    return false;
  }
  GetSizer()->Add(m_Selection, 1, wxEXPAND);
  m_Diagram = std::make_unique<DorvikDiagramView>(context.document);
  m_Diagram->OnInitialUpdate();
  m_Selection->SelectionChanged().connect(sigc::mem_fun(*m_Diagram, &DorvikDiagramView::OnSelectionChanged));
  // A choice that lost what it held must not keep pointers into the project;
  // the user chose nothing, so nothing opens.
  m_Selection->ChoiceDropped().connect(sigc::mem_fun(*m_Diagram, &DorvikDiagramView::OnChoiceDropped));
  // The node clicked again asks for its map again, which may have gone
  // behind other windows since.
  m_Selection->ChoiceRepeated().connect(sigc::mem_fun(*m_Diagram, &DorvikDiagramView::OnSelectionChanged));
  return true;
}
