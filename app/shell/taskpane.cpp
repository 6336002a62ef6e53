/*
 * Fills a pane with the grouped task list and turns the list's two command events into calls on
 * the main frame; the group index travels in the event's extra long and the task index in its int.
 */
#include "app/shell/taskpane.h"

#include <wx/sizer.h>

#include "app/shell/mainframe.h"

QuaskoTasksBar2::QuaskoTasksBar2(CMainFrame* frame, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL),
      m_Frame(frame),
      m_List(new QuaskoTaskListCtrl(this))
{
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_List, 1, wxEXPAND);
  SetSizer(sizer);
  // The main frame takes the clicks here: they stop at the pane.
  Bind(QUASKO_EVT_TASK_CLICKED, &QuaskoTasksBar2::OnTaskClicked, this, kTaskListId);
  Bind(QUASKO_EVT_TASK_GROUP_OPENED, &QuaskoTasksBar2::OnGroupOpened, this, kTaskListId);
}

void QuaskoTasksBar2::OnTaskClicked(wxCommandEvent& event)
{
  // An index of -1, no task, is passed on unchanged.
  if (m_Frame)
    m_Frame->OnTaskClicked(static_cast<size_t>(event.GetExtraLong()), event.GetInt());
}

void QuaskoTasksBar2::OnGroupOpened(wxCommandEvent& event)
{
  if (m_Frame)
    m_Frame->OnTaskGroupExpanded(static_cast<size_t>(event.GetExtraLong()));
}
