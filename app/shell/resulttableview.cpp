/*
 * Shows result rows in a grid and links the grid to the state object that handles the user's
 * choices. A choice passes through the view to the state, which answers by signals: OnRowsShown
 * brings the grid up to date and OnUnitTaken sets the unit box. The view owns the rows, while the
 * grid and the state work on the same object, so it has to stay alive as long as they use it.
 */
#include "app/shell/resulttableview.h"

#include <wx/sizer.h>

#include "app/core/commandids.h"
#include "app/core/resulttable.h"
#include "app/shell/quaskougctrl.h"
#include "app/shell/toolbarcombobox.h"

QuaskoResultTableView::QuaskoResultTableView(wxWindow* parent, const TulmorCreateContext& context,
                                             std::unique_ptr<QuaskoResultRows> rows, QuaskoResultGridMaker makeGrid,
                                             const wxSize& size)
    : QuaskoFormView(parent, context, wxDefaultPosition, size),
      m_Rows(std::move(rows))
{
  m_Grid = makeGrid(this, kGridId);
  // Laid out at once: the headings of a table without rows are read in full
  // too.
  m_Grid->SetData(m_Rows.get());
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_Grid, 1, wxEXPAND);
  SetFormSizer(layout);
  // The project is asked for through the function at each use, not fixed at construction.
  m_State = std::make_unique<QuaskoResultTableState>(*m_Rows, [this] { return GetProject(); });
  m_State->SignalRowsShown().connect(sigc::mem_fun(*this, &QuaskoResultTableView::OnRowsShown));
  m_State->SignalUnitTaken().connect(sigc::mem_fun(*this, &QuaskoResultTableView::OnUnitTaken));
}

QuaskoResultTableView::~QuaskoResultTableView()
{
  // The state gives the region map's grid back before the rows go.
  m_State.reset();
}

void QuaskoResultTableView::OnSelectionChanged(QuaskoSubstanceGroup* group, QuaskoSubstance* substance,
                                               QuaskoNode* node)
{
  m_State->OnSelectionChanged(group, substance, node);
}

void QuaskoResultTableView::OnChoiceDropped(QuaskoSubstanceGroup* group, QuaskoSubstance* substance, QuaskoNode* node)
{
  m_State->OnChoiceDropped(group, substance, node);
}

void QuaskoResultTableView::OnUpdate(TulmorView*, TulmorUpdate what)
{
  if (what != TulmorUpdate::ModelResults)
    return;
  // The place is read before Rebuild, because OnRowsShown may load the grid anew meanwhile. An
  // unchanged rebuild count means that nothing was rebuilt, and the grid is then left where it is.
  const QuaskoUGCtrl::Place place = m_Grid->GetPlace();
  const int rebuilds = m_State->GetRebuildCount();
  m_State->Rebuild();
  if (m_State->GetRebuildCount() != rebuilds)
    m_Grid->RestorePlace(place);
}

void QuaskoResultTableView::OnRowsShown(bool newRows)
{
  if (!newRows)
  {
    // The same rows are still in place, so refreshing the cells is enough and the grid is not
    // given its data again.
    m_Grid->RefreshCells();
    return;
  }
  m_Grid->SetData(m_Rows.get());
}

void QuaskoResultTableView::OnUnitTaken(QuaskoUnit* unit)
{
  if (CMyToolBarComboBoxButton* units = CMyToolBarComboBoxButton::FindByCommand(kCommandUnitCombo))
    units->SelectItem(units->FindItemByData(unit));
}

bool QuaskoResultTableView::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  // The grid gets the command first; once it has handled it, neither the form nor its parents see
  // it.
  if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && IsCommandNumber(event.GetId()) &&
      m_Grid->GetEventHandler()->ProcessEventLocally(event))
    return true;
  return QuaskoFormView::TryBefore(event);
}
