/*
 * Shows task groups as a column of header buttons, each with an icon list below it that is made
 * when first needed. m_Tasks holds the groups and has this control as its display; ShowGroups
 * builds the headers from it, and ExpandGroup shows one list and hides the others. Clicks on
 * headers and tasks leave as command events that carry the group in the extra long and, for a
 * task, its index in the int.
 */
#include "app/shell/tasklistctrl.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "app/core/viewkinds.h"
#include "app/shell/dialoglayout.h"
#include "app/shell/programpictures.h"

namespace
{
constexpr int kIconSize = 32;
} // namespace

wxDEFINE_EVENT(QUASKO_EVT_TASK_CLICKED, wxCommandEvent);
wxDEFINE_EVENT(QUASKO_EVT_TASK_GROUP_OPENED, wxCommandEvent);

QuaskoTaskListCtrl::QuaskoTaskListCtrl(wxWindow* parent)
    : wxPanel(parent, kTaskListId, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxTAB_TRAVERSAL),
      m_Icons(kIconSize, kIconSize, true, 0)
{
  SetSizer(new wxBoxSizer(wxVERTICAL));
  m_Tasks.SetDisplay(this);
}

QuaskoTaskListCtrl::~QuaskoTaskListCtrl()
{
  // Detaches the display first, so that m_Tasks no longer refers to a control being destroyed.
  m_Tasks.SetDisplay(nullptr);
}

void QuaskoTaskListCtrl::ShowGroups()
{
  Freeze();
  // Clearing with true also destroys the header and list windows. The pointers in m_Groups are
  // then stale, and the icon indexes start again from 0, so both are emptied as well.
  GetSizer()->Clear(true);
  m_Groups.clear();
  m_Icons.RemoveAll();

  for (size_t g = 0; g < m_Tasks.GroupCount(); ++g)
  {
    Group group;
    group.header = new wxButton(this, wxID_ANY, ResourceText(m_Tasks.Group(g).caption), wxDefaultPosition,
                                wxDefaultSize, wxBU_EXACTFIT);
    group.header->Bind(wxEVT_BUTTON, [this, g](wxCommandEvent&) { OnHeaderClicked(g); });
    GetSizer()->Add(group.header, 0, wxEXPAND);
    m_Groups.push_back(group);
  }
  Layout();
  Thaw();
}

// Makes the list on the first call and returns the same one later. It starts hidden; ExpandGroup
// is what shows it.
wxListCtrl* QuaskoTaskListCtrl::List(Group& group, size_t index)
{
  if (group.list)
    return group.list;
  const QuaskoTaskGroup& tasks = m_Tasks.Group(index);
  group.list = new wxListCtrl(this, kTaskListId, wxDefaultPosition, wxDefaultSize,
                              wxLC_ICON | wxLC_SINGLE_SEL | wxLC_ALIGN_TOP | wxBORDER_NONE);
  // SetImageList does not take ownership, so all lists can share m_Icons, which lives as long as
  // the control.
  group.list->SetImageList(&m_Icons, wxIMAGE_LIST_NORMAL);
  for (size_t t = 0; t < tasks.TaskCount(); ++t)
  {
    const QuaskoTask& task = tasks.tasks[t];
    // The index counts across all lists made so far: if the first list added 4 icons, the next one
    // starts at 4.
    const int icon = m_Icons.Add(TaskIconBitmap(task.icon));
    const long item = group.list->InsertItem(static_cast<long>(t), ResourceText(task.caption), icon);
    group.list->SetItemData(item, task.viewKind);
  }
  group.list->Bind(wxEVT_LIST_ITEM_SELECTED, &QuaskoTaskListCtrl::OnItemSelected, this);
  group.list->Hide();
  // Under its header, which every group has from the start.
  size_t position = 0;
  // Lists already made count too. With header 0, list 0 and header 1 in the sizer, the list of
  // group 1 goes in at position 3.
  for (wxSizerItem* item : GetSizer()->GetChildren())
  {
    ++position;
    if (item->GetWindow() == group.header)
      break;
  }
  GetSizer()->Insert(position, group.list, 1, wxEXPAND);
  return group.list;
}

int QuaskoTaskListCtrl::GetBestWidth() const
{
  // Every project kind's captions, so that opening a project needs no wider
  // pane.
  int widest = kIconSize;
  for (int kind : {kProjectKindNone, kProjectKindWaterModel, kProjectKindGrossEmission})
  {
    const QuaskoTaskTable table = TaskTableOfProjectKind(kind);
    for (size_t g = 0; g < table.groupCount; ++g)
    {
      widest = std::max(widest, GetTextExtent(ResourceText(table.groups[g].caption)).GetWidth());
      for (size_t t = 0; t < table.groups[g].TaskCount(); ++t)
        widest = std::max(widest, GetTextExtent(ResourceText(table.groups[g].tasks[t].caption)).GetWidth());
    }
  }
  // The list's margins around a label and the pane's border.
  return widest + 32;
}

// Only the list to be shown is created; a group never opened has nothing to hide. The new
// visibility takes effect in the sizer with Layout.
void QuaskoTaskListCtrl::ExpandGroup(size_t group)
{
  for (size_t g = 0; g < m_Groups.size(); ++g)
  {
    if (g == group)
      List(m_Groups[g], g)->Show();
    else if (m_Groups[g].list)
      m_Groups[g].list->Hide();
  }
  Layout();
}

void QuaskoTaskListCtrl::ClearSelection(size_t group)
{
  // A list not made yet has nothing selected.
  if (group >= m_Groups.size() || !m_Groups[group].list)
    return;
  wxListCtrl* list = m_Groups[group].list;
  // State 0 under both mask bits clears the selection and the focus of each item.
  for (long item = 0; item < list->GetItemCount(); ++item)
    list->SetItemState(item, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void QuaskoTaskListCtrl::SelectItem(size_t group, size_t item)
{
  if (group < m_Groups.size())
    List(m_Groups[group], group)
      ->SetItemState(static_cast<long>(item), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void QuaskoTaskListCtrl::OnHeaderClicked(size_t group)
{
  // The group is opened before the event goes out, so its receivers find the new state.
  m_Tasks.OpenGroup(group);
  wxCommandEvent opened(QUASKO_EVT_TASK_GROUP_OPENED, GetId());
  opened.SetEventObject(this);
  opened.SetExtraLong(static_cast<long>(group));
  ProcessWindowEvent(opened);
}

// The lists share one window id, so the group is found by comparing the sending window. Items were
// inserted in task order, which makes the item index the task index.
void QuaskoTaskListCtrl::OnItemSelected(wxListEvent& event)
{
  for (size_t g = 0; g < m_Groups.size(); ++g)
    if (m_Groups[g].list && m_Groups[g].list == event.GetEventObject())
    {
      wxCommandEvent clicked(QUASKO_EVT_TASK_CLICKED, GetId());
      clicked.SetEventObject(this);
      clicked.SetExtraLong(static_cast<long>(g));
      clicked.SetInt(static_cast<int>(event.GetIndex()));
      ProcessWindowEvent(clicked);
      return;
    }
}
