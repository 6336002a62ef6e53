/*
 * Connects the substances grid with the commands of its window. The view creates the grid, fills
 * it on the initial update and handles the three commands, each of which acts on the grid's
 * current row. A command that changed the set of rows rebuilds the grid and, after an addition,
 * selects the new entry. Changes reported by the container's signals only mark the project
 * modified. The frame adds the tool bar and renews the usage marks on activation.
 */
#include "app/shell/substancesview.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "app/core/commandids.h"
#include "app/docview/substanceediting.h"
#include "app/docview/tulmordocument.h"
#include "app/docview/versionmanagement.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/substancesgrid.h"
#include "app/shell/texttoolbar.h"
#include "project/basedoc.h"
#include "project/substancecontainer.h"

namespace
{
// Used twice: the frame makes its buttons from this table, and the view binds its handlers to the
// same ids. A new entry also needs a case in OnCommand and OnUpdateCommand, whose default branch
// applies the delete rule.
const TextToolButton kToolButtons[] = {
  {QuaskoSubstancesView::kCommandNewGroup, 20588},
  {QuaskoSubstancesView::kCommandNewSubstance, 20589},
  {QuaskoSubstancesView::kCommandDelete, 20584},
};
} // namespace

// ---- the view ---------------------------------------------------------------------------

QuaskoSubstancesView::QuaskoSubstancesView(wxWindow* parent, const TulmorCreateContext& context)
    : QuaskoFormView(parent, context)
{
  m_Grid = new QuaskoSubstancesGrid(this, kGridId);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_Grid, 1, wxEXPAND);
  SetFormSizer(layout);
  for (const TextToolButton& button : kToolButtons)
  {
    Bind(wxEVT_MENU, &QuaskoSubstancesView::OnCommand, this, button.command);
    Bind(wxEVT_UPDATE_UI, &QuaskoSubstancesView::OnUpdateCommand, this, button.command);
  }
}

// Refresh comes after the three setters because building the rows reads the editable flag and the
// unit choices. FitColumns comes after Refresh, since it measures the cell contents.
void QuaskoSubstancesView::OnInitialUpdate()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  m_Grid->SetProject(project);
  m_Grid->SetEditable(IsCurrentVersionEditable(*project));
  m_Grid->SetUnitTable(&project->GetUnitTable());
  QuaskoSubstanceContainer& substances = project->GetSubstances();
  m_Grid->Refresh(&substances);
  m_Grid->FitColumns();
  substances.SignalSubstanceListChanged().connect(sigc::mem_fun(*this, &QuaskoSubstancesView::OnDocumentChanged));
  substances.SignalSubstanceChanged().connect(sigc::mem_fun(*this, &QuaskoSubstancesView::OnDocumentChanged));
}

// Does not rebuild the grid: a cell edit refills its own row, and the add and delete handlers call
// Refresh themselves.
void QuaskoSubstancesView::OnDocumentChanged()
{
  if (QuaskoBaseDoc* project = GetProject())
    project->SetModifiedFlag(true);
}

void QuaskoSubstancesView::OnCommand(wxCommandEvent& event)
{
  switch (event.GetId())
  {
  case kCommandNewGroup:
    OnNewGroup();
    break;
  case kCommandNewSubstance:
    OnNewSubstance();
    break;
  case kCommandDelete:
    OnDelete();
    break;
  default:
    event.Skip();
  }
}

// wxWidgets asks this repeatedly, so the buttons follow the cursor and the project without being
// told. Without a current cell the row is -1, and the rules then get a null group or an empty row.
void QuaskoSubstancesView::OnUpdateCommand(wxUpdateUIEvent& event)
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
  {
    event.Enable(false);
    return;
  }
  const int row = m_Grid->GetGridCursorRow();
  switch (event.GetId())
  {
  case kCommandNewGroup:
    event.Enable(CanAddSubstanceGroup(*project));
    break;
  case kCommandNewSubstance:
    event.Enable(CanAddSubstance(*project, m_Grid->GroupOfRow(row)));
    break;
  default:
    event.Enable(CanDeleteSubstanceRow(*project, m_Grid->RowAt(row)));
  }
}

// A null result means that no group was added, and the grid stays as it is. Refresh must precede
// SelectGroup, which searches the rebuilt rows for the new address.
void QuaskoSubstancesView::OnNewGroup()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  if (QuaskoSubstanceGroup* group = AddSubstanceGroup(*project))
  {
    m_Grid->Refresh(&project->GetSubstances());
    m_Grid->SelectGroup(group);
  }
}

// The new substance goes to the group of the current row, whether that is the group's first row or
// a later one.
void QuaskoSubstancesView::OnNewSubstance()
{
  QuaskoBaseDoc* project = GetProject();
  if (!project)
    return;
  if (QuaskoSubstance* substance = AddSubstance(*project, m_Grid->GroupOfRow(m_Grid->GetGridCursorRow())))
  {
    m_Grid->Refresh(&project->GetSubstances());
    m_Grid->SelectSubstance(substance);
  }
}

// After a deletion the grid's rows may still point to objects that are gone, so they are rebuilt
// at once.
void QuaskoSubstancesView::OnDelete()
{
  QuaskoBaseDoc* project = GetProject();
  if (project && DeleteSubstanceRow(*project, m_Grid->RowAt(m_Grid->GetGridCursorRow())))
    m_Grid->Refresh(&project->GetSubstances());
}

// ---- the frame --------------------------------------------------------------------------

bool QuaskoSubstancesFrame::CreateClient(const TulmorCreateContext& context)
{
  // The tool bar enters the sizer before the base class creates the client, which places it above
  // the form.
  m_ToolBar = MakeTextToolBar(this, kToolBarId, kToolButtons);
  GetSizer()->Add(m_ToolBar, 0, wxEXPAND);
  Bind(wxEVT_ACTIVATE, &QuaskoSubstancesFrame::OnActivate, this);
  return CChildFrame::CreateClient(context);
}

void QuaskoSubstancesFrame::OnActivate(wxActivateEvent& event)
{
  // Skipped first, so that other handlers of the activation still run when this one returns early.
  event.Skip();
  if (!event.GetActive())
    return;
  // A source may have stopped or started using a substance meanwhile.
  if (TulmorView* view = GetActiveView())
    if (TulmorDocument* document = view->GetDocument())
      document->GetProject().MarkUsedSubstances();
}
