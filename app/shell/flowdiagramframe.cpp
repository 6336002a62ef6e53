#include "app/shell/flowdiagramframe.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "app/core/commandids.h"
#include "app/shell/diagrampictures.h"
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
  m_Selection = new QuaskoSelectSubstanceAndSourceView(m_Splitter, context);
  TulmorView* right = context.docTemplate->CreateView(m_Splitter, context);
  m_Diagram = dynamic_cast<QuaskoFlowDiagramView*>(right);
  if (!m_Diagram)
  {
    delete right;
    return false;
  }
  m_Splitter->SplitVertically(m_Selection, m_Diagram, PaneWidth(size));
  // The sash stays where PaneWidth puts it at every size, until the user
  // moves it.
  m_Splitter->SetSashGravity(0.0);
  m_Splitter->Bind(wxEVT_SIZE, &QuaskoFlowDiagramFrame::OnSplitterSize, this);
  m_Splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &QuaskoFlowDiagramFrame::OnSashMoved, this);
  // The pane's initial update, after this, fills its combo boxes, which may
  // then need more room.
  CallAfter(&QuaskoFlowDiagramFrame::FitPane);
  m_Selection->SelectionChanged().connect(sigc::mem_fun(*m_Diagram, &QuaskoDiagramView::OnSelectionChanged));
  // What the pane keeps of a choice that lost its group, substance or node:
  // the diagram must not hold on to what the project no longer has.
  m_Selection->ChoiceDropped().connect(sigc::mem_fun(*m_Diagram, &QuaskoDiagramView::OnSelectionChanged));
  GetSizer()->Add(m_Splitter, 1, wxEXPAND);
  return true;
}

int QuaskoFlowDiagramFrame::PaneWidth(const wxSize& size) const
{
  const wxSize picture = FlowDiagramPictureSize();
  int diagramWidth = picture.x + m_Diagram->GetWindowBorderSize().x;
  if (size.y < picture.y + m_Diagram->GetWindowBorderSize().y)
    diagramWidth += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_Diagram);
  const int paneLeast = m_Selection->GetSizer()->CalcMin().x + m_Selection->GetWindowBorderSize().x;
  return DiagramPaneWidth(size.x - m_Splitter->GetSashSize(), diagramWidth, paneLeast);
}

void QuaskoFlowDiagramFrame::FitPane()
{
  if (!m_SashMovedByUser)
    m_Splitter->SetSashPosition(PaneWidth(m_Splitter->GetClientSize()));
}

void QuaskoFlowDiagramFrame::OnSplitterSize(wxSizeEvent& event)
{
  // Before the splitter's own handling, which keeps the sash where it is
  // (no gravity) and sizes the panes.
  event.Skip();
  FitPane();
}

void QuaskoFlowDiagramFrame::OnSashMoved(wxSplitterEvent& event)
{
  // Only the user's drag moves the sash this way; the splitter's own
  // adjustments tell that it changed, not that it is changing.
  event.Skip();
  m_SashMovedByUser = true;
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
