#include "app/shell/flowdiagramframe.h"

#include <wx/sizer.h>
#include <wx/splitter.h>

#include "app/core/commandids.h"
#include "app/shell/flowdiagramview.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/shell/toolbarcombobox.h"

QuaskoFlowDiagramFrame::QuaskoFlowDiagramFrame()
{
  // Bound before the child frame's own activation handler, so this one
  // runs after it has cleared the combo boxes.
  Bind(wxEVT_ACTIVATE, &QuaskoFlowDiagramFrame::OnActivated, this);
  Bind(wxEVT_COMBOBOX, &QuaskoFlowDiagramFrame::OnUnitSelected, this, kCommandUnitCombo);
  Bind(wxEVT_UPDATE_UI, &QuaskoFlowDiagramFrame::OnUpdateUnit, this, kCommandUnitCombo);
}

bool QuaskoFlowDiagramFrame::CreateClient(const TulmorCreateContext& context)
{
  if (!context.docTemplate)
    return false;
  const wxSize size = GetClientSize();
  m_Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
  m_Selection = new QuaskoSelectSubstanceAndSourceView(m_Splitter, context, wxSize(size.x / 3, size.y));
  TulmorView* right = context.docTemplate->CreateView(m_Splitter, context);
  m_Diagram = dynamic_cast<QuaskoFlowDiagramView*>(right);
  if (!m_Diagram)
  {
    delete right;
    return false;
  }
  m_Splitter->SplitVertically(m_Selection, m_Diagram, size.x / 3);
  m_Splitter->SetSashGravity(1.0 / 3.0);
  m_Selection->SelectionChanged().connect(sigc::mem_fun(*m_Diagram, &QuaskoDiagramView::OnSelectionChanged));
  // What the pane keeps of a choice that lost its group, substance or node:
  // the diagram must not hold on to what the project no longer has.
  m_Selection->ChoiceDropped().connect(sigc::mem_fun(*m_Diagram, &QuaskoDiagramView::OnSelectionChanged));
  GetSizer()->Add(m_Splitter, 1, wxEXPAND);
  return true;
}

void QuaskoFlowDiagramFrame::OnUnitSelected(wxCommandEvent& event)
{
  auto* units = CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo);
  if (!units || !m_Diagram)
    return;
  const int selected = units->GetCurSel();
  // A combo emptied as another window becomes active is no choice of a
  // unit: the diagram keeps its own.
  if (selected < 0)
    return;
  m_Diagram->SetUnit(static_cast<QuaskoUnit*>(units->GetItemData(selected)));
  (void)event;
}

void QuaskoFlowDiagramFrame::OnUpdateUnit(wxUpdateUIEvent& event)
{
  event.Enable(true);
}

void QuaskoFlowDiagramFrame::OnActivated(wxActivateEvent& event)
{
  event.Skip();
  if (event.GetActive())
    CallAfter(&QuaskoFlowDiagramFrame::SelectDiagramUnit);
}

void QuaskoFlowDiagramFrame::SelectDiagramUnit()
{
  auto* units = CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo);
  if (units && m_Diagram && m_Diagram->GetCurrentUnit())
    units->SelectItem(units->FindItemByData(m_Diagram->GetCurrentUnit()));
}
