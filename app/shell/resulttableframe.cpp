/*
 * Builds the two-pane window of a result table and carries values between the table view and the
 * main frame's combo boxes. CreateClient makes both panes, connects the selection pane to the
 * table and binds the followed commands. After that a choice in a box runs through OnComboSelected
 * into the view, while SelectToolbarCombos goes the opposite way and sets the boxes from the
 * view's state. Both look a box up by its command number when they run, so no box pointer is held
 * here.
 */
#include "app/shell/resulttableframe.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/splitter.h>

#include "app/core/commandids.h"
#include "app/docview/toolbarcombos.h"
#include "app/shell/resulttableview.h"
#include "app/shell/selectsubstanceandsourceview.h"
#include "app/shell/toolbarcombobox.h"

QuaskoResultTableFrame::QuaskoResultTableFrame(std::vector<int> combos) : m_Combos(std::move(combos)) {}

bool QuaskoResultTableFrame::CreateClient(const TulmorCreateContext& context)
{
  if (!context.docTemplate)
    return false;
  const wxSize size = GetClientSize();
  m_Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
  m_Pane = new QuaskoSelectSubstanceAndSourceView(m_Splitter, context, wxSize(size.x / 3, size.y));
  TulmorView* right = context.docTemplate->CreateView(m_Splitter, context);
  m_Table = dynamic_cast<QuaskoResultTableView*>(right);
  if (!m_Table)
  {
    // The cast gives null for a view of another type as well as for a failed creation; deleting
    // null does nothing.
    delete right;
    return false;
  }
  m_Splitter->SetMinimumPaneSize(40);
  // The sash stands at a third of the width but not below 200: a client width of 900 gives 300,
  // one of 450 gives 200 instead of 150.
  m_Splitter->SplitVertically(m_Pane, m_Table, std::max(size.x / 3, 200));
  GetSizer()->Add(m_Splitter, 1, wxEXPAND);
  m_Pane->SelectionChanged().connect(sigc::mem_fun(*m_Table, &QuaskoResultTableView::OnSelectionChanged));
  m_Pane->ChoiceDropped().connect(sigc::mem_fun(*m_Table, &QuaskoResultTableView::OnChoiceDropped));
  for (int command : m_Combos)
  {
    Bind(wxEVT_COMBOBOX, &QuaskoResultTableFrame::OnComboSelected, this, command);
    Bind(wxEVT_UPDATE_UI, &QuaskoResultTableFrame::OnUpdateCombo, this, command);
  }
  return true;
}

void QuaskoResultTableFrame::OnComboSelected(wxCommandEvent& event)
{
  CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(event.GetId());
  // A box cleared for the next active window chooses nothing.
  const int selected = box ? box->GetCurSel() : -1;
  if (selected < 0 || !m_Table)
    return;
  // Item data is untyped. The command number decides how it is read, so a box must be filled with
  // the type that its case below expects.
  void* data = box->GetItemData(selected);
  switch (event.GetId())
  {
  case kCommandUnitCombo:
    m_Table->SelectUnit(static_cast<QuaskoUnit*>(data));
    break;
  case kCommandLevelCombo:
    m_Table->SetLevel(LevelOfComboData(data));
    break;
  case kCommandOutputMapCombo:
    if (const std::string* file = OutputFileOfComboData(data))
      m_Table->SetOutput(*file);
    break;
  case kCommandRegionMapCombo:
    m_Table->SelectRegionMap(static_cast<QuaskoRegionMapDefinition*>(data));
    break;
  default:
    break;
  }
}

void QuaskoResultTableFrame::OnUpdateCombo(wxUpdateUIEvent& event)
{
  event.Enable(true);
}

void QuaskoResultTableFrame::SelectToolbarCombos()
{
  if (!m_Table)
    return;
  const QuaskoResultTableState& state = m_Table->GetState();
  for (int command : m_Combos)
  {
    CMyToolBarComboBoxButton* box = CMyToolBarComboBoxButton::FindByCommand(command);
    if (!box)
      continue;
    int item = -1;
    switch (command)
    {
    case kCommandUnitCombo:
      item = box->FindItemByData(state.GetUnit());
      break;
    case kCommandLevelCombo:
      item = box->FindItemByData(LevelComboData(state.GetLevel()));
      break;
    case kCommandOutputMapCombo:
      // Output files are compared by their text, not by address as the other boxes' data; the loop
      // ends at the first match.
      for (int i = 0; i < static_cast<int>(box->GetCount()) && item < 0; ++i)
        if (const std::string* file = OutputFileOfComboData(box->GetItemData(i)); file && *file == state.GetOutput())
          item = i;
      break;
    case kCommandRegionMapCombo:
      item = box->FindItemByData(state.GetRegionMap());
      break;
    default:
      break;
    }
    // A value that the box does not list leaves its present entry standing.
    if (item >= 0)
      box->SelectItem(item);
  }
}

bool QuaskoResultTableFrame::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  // The table is offered the event locally, without passing it up to parent windows, which would
  // lead back to this frame. Before CreateClient has succeeded there is no table and the frame
  // handles the event itself.
  if ((type == wxEVT_MENU || type == wxEVT_UPDATE_UI) && IsCommandNumber(event.GetId()) && m_Table &&
      m_Table->GetEventHandler()->ProcessEventLocally(event))
    return true;
  return CChildFrame::TryBefore(event);
}
